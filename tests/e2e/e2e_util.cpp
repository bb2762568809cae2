#include "e2e/e2e_util.h"

#include <shlwapi.h>

#include <fstream>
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

bool WaitUntil(const std::function<bool()>& done, DWORD ms) {
    // Another process's windows have no event to wait on: look again on a 50 ms timer.
    DWORD start = ::GetTickCount();
    HANDLE tick = ::CreateWaitableTimerW(nullptr, FALSE, nullptr);
    LARGE_INTEGER due;
    due.QuadPart = -500000;
    ::SetWaitableTimer(tick, &due, 50, nullptr, nullptr, FALSE);
    bool held = done();
    while (!held && ::GetTickCount() - start < ms) {
        ::WaitForSingleObject(tick, 1000);
        held = done();
    }
    ::CloseHandle(tick);
    return held;
}

ShipFolder::ShipFolder() {
    static unsigned counter = 0;
    wchar_t tmp[MAX_PATH];
    ::GetTempPathW(MAX_PATH, tmp);
    // A folder that did not exist before: process ids come round again, and a folder that an
    // earlier test could not remove (a program still running in it) is not ours.
    do {
        wchar_t name[64];
        swprintf(name, 64, L"ship_%lu_%u\\", static_cast<unsigned long>(::GetCurrentProcessId()), ++counter);
        dir_ = std::wstring(tmp) + name;
    } while (!::CreateDirectoryW(dir_.c_str(), nullptr) && ::GetLastError() == ERROR_ALREADY_EXISTS);
}

namespace {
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

void ShipFolder::Copy(const std::wstring& name) {
    std::wstring target = dir_ + name;
    size_t slash = target.rfind(L'\\');
    ::CreateDirectoryW(target.substr(0, slash).c_str(), nullptr);
    if (!::CopyFileW((DistDir() + name).c_str(), target.c_str(), FALSE))
        fwprintf(stderr, L"Not copied (%lu): %ls to %ls\n", ::GetLastError(), (DistDir() + name).c_str(), target.c_str());
}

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

bool ShipFolder::Exists(const std::wstring& name) const { return ::PathFileExistsW((dir_ + name).c_str()) != FALSE; }

Program::~Program() {
    Kill();
    if (pi_.hProcess) ::CloseHandle(pi_.hProcess);
    if (pi_.hThread) ::CloseHandle(pi_.hThread);
}

bool Program::Start(const std::wstring& exe, const std::wstring& args, const std::wstring& folder) {
    std::wstring cmd = L"\"" + exe + L"\"";
    if (!args.empty()) cmd += L" " + args;
    STARTUPINFOW si{};
    si.cb = sizeof(si);
    std::vector<wchar_t> buf(cmd.begin(), cmd.end());
    buf.push_back(0);
    if (::CreateProcessW(exe.c_str(), buf.data(), nullptr, nullptr, FALSE, 0, nullptr,
                         folder.empty() ? nullptr : folder.c_str(), &si, &pi_))
        return true;
    fwprintf(stderr, L"Not started (%lu): %ls\n", ::GetLastError(), cmd.c_str());
    return false;
}

bool Program::WaitExit(DWORD ms, DWORD* code) {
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

std::wstring ItemText(HWND window, int id) {
    HWND item = ::GetDlgItem(window, id);
    if (!item) return L"<no control>";
    // Another process's edit: WM_GETTEXT crosses processes, GetWindowText would not.
    wchar_t buf[4096] = {};
    ::SendMessageW(item, WM_GETTEXT, 4096, reinterpret_cast<LPARAM>(buf));
    return buf;
}

void PressCloseButton(HWND launcher) { ::PostMessageW(launcher, WM_COMMAND, MAKEWPARAM(1022, BN_CLICKED), 0); }

HWND FindWindowWithControl(const Program& program, int id, DWORD ms) {
    struct Args {
        DWORD pid;
        int id;
        HWND found;
    } args{program.Pid(), id, nullptr};
    WaitUntil(
        [&] {
            args.found = nullptr;
            ::EnumWindows(
                [](HWND h, LPARAM lp) -> BOOL {
                    auto* a = reinterpret_cast<Args*>(lp);
                    DWORD pid = 0;
                    ::GetWindowThreadProcessId(h, &pid);
                    if (pid == a->pid && ::IsWindowVisible(h) && ::GetDlgItem(h, a->id)) {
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

}  // namespace e2e
