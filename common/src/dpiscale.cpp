/*
 * Turns the screen's width and DPI into the layout factors of DpiScaled, which each object
 * computes on first use.
 */
#include "common/dpiscale.h"

#include <windows.h>

DpiScaleResult ComputeDpiScale(int mode, int horzRes, int logPixelsX, int logPixelsY) {
    DpiScaleResult r;
    // Mode 1, 800 pixels wide gives 0.8 on both axes; 500 pixels wide is held at 0.6.
    if (horzRes < 900 && (mode == 1 || mode == 2)) {
        r.x = r.y = horzRes / 1000.0;
        if (r.x < 0.6) r.x = r.y = 0.6;
    } else {
        r.x = logPixelsX / 96.0;
        r.y = logPixelsY / 96.0;
    }
    // Mode 2 doubles the factors when the width exceeds 2600 at design scale: 3840 pixels at 96
    // DPI gives 2.0.
    if (mode == 2 && r.x > 0.0 && horzRes / r.x > 2600.0) r.multiplier = 2;
    r.x *= r.multiplier;
    r.y *= r.multiplier;
    return r;
}

void DpiScaled::CalcDpiScale(int mode) {
    // 0.0 marks factors not yet computed.
    if (m_scaleX != 0.0) return;
    HDC dc = ::GetDC(nullptr);
    DpiScaleResult r = ComputeDpiScale(mode, ::GetDeviceCaps(dc, HORZRES), ::GetDeviceCaps(dc, LOGPIXELSX),
                                       ::GetDeviceCaps(dc, LOGPIXELSY));
    ::ReleaseDC(nullptr, dc);
    m_scaleX = r.x;
    m_scaleY = r.y;
    m_scaleMultiplier = r.multiplier;
}
