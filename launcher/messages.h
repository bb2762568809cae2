// Window messages between the script window and its test items.
#pragma once

#include <windows.h>

// Sent by the script window to itself: run the current item (no parameters).
const UINT WM_RUN_ITEM = WM_APP + 3;
// Posted by a tile when its item has finished: wParam the tile's index, lParam its state.
const UINT WM_ITEM_FINISHED = WM_USER + 100;
