// The runner of the battery test ("tBATTERY"): sets its dialog's fields from the item, runs it
// modally and maps its result to the item's state.
#pragma once

#include "itemtile.h"

int RunBatteryItem(CStaticBtn& tile);
