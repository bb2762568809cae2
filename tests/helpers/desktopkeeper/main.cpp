// The desktop keeper: holds the desktop of a test slot's Wine prefix for as long as its wineserver
// runs. Wine's desktop process (explorer.exe /desktop) ends a few seconds after the last program
// that uses the desktop, and the next program that needs one starts it anew, handing it its own
// standard output and error. Started by a test, that desktop process would keep the test's output
// pipe open after the test has ended, and CTest would wait for it until the test's time-out. The
// slots start this keeper with its output to /dev/null (tools/env.sh, tools/e2e-slot), so the
// desktop process is started by it and stays. Ends with the wineserver (wineserver -k).
#include <windows.h>

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, LPWSTR, int) {
    // A message-only window: on the desktop, never listed among the top-level windows.
    WNDCLASSW wc{};
    wc.lpfnWndProc = ::DefWindowProcW;
    wc.hInstance = instance;
    wc.lpszClassName = L"DesktopKeeper";
    if (!::RegisterClassW(&wc)) return 1;
    if (!::CreateWindowExW(0, wc.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, instance, nullptr))
        return 1;
    MSG msg;
    while (::GetMessageW(&msg, nullptr, 0, 0) > 0) ::DispatchMessageW(&msg);
    return 0;
}
