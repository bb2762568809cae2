/*
 * Runs one callable on a Win32 thread, sending any exception it throws to EndOnException, and
 * waits for a handle while still dispatching the calling thread's messages. Start stores the
 * callable in work_ before the thread reads it; Join waits for the thread and clears both.
 */
#include "fw/worker.h"

#include "fw/app.h"
#include "fw/wnd.h"

namespace fw {

DWORD WINAPI WorkerThread::Entry(LPVOID self) {
    try {
        static_cast<WorkerThread*>(self)->work_();
    } catch (...) {
        EndOnException(L"a worker thread");
    }
    return 0;
}

bool WorkerThread::Start(std::function<void()> work) {
    // A thread still running refuses new work; a finished one is joined first, so its handle is
    // released before reuse.
    if (Running()) return false;
    Join();
    work_ = std::move(work);
    thread_.Reset(::CreateThread(nullptr, 0, Entry, this, 0, nullptr));
    if (!thread_) work_ = nullptr;
    return static_cast<bool>(thread_);
}

bool WorkerThread::Running() const { return thread_ && ::WaitForSingleObject(thread_.Get(), 0) == WAIT_TIMEOUT; }

void WorkerThread::Join() {
    if (!thread_) return;
    ::WaitForSingleObject(thread_.Get(), INFINITE);
    thread_.Reset();
    work_ = nullptr;
}

bool WaitPumping(HANDLE object, DWORD ms) {
    const DWORD start = ::GetTickCount();
    for (;;) {
        DWORD spent = ::GetTickCount() - start;
        // With ms 100 and spent 130, left is 0; unsigned tick subtraction stays correct across
        // wrap-around.
        DWORD left = ms == INFINITE ? INFINITE : (spent >= ms ? 0 : ms - spent);
        DWORD r = ::MsgWaitForMultipleObjects(1, &object, FALSE, left, QS_ALLINPUT);
        if (r == WAIT_OBJECT_0) return true;
        if (r != WAIT_OBJECT_0 + 1) return false;
        MSG msg;
        while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) {
                // Leave the quit for the loop that owns it.
                ::PostQuitMessage(static_cast<int>(msg.wParam));
                // After the quit is reposted, the result is whether the object is already
                // signalled.
                return ::WaitForSingleObject(object, 0) == WAIT_OBJECT_0;
            }
            if (!PreTranslate(&msg)) {
                ::TranslateMessage(&msg);
                ::DispatchMessageW(&msg);
            }
        }
    }
}

}  // namespace fw
