// Resource ids of the memory tester Cellwatch (read by the resource compiler too).
#pragma once

#define IDD_CELLWATCH_DIALOG 102
#define IDR_MAINFRAME 137  // the testers' icon, under the memory tester's id

#define IDS_VERSION 136      // "Version: %s" with the file version
#define IDS_NO_ERROR 140     // the message line of a run that passed
#define IDS_ERROR_FOUND 141  // the message line of a run that found a mismatch

#define IDC_VERSION 1000
#define IDC_BANNER 1001        // hidden: the rectangle the banner is drawn into
#define IDC_TITLE 1004
#define IDC_FRAME 1005         // hidden: the rectangle whose outline is drawn white
#define IDC_STATUS 1007
#define IDC_MESSAGE 1008
#define IDC_TEST_FULL 1009
#define IDC_TEST_QUICK 1010
#define IDC_MEMORY_INFO 1011
#define IDC_MEMORY_LABEL 1012
#define IDC_DEGREE_SLIDER 1013
#define IDC_DEGREE_LABEL 1014
#define IDC_PROGRESS 1015
