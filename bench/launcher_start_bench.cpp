// The launcher's start against its floor: the time from CreateProcess to the first visible
// top-level window of the process, for the launcher and for a bare window that imports the same
// system DLLs (launcher_floor.exe), started in turn (the order swapped every round) after one
// uncounted start of each. Prints the median of each and their ratio (launcher / floor), and exits
// with 1 when the ratio is above the bar.
//
//   launcher_start_bench.exe <halvorn.exe> <launcher_floor.exe> [rounds] [bar]   (11, 1.3)
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// A top-level window of the process's main thread; visible ones only when asked.
struct Search {
    DWORD pid;
    DWORD tid;
    bool visibleOnly;
    HWND found;
};

BOOL CALLBACK FindWindowOf(HWND window, LPARAM lp) {
    auto* search = reinterpret_cast<Search*>(lp);
    DWORD pid = 0;
    DWORD tid = ::GetWindowThreadProcessId(window, &pid);
    if (pid == search->pid && tid == search->tid && (!search->visibleOnly || ::IsWindowVisible(window))) {
        search->found = window;
        return FALSE;
    }
    return TRUE;
}

HWND WindowOf(const PROCESS_INFORMATION& pi, bool visibleOnly) {
    Search search{pi.dwProcessId, pi.dwThreadId, visibleOnly, nullptr};
    ::EnumWindows(FindWindowOf, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

double Milliseconds(LARGE_INTEGER a, LARGE_INTEGER b) {
    LARGE_INTEGER frequency;
    ::QueryPerformanceFrequency(&frequency);
    return static_cast<double>(b.QuadPart - a.QuadPart) * 1000.0 / static_cast<double>(frequency.QuadPart);
}

// Starts the program in its own folder and returns the milliseconds until its first visible
// window (negative when it shows none within the deadline or cannot start, with the reason
// printed); the program is ended.
double TimeToWindowOnce(const std::wstring& program) {
    std::wstring folder = program.substr(0, program.find_last_of(L"\\/") + 1);
    std::wstring line = L"\"" + program + L"\"";
    STARTUPINFOW si{};
    si.cb = sizeof(si);
    PROCESS_INFORMATION pi{};
    LARGE_INTEGER start, now;
    ::QueryPerformanceCounter(&start);
    if (!::CreateProcessW(program.c_str(), &line[0], nullptr, nullptr, FALSE, 0, nullptr, folder.c_str(), &si, &pi)) {
        std::printf("%ls does not start: error %lu\n", program.c_str(), ::GetLastError());
        return -1;
    }
    double ms = -1;
    const DWORD deadline = ::GetTickCount() + 60000;
    for (;;) {
        const HWND found = WindowOf(pi, true);
        ::QueryPerformanceCounter(&now);
        if (found) {
            ms = Milliseconds(start, now);
            break;
        }
        if (::WaitForSingleObject(pi.hProcess, 0) == WAIT_OBJECT_0) {
            DWORD code = 0;
            ::GetExitCodeProcess(pi.hProcess, &code);
            std::printf("%ls ended without a window (exit code %lu)\n", program.c_str(), code);
            break;
        }
        if (static_cast<LONG>(::GetTickCount() - deadline) > 0) {
            std::printf("%ls showed no window within a minute\n", program.c_str());
            break;
        }
        ::Sleep(1);  // the resolution of the measurement
    }
    ::TerminateProcess(pi.hProcess, 0);
    ::WaitForSingleObject(pi.hProcess, 30000);
    // Wine may give the next process the same ids: its windows must be gone before it starts.
    const DWORD gone = ::GetTickCount() + 10000;
    while (WindowOf(pi, false) && static_cast<LONG>(::GetTickCount() - gone) < 0) ::Sleep(1);
    ::CloseHandle(pi.hThread);
    ::CloseHandle(pi.hProcess);
    return ms;
}

// A start that shows no window is tried again, twice: the launcher ends at once while an earlier
// one still holds its single-instance lock, which a busy machine may release late.
double TimeToWindow(const std::wstring& program) {
    for (int attempt = 0; attempt < 3; ++attempt) {
        const double ms = TimeToWindowOnce(program);
        if (ms >= 0) return ms;
        ::Sleep(500);
    }
    return -1;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc < 3) {
        std::printf("launcher_start_bench.exe <halvorn.exe> <launcher_floor.exe> [rounds] [bar]\n");
        return 2;
    }
    const std::wstring launcher = argv[1], floor = argv[2];
    const int rounds = argc > 3 ? std::max(1, _wtoi(argv[3])) : 11;
    const double bar = argc > 4 ? _wtof(argv[4]) : 1.3;

    // The first start of each loads what later starts find in the caches.
    if (TimeToWindow(floor) < 0 || TimeToWindow(launcher) < 0) {
        std::printf("a program showed no window\n");
        return 2;
    }
    std::vector<double> launcherMs, floorMs;
    for (int round = 0; round < rounds; ++round) {
        const bool floorFirst = round % 2 == 0;
        double a = TimeToWindow(floorFirst ? floor : launcher);
        double b = TimeToWindow(floorFirst ? launcher : floor);
        double f = floorFirst ? a : b, l = floorFirst ? b : a;
        if (f < 0 || l < 0) {
            std::printf("round %d: a program showed no window\n", round + 1);
            return 2;
        }
        floorMs.push_back(f);
        launcherMs.push_back(l);
        std::printf("round %2d: launcher %7.1f ms, floor %7.1f ms\n", round + 1, l, f);
    }
    const double l = Median(launcherMs), f = Median(floorMs);
    std::printf("median of %d starts: launcher %.1f ms, floor %.1f ms\n", rounds, l, f);
    // Each round's own ratio too: its two starts ran side by side, so a machine that slows down
    // for a while moves both.
    std::vector<double> ratios;
    for (size_t i = 0; i < launcherMs.size(); ++i) ratios.push_back(launcherMs[i] / floorMs[i]);
    std::printf("median of the rounds' ratios: %.2f\n", Median(ratios));
    std::printf("ratio (launcher / floor): %.2f (bar %.2f: %s)\n", l / f, bar, l / f <= bar ? "within" : "ABOVE");
    return l / f <= bar ? 0 : 1;
}
