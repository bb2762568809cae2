/*
 * Runs the launcher's tests' window and input chores on Wine: finding the program's visible boxes,
 * dialogs and menus, and waiting for its thread to catch up. Input goes through xdotool, started
 * by a Wine shell whose exit code lands in a temp file named by its Unix path. MakeActive repeats
 * SetForegroundWindow until the target thread reports the window active with the focus inside it.
 * TypeThroughX and ShiftClickThroughX call MakeActive before XdoTool, and ShiftHeld makes sure
 * Shift goes up on every way out.
 */
#include "e2e/launcher_windows.h"

#include <cstdio>

namespace e2e {

const wchar_t kLauncherTitle[] = L"QZコンソール";

// Walks every top-level window and keeps those that match the process id, are visible and have
// exactly this class name; the 64-character buffer cuts longer class names short.
std::vector<HWND> WindowsOfClass(const Program& p, const wchar_t* className) {
    struct Args {
        DWORD pid;
        const wchar_t* className;
        std::vector<HWND> found;
    } args{p.Pid(), className, {}};
    ::EnumWindows(
        [](HWND h, LPARAM lp) -> BOOL {
            auto* a = reinterpret_cast<Args*>(lp);
            DWORD pid = 0;
            ::GetWindowThreadProcessId(h, &pid);
            wchar_t cls[64] = {};
            ::GetClassNameW(h, cls, 64);
            // A title that starts with kLauncherTitle marks the main window, which is left out
            // even when its class matches.
            if (pid == a->pid && ::IsWindowVisible(h) && wcscmp(cls, a->className) == 0 &&
                WindowText(h).rfind(kLauncherTitle, 0) != 0)
                a->found.push_back(h);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&args));
    return args.found;
}

// Polls WindowsOfClass until it finds one; found holds the last poll's result, so it is null after
// a deadline with nothing found.
HWND WaitWindowOfClass(const Program& p, const wchar_t* className, DWORD ms) {
    HWND found = nullptr;
    WaitUntil(
        [&] {
            std::vector<HWND> all = WindowsOfClass(p, className);
            found = all.empty() ? nullptr : all.front();
            return found != nullptr;
        },
        ms);
    return found;
}

bool Settled(HWND main, DWORD ms) {
    DWORD_PTR result = 0;
    // A nonzero result means WM_NULL was answered within ms; a timeout or a gone window gives
    // false.
    return ::SendMessageTimeoutW(main, WM_NULL, 0, 0, SMTO_NORMAL, ms, &result) != 0;
}

// The message box's text is read as its child control with id 0xFFFF.
std::wstring BoxText(HWND box) { return ItemText(box, 0xFFFF); }

namespace {
// The Unix name of a Windows path, through Wine.
std::string UnixPath(const std::wstring& path) {
    typedef char*(CDECL * UnixNameCall)(const WCHAR*);
    // wine_get_unix_file_name is looked up at run time, so without Wine the result is empty; the
    // name it returns is freed from the process heap once copied.
    HMODULE kernel = ::GetModuleHandleW(L"kernel32.dll");
    auto call = kernel ? reinterpret_cast<UnixNameCall>(
                             reinterpret_cast<void (*)()>(::GetProcAddress(kernel, "wine_get_unix_file_name")))
                       : nullptr;
    char* name = call ? call(path.c_str()) : nullptr;
    if (!name) return std::string();
    std::string unix = name;
    ::HeapFree(::GetProcessHeap(), 0, name);
    return unix;
}

// Lets go of the left Shift key in X when it goes out of scope.
class ShiftHeld {
public:
    // Uses its own 60-second deadline, because the caller's may already be spent.
    ~ShiftHeld() {
        if (held_) XdoTool("keyup Shift_L", 60000);
    }
    void Held() { held_ = true; }
    void LetGo() { held_ = false; }

private:
    bool held_ = false;
};
}  // namespace

bool XdoTool(const std::string& arguments, DWORD ms) {
    // The process id and this counter give each call its own file name.
    static unsigned counter = 0;
    wchar_t tmp[MAX_PATH] = {};
    ::GetTempPathW(MAX_PATH, tmp);
    const std::wstring done = std::wstring(tmp) + L"xdotool_" + std::to_wstring(::GetCurrentProcessId()) + L"_" +
                              std::to_wstring(++counter) + L".rc";
    ::DeleteFileW(done.c_str());
    const std::string unixDone = UnixPath(done);
    if (unixDone.empty()) {
        fprintf(stderr, "xdotool: no Unix name for the exit code's file\n");
        return false;
    }
    // The exit code goes to a file of another name first, which is then renamed: the file that is
    // waited for is complete once it is there.
    std::string command = "Z:\\bin\\sh -c \"/usr/bin/xdotool " + arguments + "; echo $? > '" + unixDone +
                          ".part' && mv '" + unixDone + ".part' '" + unixDone + "'\"";
    STARTUPINFOA si{};
    si.cb = sizeof(si);
    PROCESS_INFORMATION pi{};
    // CreateProcessA may write into its command line, so it gets a writable, zero-terminated copy.
    std::vector<char> line(command.begin(), command.end());
    line.push_back(0);
    if (!::CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) {
        fprintf(stderr, "xdotool: the shell did not start (%lu)\n", ::GetLastError());
        return false;
    }
    // The handles are closed at once; the file, not the process, tells when the command has ended.
    if (pi.hProcess) ::CloseHandle(pi.hProcess);
    if (pi.hThread) ::CloseHandle(pi.hThread);
    if (!WaitUntil([&] { return ::GetFileAttributesW(done.c_str()) != INVALID_FILE_ATTRIBUTES; }, ms)) {
        fprintf(stderr, "xdotool %s: no end within %lu ms\n", arguments.c_str(), static_cast<unsigned long>(ms));
        return false;
    }
    std::string code;
    HANDLE h = ::CreateFileW(done.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (h != INVALID_HANDLE_VALUE) {
        char buffer[16] = {};
        DWORD got = 0;
        // At most 15 bytes are read; a clean run leaves echo's "0\n".
        if (::ReadFile(h, buffer, sizeof(buffer) - 1, &got, nullptr)) code.assign(buffer, got);
        ::CloseHandle(h);
    }
    ::DeleteFileW(done.c_str());
    if (code != "0\n") fprintf(stderr, "xdotool %s: exit code %s\n", arguments.c_str(), code.c_str());
    return code == "0\n";
}

unsigned long XWindowOf(HWND window) {
    // Wine keeps the X window id in this window property; with no property GetPropW gives null,
    // which becomes 0.
    return static_cast<unsigned long>(reinterpret_cast<UINT_PTR>(::GetPropW(window, L"__wine_x11_whole_window")));
}

bool MakeActive(HWND window, DWORD ms) {
    const DWORD thread = ::GetWindowThreadProcessId(window, nullptr);
    return WaitUntil(
        [&] {
            // SetForegroundWindow is tried again on each 50 ms poll until it takes.
            if (::GetForegroundWindow() != window) ::SetForegroundWindow(window);
            GUITHREADINFO info{};
            info.cbSize = sizeof(info);
            // All conditions are needed: foreground alone can leave the thread without an active
            // window or focus.
            return ::GetForegroundWindow() == window && ::GetGUIThreadInfo(thread, &info) &&
                   info.hwndActive == window && info.hwndFocus &&
                   (info.hwndFocus == window || ::IsChild(window, info.hwndFocus));
        },
        ms);
}

bool TypeThroughX(HWND window, const std::string& keys, DWORD ms) {
    const unsigned long x = XWindowOf(window);
    if (!x) {
        fprintf(stderr, "no X window for the keys %s\n", keys.c_str());
        return false;
    }
    if (!MakeActive(window, ms)) {
        // Keys typed into a window without a focus come as system keys, which no key filter takes.
        GUITHREADINFO info{};
        info.cbSize = sizeof(info);
        ::GetGUIThreadInfo(::GetWindowThreadProcessId(window, nullptr), &info);
        fprintf(stderr, "the window for the keys %s did not become active with the focus in it: foreground %p, active %p, "
                "focus %p\n", keys.c_str(), static_cast<void*>(::GetForegroundWindow()), static_cast<void*>(info.hwndActive),
                static_cast<void*>(info.hwndFocus));
        return false;
    }
    // xdotool names the target window by its X id in decimal.
    return XdoTool("key --window " + std::to_string(x) + " " + keys, ms);
}

bool ShiftClickThroughX(HWND window, POINT client, DWORD ms) {
    POINT at = client;
    ::ClientToScreen(window, &at);
    if (!MakeActive(window, ms)) return false;
    // Pressed through X, Shift is in the X server's key state too, which Wine reads back whenever
    // the pointer enters one of its windows; the pointer is there before Shift goes down.
    ShiftHeld shift;
    // Marked before keydown, so Shift still goes up in the destructor if the xdotool call fails
    // partway.
    shift.Held();
    if (!XdoTool("mousemove --sync " + std::to_string(at.x) + " " + std::to_string(at.y) + " keydown Shift_L", ms))
        return false;
    // The high bit, a negative value, means the key is down.
    if (!WaitUntil([] { return ::GetAsyncKeyState(VK_LSHIFT) < 0; }, ms)) {
        fprintf(stderr, "Shift did not come down\n");
        return false;
    }
    const bool clicked = XdoTool("click 1 keyup Shift_L", ms);
    // Only a successful click command, which includes keyup, clears the mark; otherwise the
    // destructor lets go.
    if (clicked) shift.LetGo();
    return clicked;
}

}  // namespace e2e
