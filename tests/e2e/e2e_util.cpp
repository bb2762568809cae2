/*
 * Support code for the end-to-end tests that start shipped programs and look at them from outside
 * their process. ShipFolder makes a fresh temporary folder, fills it with shipped files or written
 * settings, reads back what the program writes there and removes the whole tree when it goes.
 * Program starts an executable in such a folder, waits for its windows or its exit, and kills it
 * if it is still running at destruction. Other processes' windows offer no event to wait on, so
 * WaitUntil polls on a 50 ms timer against a deadline, and most waits here go through it.
 * List-view and tree-view queries pass pointers that the other process reads or fills, so
 * RemoteBuffer places that memory inside the owning process.
 */
#include "e2e/e2e_util.h"

#include <commctrl.h>
#include <shlwapi.h>

#include <fstream>
#include <memory>
#include <ostream>
#include <sstream>

namespace e2e {

std::wstring DistDir() { return DIST_DIR L"\\"; }
std::wstring FixturesDir() { return FIXTURES_DIR L"\\"; }

std::wstring TestProgramDir() {
    wchar_t path[MAX_PATH] = {};
    ::GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring p = path;
    return p.substr(0, p.rfind(L'\\') + 1);
}

// The condition is checked once before any wait, so a zero deadline still gives one look; the
// unsigned tick difference stays right across the wrap of GetTickCount.
bool WaitUntil(const std::function<bool()>& done, DWORD ms) {
    // Another process's windows have no event to wait on: look again on a 50 ms timer.
    DWORD start = ::GetTickCount();
    HANDLE tick = ::CreateWaitableTimerW(nullptr, FALSE, nullptr);
    LARGE_INTEGER due;
    // Relative due time in 100 ns units: -500000 is 50 ms from now, and the 50 ms period then
    // repeats it.
    due.QuadPart = -500000;
    ::SetWaitableTimer(tick, &due, 50, nullptr, nullptr, FALSE);
    bool held = done();
    while (!held && ::GetTickCount() - start < ms) {
        ::WaitForSingleObject(tick, 1000);
        // The 1000 ms timeout only bounds a wait for a timer that failed to start; a working timer
        // wakes the loop every 50 ms.
        held = done();
    }
    ::CloseHandle(tick);
    return held;
}

bool WaitForLauncherStart(HWND launcher, DWORD ms) {
    // Once this control exists the launcher is in the message that makes the indicators, but may
    // not have finished it yet.
    const int kBanner = 8111;  // made first, in the same message as the indicators
    if (!WaitUntil([&] { return ::GetDlgItem(launcher, kBanner) != nullptr; }, ms)) return false;
    // A sent message is handled only once the window's thread is done with the one it handles.
    DWORD_PTR answer = 0;
    // WM_NULL does nothing itself; its answer arrives only after that message has ended, so the
    // indicators are all there too.
    return ::SendMessageTimeoutW(launcher, WM_NULL, 0, 0, SMTO_NORMAL, ms, &answer) != 0;
}

ShipFolder::ShipFolder() {
    static unsigned counter = 0;
    wchar_t tmp[MAX_PATH];
    ::GetTempPathW(MAX_PATH, tmp);
    // A folder that did not exist before: process ids come round again, and a folder that an
    // earlier test could not remove (a program still running in it) is not ours.
    do {
        wchar_t name[64];
        // Gives names like "ship_1234_1\" with a trailing backslash, so file names are appended
        // directly; the counter is static so folders of one test process never repeat.
        swprintf(name, 64, L"ship_%lu_%u\\", static_cast<unsigned long>(::GetCurrentProcessId()), ++counter);
        dir_ = std::wstring(tmp) + name;
    } while (!::CreateDirectoryW(dir_.c_str(), nullptr) && ::GetLastError() == ERROR_ALREADY_EXISTS);
}

namespace {
// Expects dir to end in a backslash; files are removed first so RemoveDirectoryW meets an empty
// folder, and a file still held open keeps its folder and every folder above it.
void RemoveTree(const std::wstring& dir) {
    WIN32_FIND_DATAW fd;
    HANDLE h = ::FindFirstFileW((dir + L"*").c_str(), &fd);
    if (h != INVALID_HANDLE_VALUE) {
        do {
            std::wstring n = fd.cFileName;
            if (n == L"." || n == L"..") continue;
            std::wstring full = dir + n;
            if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) RemoveTree(full + L"\\");
            else ::DeleteFileW(full.c_str());
        } while (::FindNextFileW(h, &fd));
        ::FindClose(h);
    }
    ::RemoveDirectoryW(dir.c_str());
}
}  // namespace

