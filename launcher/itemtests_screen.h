// The runners of the screen tests: the monitor colour test ("tMONITOR") and the video drawing test
// ("tVIDEO"). Each runs its dialog modally for a tile, maps the dialog's result to the item's
// state and, when the item's ask_result is 1 and the test was not broken, asks the pass/fail
// question "Was it shown right?".
#pragma once

#include <functional>

#include "hwtests/montest.h"
#include "hwtests/videotest.h"
#include "itemtile.h"

// Runners of the dispatch table.
int RunMonitorItem(CStaticBtn& tile);
int RunVideoItem(CStaticBtn& tile);

// The same with a last word on the dialog before it runs (tests give it their clock).
int RunMonitorItem(CStaticBtn& tile, const std::function<void(MonTest&)>& prepare);
int RunVideoItem(CStaticBtn& tile, const std::function<void(videoTest&)>& prepare);

// The pass/fail question after a screen test, in the tile's scaling mode; its modal result (1: no
// problem).
INT_PTR AskShownRight(const CStaticBtn& tile);
