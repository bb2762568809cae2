// What a test dialog's worker hands to its window. The worker changes a pending state (a struct of
// the dialog's own: queued log lines, texts, a position) under a lock and posts the window a
// message; the window's thread, on that message, takes the whole state at once and shows it. The
// worker never touches the window.
#pragma once

#include <windows.h>

#include <mutex>
#include <utility>

template <typename Pending>
class WorkerUpdates {
public:
    explicit WorkerUpdates(UINT message) : m_message(message) {}
    WorkerUpdates(const WorkerUpdates&) = delete;
    WorkerUpdates& operator=(const WorkerUpdates&) = delete;

    // Where the worker posts: set by the window's thread before the worker starts.
    void SetWindow(HWND window) { m_window = window; }
    HWND Window() const { return m_window; }

    // On the worker's thread: applies `change` to the pending state under the lock, then posts
    // the message.
    template <typename Change>
    void Post(Change&& change) {
        {
            std::lock_guard<std::mutex> lock(m_lock);
            change(m_pending);
        }
        ::PostMessageW(m_window, m_message, 0, 0);
    }

    // On the window's thread: what has been queued since the last take; the pending state starts
    // again as a new one.
    Pending Take() {
        Pending taken;
        std::lock_guard<std::mutex> lock(m_lock);
        std::swap(taken, m_pending);
        return taken;
    }

private:
    const UINT m_message;
    HWND m_window = nullptr;
    std::mutex m_lock;  // guards m_pending
    Pending m_pending;
};
