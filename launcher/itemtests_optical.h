// The runner of the optical drive test ("tODD"): sets its dialog's fields from the item, runs it
// modally and maps its result to the item's state.
#pragma once

#include "itemtile.h"

int RunOpticalTest(CStaticBtn& tile);
