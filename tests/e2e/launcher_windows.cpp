#include "e2e/launcher_windows.h"

namespace e2e {

const wchar_t kLauncherTitle[] = L"QZコンソール";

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
            if (pid == a->pid && ::IsWindowVisible(h) && wcscmp(cls, a->className) == 0 &&
                WindowText(h).rfind(kLauncherTitle, 0) != 0)
                a->found.push_back(h);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&args));
    return args.found;
}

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
    return ::SendMessageTimeoutW(main, WM_NULL, 0, 0, SMTO_NORMAL, ms, &result) != 0;
}

std::wstring BoxText(HWND box) { return ItemText(box, 0xFFFF); }

namespace {
INPUT KeyInput(WORD key, bool down) {
    INPUT i{};
    i.type = INPUT_KEYBOARD;
    i.ki.wVk = key;
    i.ki.dwFlags = down ? 0 : KEYEVENTF_KEYUP;
    return i;
}
}  // namespace

void SendKeys(const std::vector<std::pair<WORD, bool>>& keys) {
    std::vector<INPUT> in;
    for (const auto& k : keys) in.push_back(KeyInput(k.first, k.second));
    ::SendInput(static_cast<UINT>(in.size()), in.data(), sizeof(INPUT));
}

void SendShiftClick(POINT at) {
    std::vector<INPUT> in;
    in.push_back(KeyInput(VK_LSHIFT, true));
    for (DWORD flags :
         {DWORD(MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE), DWORD(MOUSEEVENTF_LEFTDOWN), DWORD(MOUSEEVENTF_LEFTUP)}) {
        INPUT i{};
        i.type = INPUT_MOUSE;
        i.mi.dwFlags = flags;
        if (flags & MOUSEEVENTF_ABSOLUTE) {
            i.mi.dx = MulDiv(at.x, 65536, ::GetSystemMetrics(SM_CXSCREEN));
            i.mi.dy = MulDiv(at.y, 65536, ::GetSystemMetrics(SM_CYSCREEN));
        }
        in.push_back(i);
    }
    in.push_back(KeyInput(VK_LSHIFT, false));
    ::SendInput(static_cast<UINT>(in.size()), in.data(), sizeof(INPUT));
}

RemoteBytes::RemoteBytes(HWND window, const void* data, size_t size) {
    DWORD pid = 0;
    ::GetWindowThreadProcessId(window, &pid);
    process_ = ::OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_WRITE, FALSE, pid);
    if (!process_) return;
    at_ = ::VirtualAllocEx(process_, nullptr, size, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
    SIZE_T done = 0;
    if (at_ && (!::WriteProcessMemory(process_, at_, data, size, &done) || done != size)) {
        ::VirtualFreeEx(process_, at_, 0, MEM_RELEASE);
        at_ = nullptr;
    }
}

RemoteBytes::~RemoteBytes() {
    if (at_) ::VirtualFreeEx(process_, at_, 0, MEM_RELEASE);
    if (process_) ::CloseHandle(process_);
}

}  // namespace e2e
