// Helpers of the end-to-end tests: a folder that ships, programs started in it, their windows.
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

namespace e2e {

// A fresh folder with copies of the shipped programs; removed at the end.
class ShipFolder {
public:
    ShipFolder();
    ~ShipFolder();
    ShipFolder(const ShipFolder&) = delete;
    ShipFolder& operator=(const ShipFolder&) = delete;

    // Copies a shipped file (program or sample) into the folder.
    void Copy(const std::wstring& name);
    // Writes a text file in UTF-16 (the profile functions read it exactly in any code page).
    std::wstring WriteIni(const std::wstring& name, const std::wstring& text);
    std::wstring Path(const std::wstring& name = L"") const { return dir_ + name; }
    // The bytes of a file in the folder; empty when missing.
    std::string Read(const std::wstring& name) const;
    // The bytes of a file once it holds text (for a report: its last line, so that it is complete),
    // waited for until the deadline; what the file holds then (possibly without the text).
    std::string ReadWhenItHolds(const std::wstring& name, const std::string& text, DWORD ms) const;
    bool Exists(const std::wstring& name) const;

private:
    std::wstring dir_;
};

class Program {
public:
    Program() = default;
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;
    ~Program();
    // Starts exe (a full path) with the arguments, its current folder the given one.
    bool Start(const std::wstring& exe, const std::wstring& args, const std::wstring& folder);
    // Waits for the end; true and the exit code when it ended within the deadline.
    bool WaitExit(DWORD ms, DWORD* code = nullptr);
    bool Running() const;
    // The first visible top-level window of the process whose title starts with prefix.
    HWND WaitWindow(const std::wstring& titlePrefix, DWORD ms) const;
    void Kill();
    DWORD Pid() const { return pi_.dwProcessId; }

private:
    PROCESS_INFORMATION pi_{};
};

// A visible top-level window of the program that holds a control with the given id (waits for it
// until the deadline); null when there is none.
HWND FindWindowWithControl(const Program& program, int id, DWORD ms);
// The first visible top-level window of the program that matches, waited for until the deadline;
// null when none came.
HWND WaitProgramWindow(const Program& program, const std::function<bool(HWND)>& matches, DWORD ms);
// Text of a control of a window.
std::wstring ItemText(HWND window, int id);
std::wstring WindowText(HWND window);
// Ends the launcher by its close button (which ends its main window).
void PressCloseButton(HWND launcher);
std::wstring DistDir();
// The folder of the test programs, where the stand-in tester (standin.exe) is built.
std::wstring TestProgramDir();
// Checks done() every 50 ms until it holds or the deadline passes; true when it held.
bool WaitUntil(const std::function<bool()>& done, DWORD ms);
// The launcher makes its result screen and its indicators once its main window has painted, in
// one message: waits until the first of them is there and that message has been handled.
bool WaitForLauncherStart(HWND launcher, DWORD ms);
std::wstring FixturesDir();
// Splits text into lines at CR LF.
std::vector<std::string> Lines(const std::string& text);

// Rows of another process's list view. Its messages that carry a pointer go through a buffer in
// the list's own process.
int ListRowCount(HWND list);
std::wstring ListCellText(HWND list, int row, int column);
// The row whose first column reads label; -1 when there is none.
int FindListRow(HWND list, const std::wstring& label);
// The screen rectangle of a row's label (first column), scrolled into view; empty when the list
// does not answer.
RECT ListLabelRect(HWND list, int row);

// Items of another process's tree view, by their texts: the roots (parent null) or an item's
// children as the tree holds them now (a branch not yet expanded has none).
struct TreeItem {
    void* handle = nullptr;  // the tree's HTREEITEM
    std::wstring text;
};
std::vector<TreeItem> TreeChildren(HWND tree, void* parent);
// The tree's selected item; a null handle when none is.
TreeItem TreeSelection(HWND tree);

// The pixels of a rectangle of the screen as the display shows it (0x00RRGGBB, row by row).
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;
    bool operator==(const Picture& o) const { return width == o.width && height == o.height && pixels == o.pixels; }
    bool operator!=(const Picture& o) const { return !(*this == o); }
    // Pixels of another colour than the top-left one (the background).
    int Ink() const;
};
// Test failures show a picture by its size and ink.
void PrintTo(const Picture& picture, std::ostream* out);
Picture CaptureScreen(const RECT& screenRect);
// The rectangle as the screen shows it once shows(picture) holds, looked at every 50 ms up to the
// deadline; the last look when it never held, so that the test's expectations tell what was there.
// shows names what the test checks (a symbol drawn in its own colours), never "nothing changes".
Picture CaptureWhen(const RECT& screenRect, const std::function<bool(const Picture&)>& shows, DWORD ms);
// The pixels of a picture in exactly that colour.
int CountColour(const Picture& picture, uint32_t colour);
// The texts of a window's static controls that have text, in order.
std::vector<std::wstring> StaticTexts(HWND window);
// A left click posted to a control, at (5, 10) in its client area.
void Click(HWND control);

}  // namespace e2e
