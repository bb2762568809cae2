// Resource ids of the launcher: the recovery information dialog of the recovery indicator.
#pragma once

#define IDD_RECOVERY_INFO 176
#define IDC_RECOVERY_DISK_MANAGEMENT 1049
#define IDC_RECOVERY_REPORT 1006
#define IDC_RECOVERY_HEADLINE 1031
