// Helpers of the end-to-end tests that drive the launcher's windows: its boxes, dialogs and
// menus, input through the system, and the point where its thread has caught up.
#pragma once

#include <windows.h>

#include <string>
#include <utility>
#include <vector>

#include "e2e/e2e_util.h"

namespace e2e {

// The title of the launcher's main window starts so.
extern const wchar_t kLauncherTitle[];

// The visible top-level windows of the program of a window class (boxes and dialogs "#32770",
// menus "#32768"), but for the launcher's main window.
std::vector<HWND> WindowsOfClass(const Program& p, const wchar_t* className);
// The first such window, waited for until the deadline; null when none came.
HWND WaitWindowOfClass(const Program& p, const wchar_t* className, DWORD ms);
// Waits until the launcher's thread has handled everything posted to it before: a message sent to
// the window is answered only once the thread takes messages again.
bool Settled(HWND main, DWORD ms);
// The text of a message box.
std::wstring BoxText(HWND box);

// Keys (virtual key, down) through the system's input, to the window that has the focus: the key
// state that the launcher asks (Ctrl, Shift) comes only so.
void SendKeys(const std::vector<std::pair<WORD, bool>>& keys);
// A left click at a screen point with the left Shift key held, all through the system's input.
void SendShiftClick(POINT at);

// Bytes written into the memory of another process (for messages whose pointer it reads), freed
// with the object.
class RemoteBytes {
public:
    RemoteBytes(HWND window, const void* data, size_t size);
    ~RemoteBytes();
    RemoteBytes(const RemoteBytes&) = delete;
    RemoteBytes& operator=(const RemoteBytes&) = delete;
    // Null when the memory could not be had.
    void* At() const { return at_; }

private:
    HANDLE process_ = nullptr;
    void* at_ = nullptr;
};

}  // namespace e2e
