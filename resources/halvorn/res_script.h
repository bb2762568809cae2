// Resource ids of the launcher: script.
#pragma once
