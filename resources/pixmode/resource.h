// Resource ids of pixmode64.exe: its window and its strings.
#pragma once

#define IDD_DISPLAYMODE 101

#define IDS_KEEP_QUESTION 102
#define IDS_CHANGE_CAPTION 103
#define IDS_SUPPORTED_CAPTION 104
#define IDS_HELP_TEXT 105
#define IDS_HELP_CAPTION 106
#define IDS_BUTTON_CURRENT 107
#define IDS_BUTTON_MAXIMUM 108
#define IDS_BUTTON_MINIMUM 109
#define IDS_BUTTON_XGA 110
#define IDS_BUTTON_SXGA 111
#define IDS_CURRENT_SETTING 112
#define IDS_CHANGE_REFUSED 113

// Button 1 (IDOK) keeps the current mode.
#define IDC_MINIMUM 1001
#define IDC_MAXIMUM 1002
#define IDC_XGA 1003
