// Resource ids of the launcher: the script window.
#pragma once

#define IDD_SCRIPT_DIALOG 151
#define IDC_SCRIPT_RUN_HIDDEN 1008
#define IDC_SCRIPT_MENU_HIDDEN 1009
#define IDC_SCRIPT_PROGRESS 1011
#define IDC_SCRIPT_RUN 8051
#define IDC_SCRIPT_MENU 8052
#define IDC_ITEM_FIRST 8000

#define IDS_RUN 177
#define IDS_LOG_MODE 179
#define IDS_STATUS_PASS 180
#define IDS_STATUS_FAIL 181
#define IDS_BREAK 182  // also the result word of the summary
#define IDS_STATUS_STANDBY 183
#define IDS_STATUS_RUNNING 184
#define IDS_SELECT_ITEMS 185
#define IDS_RUN_TEST 186
#define IDS_LEGEND_STANDBY 233
#define IDS_LEGEND_RUNNING 234
#define IDS_LEGEND_PASS 235
#define IDS_LEGEND_FAIL 236
#define IDS_LEGEND_BREAK 237
#define IDS_SHOWN_RIGHT 300
