// Resource ids of the launcher: the video drawing test.
#pragma once

#define IDD_VIDEO_TEST 160
