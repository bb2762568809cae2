// The display mode tool: the scan of the offered modes, its switches, the change with its timed
// keep-or-revert question, and its window of four buttons (dialog 101 through a plain dialog
// procedure).
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/displaymode_rules.h"
#include "display.h"

// How long the keep-or-revert question waits for an answer; the report of a refused change closes
// itself after the same time.
const DWORD kConfirmMs = 10000;

// A message box without owner that ends by itself after ms milliseconds: the box's answer, or -1
// when the time ended it. The quit message that ends the box is not left behind.
int TimedConfirmBox(const std::wstring& text, const std::wstring& caption, DWORD ms = kConfirmMs,
                    UINT type = MB_YESNO);

// Centres a window on the desktop and puts it above every window that is not topmost.
void CenterTopmost(HWND window);

// The arguments of this process's command line, the program path included.
std::vector<std::wstring> DisplayModeCommandLine();

class DisplayModeTool {
public:
    // resources: the module that holds the tool's dialog and strings. confirmMs: the time of the
    // question (tests make it short).
    DisplayModeTool(DisplayAccess& display, HINSTANCE resources, DWORD confirmMs = kConfirmMs);

    // Reads the offered modes and then the mode in use, which a change that is not kept reverts to.
    void Scan();
    // Does what the switches ask; the tool's exit code, always 1.
    int Run(const std::vector<std::wstring>& args);

    // Changes to mode and, unless "/f" was given, asks whether to keep it: anything but Yes
    // (the time running out too) goes back to the mode of the start. A change the display refuses
    // is reported instead, without the question. False when refused.
    bool ApplyDisplayMode(const DEVMODEW& mode);
    // Applies the offered mode closest to width x height; nothing when none fits.
    void SetClosestMode(int64_t width, int64_t height);
    void ShowSupportedModes();
    void ShowCurrentMode();
    void ShowHelp();
    // The window of four buttons; 1 once it closes.
    INT_PTR ShowModeWindow();

    void SetConfirm(bool confirm) { confirm_ = confirm; }
    const DisplayModeScan& Offered() const { return scan_; }
    const std::vector<DEVMODEW>& Modes() const { return modes_; }
    const DEVMODEW& StartMode() const { return current_; }

private:
    static INT_PTR CALLBACK DisplayModeDlgProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    void InitWindow(HWND window);
    // Reads a mode into a fresh record whose size is set, as the system expects on every call
    // (it writes a size of its own into the record it fills).
    bool ReadMode(DWORD index, DEVMODEW& mode);
    const DEVMODEW* Record(DisplayTarget target) const;
    std::wstring Text(UINT id) const;
    template <typename... Ints>
    std::wstring Format(UINT id, Ints... values) const;

    DisplayAccess& display_;
    HINSTANCE resources_;
    DWORD confirmMs_;
    std::vector<DEVMODEW> modes_;
    DisplayModeScan scan_;
    DEVMODEW current_{};
    bool confirm_ = true;
};
