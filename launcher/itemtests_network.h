// The runner of the network adapter test ("tLAN"): sets the dialog's fields from the item, runs it
// modally, and maps its result and port codes to the item's state and sub-lights.
#pragma once

#include <functional>

#include "hwtests/tlan.h"
#include "itemtile.h"

int RunNetworkTest(CStaticBtn& tile);
// The same with a last look at the dialog before it runs (tests give it their network and clock).
int RunNetworkTest(CStaticBtn& tile, const std::function<void(CTlan&)>& prepare);
