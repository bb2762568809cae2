// Resource ids of the launcher: the Wi-Fi notice.
#pragma once

#define IDD_WIFI_MESSAGE 177
#define IDC_WIFI_TITLE 1049
#define IDC_WIFI_HEAD 1050
#define IDC_WIFI_BODY 1051
