// Resource ids of the launcher: report.
#pragma once
