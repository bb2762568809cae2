// Runs this thread's messages (through the framework's PreTranslateMessage) until a condition
// holds or a deadline passes: the one way a test waits for something its own windows do.
#pragma once

#include <windows.h>

#include <functional>

#include "fw/wnd.h"

namespace testkit {

// Handles the thread's messages until done() or ms milliseconds; false at the deadline. Between
// messages it sleeps in the system until a message comes, or until also (when given) is signalled.
inline bool PumpUntil(const std::function<bool()>& done, DWORD ms, HANDLE also = nullptr) {
    const DWORD start = ::GetTickCount();
    while (!done()) {
        DWORD spent = ::GetTickCount() - start;
        if (spent >= ms) return false;
        ::MsgWaitForMultipleObjects(also ? 1 : 0, also ? &also : nullptr, FALSE, ms - spent, QS_ALLINPUT);
        MSG msg;
        while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (!fw::PreTranslate(&msg)) {
                ::TranslateMessage(&msg);
                ::DispatchMessageW(&msg);
            }
        }
    }
    return true;
}

}  // namespace testkit
