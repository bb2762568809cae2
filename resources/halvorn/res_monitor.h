// Resource ids of the launcher: the monitor colour test.
#pragma once

#define IDD_MONITOR_TEST 157
#define IDS_MONITOR_HELP1 189
#define IDS_MONITOR_HELP2 190
