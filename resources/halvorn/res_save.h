// Resource ids of the launcher: the Save command.
#pragma once

#define IDS_SAVE_OFF 224
#define IDS_SAVE_FILL 225
#define IDS_SAVE_ERROR 226
#define IDS_SAVE_DIALOG_TITLE 227
#define IDS_SAVE_FAILED 229
#define IDS_SAVE_DONE 230
#define IDS_SAVE_SUCCESS 231
#define IDS_SAVE_FILTER_TXT 316
#define IDS_SAVE_FILTER_CSV 317
