// Resource ids of the disk tester (its pictures and icon come from the testers' resources).
#pragma once

#define IDI_PLATTERUN 5
#define IDD_PLATTERUN_DIALOG 102

#define IDC_VERSION_LINE 1000
#define IDC_BANNER_AREA 1001
#define IDC_BOTTOM_BAND 1003
#define IDC_TITLE 1004
#define IDC_TILE_FRAME 1005
#define IDC_TILE_PLACE 1006
#define IDC_STATUS 1007
#define IDC_INFORMATION 1008
#define IDC_FULL_TEST 1009
#define IDC_QUICK_TEST 1010
#define IDC_CLOSE 1011
