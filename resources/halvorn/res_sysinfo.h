// Resource ids of the launcher: the System information window.
#pragma once

#define IDD_SYSTEM_INFORMATION 163
#define IDC_SYSINFO_COPY 1038
#define IDC_SYSINFO_REPORT 1039

// The report's lines (the processor-count line and the battery brackets are the report's own,
// IDS_CPU_CORES, IDS_BATTERY_WEAR and IDS_BATTERY_DESIGNED).
#define IDS_SI_MANUFACTURER 193
#define IDS_SI_MODEL 194
#define IDS_SI_SERIAL 195
#define IDS_SI_CPU 196
#define IDS_SI_SLOTS 259
#define IDS_SI_DRIVE 260
#define IDS_SI_DRIVE_COUNT 261
#define IDS_SI_OPTICAL_DRIVE 262
#define IDS_SI_OPTICAL_COUNT 263
#define IDS_SI_MEMORY 264
#define IDS_SI_NIC 265
#define IDS_SI_WIFI 266
#define IDS_SI_GPU 268
#define IDS_SI_DISPLAY 269
#define IDS_SI_BATTERY 270
#define IDS_SI_DIGITIZER 271
#define IDS_SI_USB_CAMERA 272
#define IDS_SI_COM_PORT 273
#define IDS_SI_COM_PORT_COUNT 274
#define IDS_SI_BIOS 275
#define IDS_SI_OS_NAME 276
#define IDS_SI_PC_NAME 277
#define IDS_SI_USER_NAME 278
// The window's caption and buttons.
#define IDS_SI_COPY 279
#define IDS_SI_SAVE 280
#define IDS_SI_CLOSE 281
#define IDS_SI_CAPTION 282
// Copy could not place the report on the clipboard.
#define IDS_SI_COPY_FAILED 4700
