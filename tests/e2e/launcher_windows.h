// Helpers of the end-to-end tests that drive the launcher's windows: its boxes, dialogs and
// menus, input through X, and the point where its thread has caught up.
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

// Input through X, as a technician types and clicks: xdotool, a program of the machine, sends it
// to the program's X windows, and Wine hands it on as it hands on a keyboard's and a mouse's.
//
// Runs xdotool with these arguments (its commands, chained as xdotool chains them) and waits until
// it has ended; true when it ended with 0. Wine starts a Unix program without a process handle,
// so a shell around it leaves its exit code in a file, which is waited for.
bool XdoTool(const std::string& arguments, DWORD ms);
// The X window of a top-level window; 0 when it has none.
unsigned long XWindowOf(HWND window);
// Without a window manager X gives no window the focus, and Wine hands a key to the focus of its
// foreground window: makes the window the foreground one and waits until its thread has made it
// active with the keyboard focus in it.
bool MakeActive(HWND window, DWORD ms);
// Keys typed into a top-level window through X, by their X names ("space", "Escape", "Return",
// "k", "ctrl+s"), one after another: the window made active first (MakeActive), the keys then
// sent to its X window. True once xdotool has sent them; their effect is the caller's to wait for.
bool TypeThroughX(HWND window, const std::string& keys, DWORD ms);
// A left click at a client point of a top-level window with the left Shift key held, through X:
// the pointer moved there and Shift pressed; once Shift is down in the system's key state (and so
// queued to the active window's thread, which the window then is), the click. Shift is let go
// in every case. True once xdotool has done it all.
bool ShiftClickThroughX(HWND window, POINT client, DWORD ms);

}  // namespace e2e