ShipFolder::~ShipFolder() { RemoveTree(dir_); }

// The name may carry one subfolder ("sub\\file"): only the immediate parent of the target is
// created, not a deeper chain.
void ShipFolder::Copy(const std::wstring& name) {
    std::wstring target = dir_ + name;
    size_t slash = target.rfind(L'\\');
    ::CreateDirectoryW(target.substr(0, slash).c_str(), nullptr);
    // A failed copy is only printed to stderr; the test goes on and fails later where the file is
    // missing.
    if (!::CopyFileW((DistDir() + name).c_str(), target.c_str(), FALSE))
        fwprintf(stderr, L"Not copied (%lu): %ls to %ls\n", ::GetLastError(), (DistDir() + name).c_str(), target.c_str());
}

// Writes UTF-16LE with a byte order mark, replacing any existing file; the text goes in as given,
// so callers supply their own CRLF line ends.
std::wstring ShipFolder::WriteIni(const std::wstring& name, const std::wstring& text) {
    std::wstring full = dir_ + name;
    size_t slash = full.rfind(L'\\');
    ::CreateDirectoryW(full.substr(0, slash).c_str(), nullptr);
    HANDLE h = ::CreateFileW(full.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD done = 0;
    const wchar_t bom = 0xFEFF;
    ::WriteFile(h, &bom, 2, &done, nullptr);
    ::WriteFile(h, text.data(), static_cast<DWORD>(text.size() * sizeof(wchar_t)), &done, nullptr);
    ::CloseHandle(h);
    return full;
}

std::string ShipFolder::Read(const std::wstring& name) const {
    // Sharing read and write lets the file be read while the program still has it open for
    // writing; a missing file gives an empty string.
    HANDLE h = ::CreateFileW((dir_ + name).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0,
                             nullptr);
    if (h == INVALID_HANDLE_VALUE) return std::string();
    std::string out;
    char buf[4096];
    DWORD got = 0;
    while (::ReadFile(h, buf, sizeof(buf), &got, nullptr) && got > 0) out.append(buf, got);
    ::CloseHandle(h);
    return out;
}

// Returns the last read even when the text never appeared, so the caller's own check reports what
// the file held.
std::string ShipFolder::ReadWhenItHolds(const std::wstring& name, const std::string& text, DWORD ms) const {
    std::string bytes;
    WaitUntil(
        [&] {
            bytes = Read(name);
            return bytes.find(text) != std::string::npos;
        },
        ms);
    return bytes;
}

bool ShipFolder::Exists(const std::wstring& name) const { return ::PathFileExistsW((dir_ + name).c_str()) != FALSE; }

Program::~Program() {
    Kill();
    if (pi_.hProcess) ::CloseHandle(pi_.hProcess);
    if (pi_.hThread) ::CloseHandle(pi_.hThread);
}

bool Program::Start(const std::wstring& exe, const std::wstring& args, const std::wstring& folder) {
    // The executable is quoted in the command line so a temporary path with spaces stays one
    // argument.
    std::wstring cmd = L"\"" + exe + L"\"";
    if (!args.empty()) cmd += L" " + args;
    STARTUPINFOW si{};
    si.cb = sizeof(si);
    // CreateProcessW may write into the command line, so it gets a writable copy with its
    // terminating NUL.
    std::vector<wchar_t> buf(cmd.begin(), cmd.end());
    buf.push_back(0);
    // An empty folder means the child starts in this process's current directory; no handles are
    // inherited.
    if (::CreateProcessW(exe.c_str(), buf.data(), nullptr, nullptr, FALSE, 0, nullptr,
                         folder.empty() ? nullptr : folder.c_str(), &si, &pi_))
        return true;
    fwprintf(stderr, L"Not started (%lu): %ls\n", ::GetLastError(), cmd.c_str());
    return false;
}

bool Program::WaitExit(DWORD ms, DWORD* code) {
    // False both when the program was never started and when it is still running at the deadline;
    // the exit code is filled only after it ended.
    if (!pi_.hProcess || ::WaitForSingleObject(pi_.hProcess, ms) != WAIT_OBJECT_0) return false;
    if (code) ::GetExitCodeProcess(pi_.hProcess, code);
    return true;
}

bool Program::Running() const { return pi_.hProcess && ::WaitForSingleObject(pi_.hProcess, 0) == WAIT_TIMEOUT; }

void Program::Kill() {
    if (Running()) {
        ::TerminateProcess(pi_.hProcess, 99);
        ::WaitForSingleObject(pi_.hProcess, 5000);
    }
}

namespace {
struct FindArgs {
    DWORD pid;
    std::wstring prefix;
    HWND found;
};
// Matches a visible top-level window of the program whose title starts with the prefix (an empty
// prefix takes the first visible window); returning FALSE stops the enumeration at it.
BOOL CALLBACK FindTop(HWND hwnd, LPARAM lp) {
    auto* a = reinterpret_cast<FindArgs*>(lp);
    DWORD pid = 0;
    ::GetWindowThreadProcessId(hwnd, &pid);
    if (pid != a->pid || !::IsWindowVisible(hwnd)) return TRUE;
    std::wstring title = WindowText(hwnd);
    if (title.compare(0, a->prefix.size(), a->prefix) != 0) return TRUE;
    a->found = hwnd;
    return FALSE;
}
}  // namespace

HWND Program::WaitWindow(const std::wstring& titlePrefix, DWORD ms) const {
    // Polls for the window with a deadline: a window has no event to wait on from outside.
    DWORD start = ::GetTickCount();
    HANDLE tick = ::CreateWaitableTimerW(nullptr, FALSE, nullptr);
    LARGE_INTEGER due;
    due.QuadPart = -500000;  // 50 ms
    ::SetWaitableTimer(tick, &due, 50, nullptr, nullptr, FALSE);
    HWND found = nullptr;
    while (!found && ::GetTickCount() - start < ms) {
        FindArgs a{pi_.dwProcessId, titlePrefix, nullptr};
        ::EnumWindows(FindTop, reinterpret_cast<LPARAM>(&a));
        found = a.found;
        if (!found) {
            HANDLE both[2] = {pi_.hProcess, tick};
            // The process handle comes first, so an ended program breaks the loop at once instead
            // of being polled until the deadline.
            if (::WaitForMultipleObjects(2, both, FALSE, 1000) == WAIT_OBJECT_0) break;  // the process ended
        }
    }
    ::CloseHandle(tick);
    return found;
}

std::wstring WindowText(HWND window) {
    wchar_t buf[1024] = {};
    ::GetWindowTextW(window, buf, 1024);
    return buf;
}

// Returns "<no control>" instead of an empty string, so a missing control is told apart from an
// empty one in failure messages.
std::wstring ItemText(HWND window, int id) {
    HWND item = ::GetDlgItem(window, id);
    if (!item) return L"<no control>";
    // Another process's edit: WM_GETTEXT crosses processes, GetWindowText would not.
    wchar_t buf[4096] = {};
    ::SendMessageW(item, WM_GETTEXT, 4096, reinterpret_cast<LPARAM>(buf));
    return buf;
}

void PressCloseButton(HWND launcher) { ::PostMessageW(launcher, WM_COMMAND, MAKEWPARAM(1022, BN_CLICKED), 0); }

// The found handle is cleared on every poll; the callback has no captures so it converts to the
// plain function pointer that EnumWindows takes.
HWND WaitProgramWindow(const Program& program, const std::function<bool(HWND)>& matches, DWORD ms) {
    struct Args {
        DWORD pid;
        const std::function<bool(HWND)>* matches;
        HWND found;
    } args{program.Pid(), &matches, nullptr};
    WaitUntil(
        [&] {
            args.found = nullptr;
            ::EnumWindows(
                [](HWND h, LPARAM lp) -> BOOL {
                    auto* a = reinterpret_cast<Args*>(lp);
                    DWORD pid = 0;
                    ::GetWindowThreadProcessId(h, &pid);
                    if (pid == a->pid && ::IsWindowVisible(h) && (*a->matches)(h)) {
                        a->found = h;
                        return FALSE;
                    }
                    return TRUE;
                },
                reinterpret_cast<LPARAM>(&args));
            return args.found != nullptr;
        },
        ms);
    return args.found;
}

HWND FindWindowWithControl(const Program& program, int id, DWORD ms) {
    return WaitProgramWindow(program, [id](HWND h) { return ::GetDlgItem(h, id) != nullptr; }, ms);
}

// Splits on CRLF only: "a\r\nb" gives {"a","b"}, a trailing CRLF adds no empty last line, an empty
// text gives no lines, and a lone LF stays inside its line.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> out;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find("\r\n", pos);
        if (end == std::string::npos) {
            out.push_back(text.substr(pos));
            break;
        }
        out.push_back(text.substr(pos, end - pos));
        pos = end + 2;
    }
    return out;
}

