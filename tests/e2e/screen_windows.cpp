/*
 * Helpers for the screen tests: the rectangle spanning every monitor, a wait for a program's
 * childless dialog covering exactly a given rectangle, and a check that a capture of that
 * rectangle shows one colour, with a note of what it saw for failure messages.
 */
#include "e2e/screen_windows.h"

#include <cstdio>

namespace e2e {

RECT VirtualScreen() {
    const int x = ::GetSystemMetrics(SM_XVIRTUALSCREEN), y = ::GetSystemMetrics(SM_YVIRTUALSCREEN);
    return RECT{x, y, x + ::GetSystemMetrics(SM_CXVIRTUALSCREEN), y + ::GetSystemMetrics(SM_CYVIRTUALSCREEN)};
}

// Matches only a window of class #32770 that has no child window and whose rectangle equals the
// given one exactly.
HWND FindBareDialogAt(const Program& p, const RECT& rect, DWORD ms) {
    return WaitProgramWindow(
        p,
        [&rect](HWND h) {
            RECT r;
            wchar_t cls[32] = {};
            ::GetClassNameW(h, cls, 32);
            return ::GetWindowRect(h, &r) && ::EqualRect(&r, &rect) && std::wstring(cls) == L"#32770" &&
                   !::GetWindow(h, GW_CHILD);
        },
        ms);
}

bool ShowsColour(uint32_t rgb, std::string* seen) {
    const RECT r = VirtualScreen();
    Picture p = CaptureScreen(r);
    if (p.pixels.empty()) return false;
    int band = 0, wrongInBand = 0, same = 0;
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) {
            const bool right = p.pixels[static_cast<size_t>(y) * p.width + x] == rgb;
            same += right;
            // Pixels within 60 of any edge form the band, which must hold no other colour; the
            // whole capture needs nine tenths right, e.g. 900 of 1000 pixels.
            if (x < 60 || y < 60 || x >= p.width - 60 || y >= p.height - 60) {
                ++band;
                wrongInBand += !right;
            }
        }
    if (seen) {
        char text[128];
        snprintf(text, sizeof(text), "%d of %d band pixels wrong, %d of %zu pixels right, top left %06x", wrongInBand,
                 band, same, p.pixels.size(), p.pixels[0]);
        *seen = text;
    }
    return wrongInBand == 0 && same * 10 >= static_cast<int>(p.pixels.size()) * 9;
}

}  // namespace e2e
