// Resource ids of the launcher: the audio test.
#pragma once

#define IDD_AUDIO 158
#define IDC_AUDIO_QUESTION 1015
#define IDS_AUDIO_CAPTION 244
#define IDS_AUDIO_NO_DEVICE 245
#define IDS_AUDIO_NO_FILE 246
#define IDS_AUDIO_UNMUTE 247
#define IDS_AUDIO_YES 248
#define IDS_AUDIO_NO 249
#define IDS_AUDIO_QUESTION 250
