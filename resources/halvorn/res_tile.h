// Resource ids of the launcher: tile.
#pragma once

// The pass/fail question.
#define IDD_PASS_FAIL 156
#define IDC_PF_QUESTION 1032
#define IDS_PF_NO_PROBLEM 187
#define IDS_PF_PROBLEM 188

// The detail lines of item detection.
#define IDS_NO_BATTERY 283
#define IDS_ITEM_MEMORY 284
#define IDS_ITEM_DRIVES 285
#define IDS_ITEM_DISPLAYS 286
#define IDS_ITEM_KEYBOARD 287
#define IDS_KEYBOARD_JAPANESE 288
#define IDS_KEYBOARD_US 289
#define IDS_KEYBOARD_TW 290
#define IDS_KEYBOARD_CN 291
#define IDS_NO_CAMERA 292
#define IDS_NOT_FOUND 293
#define IDS_ITEM_PORTS 294
#define IDS_NO_BLUETOOTH_HOST 295
#define IDS_DIGITIZER_MULTI 296
#define IDS_DIGITIZER_TOUCH 297
#define IDS_DIGITIZER_PEN 298
#define IDS_SERIAL_PORTS 299
