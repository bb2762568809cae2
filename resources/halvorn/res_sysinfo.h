// Resource ids of the launcher: sysinfo.
#pragma once
