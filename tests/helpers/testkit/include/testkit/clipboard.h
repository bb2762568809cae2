// The clipboard as another program uses it: held open by a thread of its own until it is told to
// let go, and read back.
#pragma once

#include <windows.h>

#include <string>

namespace testkit {

// Opens the clipboard on a thread of its own, as a clipboard tool in another program does, and
// keeps it open until Release() (or the end of the object).
class ClipboardHolder {
public:
    ClipboardHolder() {
        thread_ = ::CreateThread(nullptr, 0, Hold, this, 0, nullptr);
        if (thread_) ::WaitForSingleObject(held_, INFINITE);
    }
    ~ClipboardHolder() {
        Release();
        if (thread_) ::CloseHandle(thread_);
        ::CloseHandle(held_);
        ::CloseHandle(release_);
    }
    ClipboardHolder(const ClipboardHolder&) = delete;
    ClipboardHolder& operator=(const ClipboardHolder&) = delete;

    // True while the thread holds the clipboard open.
    bool holding() const { return holding_; }
    // Closes the clipboard; returns once the holding thread has ended.
    void Release() {
        ::SetEvent(release_);
        if (thread_) ::WaitForSingleObject(thread_, INFINITE);
        holding_ = false;
    }

private:
    static DWORD WINAPI Hold(void* p) {
        auto* self = static_cast<ClipboardHolder*>(p);
        // Opened for a window of its own, as a program opens it: Wine lets a second opener without
        // a window take over a clipboard that was opened without one.
        HWND window = ::CreateWindowExW(0, L"STATIC", L"clipboard holder", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                        nullptr, nullptr);
        const bool opened = window && ::OpenClipboard(window) != FALSE;
        self->holding_ = opened;
        ::SetEvent(self->held_);
        ::WaitForSingleObject(self->release_, INFINITE);
        if (opened) ::CloseClipboard();
        if (window) ::DestroyWindow(window);
        return 0;
    }
    HANDLE held_ = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
    HANDLE release_ = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
    HANDLE thread_ = nullptr;
    bool holding_ = false;
};

// The Unicode text on the clipboard; "<not opened>" when the clipboard cannot be opened.
inline std::wstring ClipboardText() {
    if (!::OpenClipboard(nullptr)) return L"<not opened>";
    std::wstring text;
    if (HANDLE h = ::GetClipboardData(CF_UNICODETEXT)) {
        if (const wchar_t* p = static_cast<const wchar_t*>(::GlobalLock(h))) text = p;
        ::GlobalUnlock(h);
    }
    ::CloseClipboard();
    return text;
}

}  // namespace testkit
