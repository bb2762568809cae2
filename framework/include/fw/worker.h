// A worker thread that belongs to one object: the object starts it, and the thread is waited for
// and its handle closed when the object goes. The work never touches a window; it posts.
#pragma once

#include <windows.h>

#include <functional>

#include "fw/handle.h"

namespace fw {

class WorkerThread {
public:
    WorkerThread() = default;
    // The owner goes only after its thread: a worker still running is waited for here.
    ~WorkerThread() { Join(); }
    WorkerThread(const WorkerThread&) = delete;
    WorkerThread& operator=(const WorkerThread&) = delete;

    // Runs work on a new thread; false (and nothing runs) when the thread cannot be made or one
    // is still running.
    bool Start(std::function<void()> work);
    // True from Start until the work has returned.
    bool Running() const;
    // Waits for the work to return (without handling messages) and closes the thread's handle.
    void Join();
    HANDLE Get() const { return thread_.Get(); }

private:
    static DWORD WINAPI Entry(LPVOID self);
    std::function<void()> work_;
    Handle thread_;
};

// Waits for an object while this thread's messages go on being handled (a window that waits for
// its worker keeps painting). True when the object was signalled, false at the deadline.
bool WaitPumping(HANDLE object, DWORD ms = INFINITE);

}  // namespace fw
