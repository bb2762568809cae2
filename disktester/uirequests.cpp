/*
 * Runs work asked for on any thread on the thread that called StartUiRequests, through a
 * message-only window. PostUiRequest queues the work under g_lock and posts WM_UI_REQUEST to that
 * window. The window procedure then takes the whole queue and runs it in order. StopUiRequests
 * first clears the receiver, so later posts fail, and then drops what is still queued.
 */
#include "uirequests.h"

#include <windows.h>

#include <atomic>
#include <deque>
#include <mutex>

#include "fw/app.h"

namespace {

const wchar_t kClassName[] = L"QZPlatterunUiRequests";
const UINT WM_UI_REQUEST = WM_APP + 0x51;

std::mutex g_lock;
std::deque<std::function<void()>> g_waiting;
// Atomic because StartUiRequests and StopUiRequests change it without taking g_lock, while
// PostUiRequest reads it under the lock.
std::atomic<HWND> g_receiver{nullptr};

// Runs the work waiting at this moment; work handed over meanwhile comes with its own message.
void RunWaiting() {
    std::deque<std::function<void()>> work;
    {
        std::lock_guard<std::mutex> lock(g_lock);
        // The queue is swapped out under the lock and run after release, so a work item that posts
        // more work does not deadlock on g_lock.
        work.swap(g_waiting);
    }
    // One message may run several items; a later message whose items already ran finds the queue
    // empty and does nothing.
    for (std::function<void()>& item : work) item();
}

LRESULT CALLBACK ReceiverProc(HWND window, UINT message, WPARAM wp, LPARAM lp) {
    if (message == WM_UI_REQUEST) {
        // No exception unwinds through the system's code.
        try {
            RunWaiting();
        } catch (...) {
            fw::EndOnException(L"work handed to the user-interface thread");
        }
        return 0;
    }
    return ::DefWindowProcW(window, message, wp, lp);
}

}  // namespace

bool StartUiRequests() {
    if (g_receiver.load()) return true;
    WNDCLASSW wc{};
    wc.lpfnWndProc = ReceiverProc;
    wc.hInstance = ::GetModuleHandleW(nullptr);
    wc.lpszClassName = kClassName;
    ::RegisterClassW(&wc);  // fails harmlessly when the class exists
    // HWND_MESSAGE gives an invisible window owned by this thread, so the work runs wherever this
    // thread pumps messages.
    HWND window = ::CreateWindowExW(0, kClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, wc.hInstance, nullptr);
    g_receiver = window;
    return window != nullptr;
}

void StopUiRequests() {
    // The receiver is cleared before the queue, so a post racing with this call fails instead of
    // queuing work that nobody will run.
    HWND window = g_receiver.exchange(nullptr);
    if (window) ::DestroyWindow(window);
    std::lock_guard<std::mutex> lock(g_lock);
    g_waiting.clear();
}

bool PostUiRequest(std::function<void()> work) {
    std::lock_guard<std::mutex> lock(g_lock);
    HWND window = g_receiver.load();
    if (!window) return false;
    g_waiting.push_back(std::move(work));
    if (::PostMessageW(window, WM_UI_REQUEST, 0, 0)) return true;
    // A failed post takes back the item just pushed (the last one), so no work waits without a
    // message to run it.
    g_waiting.pop_back();
    return false;
}
