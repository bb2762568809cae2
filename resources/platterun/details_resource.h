// Resource ids of the disk tester's drive details window and its message box.
#pragma once

#define IDD_MESSAGE_DIALOG 103
#define IDD_DRIVE_INFO 132

// The message box.
#define IDC_MESSAGE_TEXT 1012
#define IDC_MESSAGE_TITLE 1013
#define IDC_MESSAGE_ICON 1014

// The drive details window.
#define IDC_INFO_TITLE 1107
#define IDC_INFO_IDENTITY 1108
#define IDC_INFO_ATTRIBUTES 1109
#define IDC_INFO_SMART_HEADING 1110
#define IDC_INFO_CLOSE 1112
#define IDC_INFO_SPEEDS 1114
#define IDC_INFO_SAVE 1116
