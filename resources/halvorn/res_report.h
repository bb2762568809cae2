// Resource ids of the launcher: report.
#pragma once

#define IDS_LIST_ITEMS 191
#define IDS_LIST_CONTENT 192
#define IDS_CPU_CORES 197
#define IDS_RESULT_GOOD 219
#define IDS_RESULT_FAIL 220
#define IDS_DATE_FORMAT 221
#define IDS_MEMORY_TEXT 222
#define IDS_BIOS_TEXT 223
// The System information window's battery brackets use these two as well.
#define IDS_BATTERY_WEAR 313
#define IDS_BATTERY_DESIGNED 314
// Sits beside IDS_MENU_PROGRAM_NOT_STARTED (4402).
#define IDS_REPORT_NOT_WRITTEN 4401