namespace {

struct HandleCloser {
    void operator()(HANDLE h) const {
        if (h) ::CloseHandle(h);
    }
};
using OwnedHandle = std::unique_ptr<void, HandleCloser>;

// Memory in the process that owns a window, for messages whose pointer that process reads or fills.
class RemoteBuffer {
public:
    // A failed open or allocation leaves size_ at zero, so every later Write and Read is refused
    // by the bounds check.
    RemoteBuffer(HWND window, size_t size) {
        DWORD pid = 0;
        ::GetWindowThreadProcessId(window, &pid);
        process_.reset(::OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, pid));
        if (process_) at_ = ::VirtualAllocEx(process_.get(), nullptr, size, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
        size_ = at_ ? size : 0;
    }
    ~RemoteBuffer() {
        if (at_) ::VirtualFreeEx(process_.get(), at_, 0, MEM_RELEASE);
    }
    RemoteBuffer(const RemoteBuffer&) = delete;
    RemoteBuffer& operator=(const RemoteBuffer&) = delete;

    bool Valid() const { return at_ != nullptr; }
    char* At(size_t offset) const { return static_cast<char*>(at_) + offset; }
    bool Write(size_t offset, const void* data, size_t bytes) {
        SIZE_T done = 0;
        // The bounds check keeps any copy inside the allocated block, and a partial copy counts as
        // a failure.
        return offset + bytes <= size_ && ::WriteProcessMemory(process_.get(), At(offset), data, bytes, &done) &&
               done == bytes;
    }
    bool Read(size_t offset, void* data, size_t bytes) const {
        SIZE_T done = 0;
        return offset + bytes <= size_ && ::ReadProcessMemory(process_.get(), At(offset), data, bytes, &done) &&
               done == bytes;
    }

private:
    OwnedHandle process_;
    void* at_ = nullptr;
    size_t size_ = 0;
};

}  // namespace

