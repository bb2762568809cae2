// Resource ids of the launcher.
#pragma once

#define IDI_MAINFRAME 132
#define IDB_BACKGROUND 152
// 102 is also the dialog id of the memory and disk testers; an id need only be unique within its
// own program's resources.
#define IDD_QZLAUNCH_DIALOG 102

#define IDC_INPUT1 1002
#define IDC_INPUT2 1003
#define IDC_RESULT_LIST 1004
#define IDC_SAVE 1005
#define IDC_EXIT 1022
#define IDC_MAIN_MENU 1024
#define IDC_LABEL1 1026
#define IDC_LABEL2 1027
#define IDC_SUMMARY 1042

// A base id, like the script window's IDC_ITEM_FIRST at 8000; the next three ids here start at
// 8110.
#define IDC_MENU_BUTTON_FIRST 8100
#define IDC_STATUS_BUTTON 8110
#define IDC_BANNER 8111
#define IDC_REPORT_NOTE 8112

#define IDS_MENU_RESOLUTION 211
#define IDS_MENU_CMD 212
#define IDS_MENU_TASKMGR 213
#define IDS_MENU_NOTEPAD 214
#define IDS_MENU_SELECT_FILE 215
#define IDS_MENU_SYSINFO 216
#define IDS_VERSION 217
#define IDS_RUNNING 307
#define IDS_MAIN_MENU 309
#define IDS_SAVE 310
#define IDS_EXIT_QUESTION 315
#define IDS_SHUTDOWN_QUESTION 319
// In the 4400 block with IDS_REPORT_NOT_WRITTEN at 4401, apart from the low strings.
#define IDS_MENU_PROGRAM_NOT_STARTED 4402

#include "res_audio.h"
#include "res_device.h"
// The summary field of the main window (193 to 197 are the System information window's lines).
#define IDS_MAIN_MEMORY 198
#define IDS_MAIN_DRIVES 199
#define IDS_MAIN_OS_NAME 200
#define IDS_MAIN_PC_NAME 201
#define IDS_MAIN_USER_NAME 202
// 232 lies between the Save command's 231 and the script legend's 233.
#define IDS_MAIN_WORKING_ON 232
#define IDS_MAIN_BUILD 311
#define IDS_LICENSED 321
#define IDS_UNLICENSED 322

#include "res_battery.h"
#include "res_batterytest.h"
#include "res_optical.h"
#include "res_network.h"
#include "res_report.h"
#include "res_save.h"
#include "res_script.h"
#include "res_sysinfo.h"
#include "res_tile.h"
#include "res_wifi.h"
