// The floor of the launcher's start: a bare window that imports the same system DLLs as the
// launcher (floor_imports.cpp names one function of each) and carries its manifest, shown as soon
// as the process runs. Ends when its window is closed.
#include <windows.h>

extern void* const* const kFloorImports[];
extern const int kFloorImportCount;

namespace {

LRESULT CALLBACK FloorProc(HWND window, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_DESTROY) {
        ::PostQuitMessage(0);
        return 0;
    }
    return ::DefWindowProcW(window, msg, wp, lp);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, LPWSTR, int) {
    // The imports are bound at load time; reading one keeps the table in the program.
    volatile const void* keep = kFloorImportCount > 0 ? *kFloorImports[0] : nullptr;
    (void)keep;
    WNDCLASSW wc{};
    wc.lpfnWndProc = FloorProc;
    wc.hInstance = instance;
    wc.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    wc.lpszClassName = L"LauncherFloor";
    ::RegisterClassW(&wc);
    HWND window = ::CreateWindowExW(0, wc.lpszClassName, L"floor", WS_POPUP | WS_VISIBLE, 12, 124, 1000, 520, nullptr,
                                    nullptr, instance, nullptr);
    if (!window) return 1;
    MSG msg;
    while (::GetMessageW(&msg, nullptr, 0, 0) > 0) {
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
    }
    return 0;
}
