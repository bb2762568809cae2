// The runners of the audio test ("tAUDIO") and the device test ("tMB"): each sets its dialog's
// fields from the item, runs it modally and maps its result to the item's state.
#pragma once

#include "itemtile.h"

int RunAudioTest(CStaticBtn& tile);
int RunDeviceTest(CStaticBtn& tile);