int ListRowCount(HWND list) { return static_cast<int>(::SendMessageW(list, LVM_GETITEMCOUNT, 0, 0)); }

std::wstring ListCellText(HWND list, int row, int column) {
    const int chars = 512;
    // One block holds the LVITEMW at offset 0 and the text right after it; pszText points at that
    // text in the list's process, not in this one.
    RemoteBuffer buffer(list, sizeof(LVITEMW) + chars * sizeof(wchar_t));
    if (!buffer.Valid()) return L"<no buffer>";
    LVITEMW item{};
    item.iSubItem = column;
    item.pszText = reinterpret_cast<wchar_t*>(buffer.At(sizeof(LVITEMW)));
    item.cchTextMax = chars;
    if (!buffer.Write(0, &item, sizeof(item))) return L"<no buffer>";
    LRESULT length =
        ::SendMessageW(list, LVM_GETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(buffer.At(0)));
    // An empty cell or a text that may have been cut at 512 characters both give an empty string,
    // while "<no buffer>" marks a failed remote copy.
    if (length <= 0 || length >= chars) return std::wstring();
    std::wstring text(static_cast<size_t>(length), L'\0');
    if (!buffer.Read(sizeof(LVITEMW), &text[0], text.size() * sizeof(wchar_t))) return L"<no buffer>";
    return text;
}

