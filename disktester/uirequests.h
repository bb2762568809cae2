// Work that belongs on the user-interface thread, asked for from any thread. A worker never makes
// or touches a window itself: it hands the work over here, and the user-interface thread runs it
// through a message-only window of its own (also while a modal loop or a message box runs there).
#pragma once

#include <functional>

// Makes the receiving window; called once on the user-interface thread, before any worker asks.
// False when the window cannot be made. A second call changes nothing.
bool StartUiRequests();
// Destroys the receiving window (on the thread that made it); work still waiting is dropped.
void StopUiRequests();
// Hands work to the user-interface thread; false (and the work is dropped) when no receiving
// window exists. The work runs there in the order it was handed over.
bool PostUiRequest(std::function<void()> work);