int FindListRow(HWND list, const std::wstring& label) {
    const int rows = ListRowCount(list);
    for (int row = 0; row < rows; ++row)
        if (ListCellText(list, row, 0) == label) return row;
    return -1;
}

RECT ListLabelRect(HWND list, int row) {
    RECT rect{};
    ::SendMessageW(list, LVM_ENSUREVISIBLE, static_cast<WPARAM>(row), FALSE);
    // A scroll leaves the place of the row showing what was there until the list paints it again:
    // the list paints now (the paint is sent to its thread and waited for).
    ::UpdateWindow(list);
    RemoteBuffer buffer(list, sizeof(RECT));
    RECT query{};
    // LVM_GETITEMRECT reads which part of the row to measure from the left field of the rectangle
    // it is given.
    query.left = LVIR_LABEL;
    if (!buffer.Write(0, &query, sizeof(query)) ||
        !::SendMessageW(list, LVM_GETITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(buffer.At(0))) ||
        !buffer.Read(0, &rect, sizeof(rect)))
        return RECT{};
    ::MapWindowPoints(list, nullptr, reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

namespace {
std::wstring TreeItemText(HWND tree, HTREEITEM item) {
    const int chars = 512;
    RemoteBuffer buffer(tree, sizeof(TVITEMW) + chars * sizeof(wchar_t));
    if (!buffer.Valid()) return L"<no buffer>";
    TVITEMW query{};
    query.mask = TVIF_TEXT;
    query.hItem = item;
    query.pszText = reinterpret_cast<wchar_t*>(buffer.At(sizeof(TVITEMW)));
    query.cchTextMax = chars;
    // The whole buffer is read back and cut at the first NUL, since TVM_GETITEMW gives no length.
    std::wstring text(chars, L'\0');
    if (!buffer.Write(0, &query, sizeof(query)) ||
        !::SendMessageW(tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(buffer.At(0))) ||
        !buffer.Read(sizeof(TVITEMW), &text[0], text.size() * sizeof(wchar_t)))
        return L"<no buffer>";
    text.resize(wcsnlen(text.c_str(), text.size()));
    return text;
}
}  // namespace

std::vector<TreeItem> TreeChildren(HWND tree, void* parent) {
    std::vector<TreeItem> items;
    auto next = [&](HTREEITEM from, UINT how) {
        return reinterpret_cast<HTREEITEM>(::SendMessageW(tree, TVM_GETNEXTITEM, how, reinterpret_cast<LPARAM>(from)));
    };
    // A null parent lists the top level: the first root item, then its siblings; each item's text
    // is fetched separately.
    HTREEITEM item = parent ? next(static_cast<HTREEITEM>(parent), TVGN_CHILD) : next(nullptr, TVGN_ROOT);
    for (; item; item = next(item, TVGN_NEXT)) items.push_back(TreeItem{item, TreeItemText(tree, item)});
    return items;
}

TreeItem TreeSelection(HWND tree) {
    // TVGN_CARET is the selected item; with none, an empty TreeItem comes back.
    HTREEITEM item = reinterpret_cast<HTREEITEM>(::SendMessageW(tree, TVM_GETNEXTITEM, TVGN_CARET, 0));
    return item ? TreeItem{item, TreeItemText(tree, item)} : TreeItem{};
}

int Picture::Ink() const {
    int ink = 0;
    // Counts pixels that differ from the top-left one, taken as the background; an empty picture
    // has no ink and never touches front().
    for (uint32_t p : pixels) ink += p != pixels.front();
    return ink;
}

void PrintTo(const Picture& picture, std::ostream* out) {
    *out << picture.width << "x" << picture.height << " pixels, " << picture.Ink() << " of ink";
}

Picture CaptureScreen(const RECT& r) {
    Picture picture;
    const int w = r.right - r.left, h = r.bottom - r.top;
    if (w <= 0 || h <= 0) return picture;
    HDC screen = ::GetDC(nullptr);
    HDC memory = ::CreateCompatibleDC(screen);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = w;
    // A negative height makes row 0 the top of the screen area, so pixels run left to right, top
    // to bottom.
    info.bmiHeader.biHeight = -h;  // top-down rows
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP bitmap = ::CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (bitmap) {
        HGDIOBJ old = ::SelectObject(memory, bitmap);
        if (::BitBlt(memory, 0, 0, w, h, screen, r.left, r.top, SRCCOPY)) {
            ::GdiFlush();
            const uint32_t* p = static_cast<const uint32_t*>(bits);
            picture.width = w;
            picture.height = h;
            picture.pixels.reserve(static_cast<size_t>(w) * h);
            // Dropping the top byte leaves 0x00RRGGBB values, with red in bits 16 to 23, which is
            // the reverse of a COLORREF's order.
            for (int i = 0; i < w * h; ++i) picture.pixels.push_back(p[i] & 0xFFFFFF);
        }
        ::SelectObject(memory, old);
        ::DeleteObject(bitmap);
    }
    ::DeleteDC(memory);
    ::ReleaseDC(nullptr, screen);
    return picture;
}

// The returned picture is the last one taken, whether or not it ever showed what was asked.
Picture CaptureWhen(const RECT& screenRect, const std::function<bool(const Picture&)>& shows, DWORD ms) {
    Picture now;
    WaitUntil(
        [&] {
            now = CaptureScreen(screenRect);
            return shows(now);
        },
        ms);
    return now;
}

// The colour must be in the picture's 0x00RRGGBB form, not a COLORREF.
int CountColour(const Picture& picture, uint32_t colour) {
    int n = 0;
    for (uint32_t p : picture.pixels) n += p == colour ? 1 : 0;
    return n;
}

// EnumChildWindows reaches nested children too, so statics inside group boxes or child dialogs are
// listed as well, in enumeration order.
std::vector<std::wstring> StaticTexts(HWND window) {
    std::vector<std::wstring> texts;
    ::EnumChildWindows(
        window,
        [](HWND h, LPARAM lp) -> BOOL {
            wchar_t cls[32] = {};
            ::GetClassNameW(h, cls, 32);
            std::wstring text = WindowText(h);
            if (_wcsicmp(cls, L"Static") == 0 && !text.empty())
                reinterpret_cast<std::vector<std::wstring>*>(lp)->push_back(text);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&texts));
    return texts;
}

// Both messages are posted at client point (5, 10), so the call returns before the control has
// handled the click.
void Click(HWND control) {
    ::PostMessageW(control, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 10));
    ::PostMessageW(control, WM_LBUTTONUP, 0, MAKELPARAM(5, 10));
}

}  // namespace e2e
