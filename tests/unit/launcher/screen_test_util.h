// What the tests of the screen tests share: clocks that run faster or keep a timer from firing,
// the screen as the display shows it, and the windows of this thread.
#pragma once

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/testclock.h"

namespace screentest {

// Real time running `speed` times faster: pauses and window timers shrink, the tick count grows.
class FastClock : public TestClock {
public:
    explicit FastClock(uint32_t speed) : speed_(speed), start_(::GetTickCount()) {}
    uint32_t Now() override { return start_ + (::GetTickCount() - start_) * speed_; }
    void Sleep(uint32_t ms) override { ::Sleep(ms / speed_); }
    uint32_t TimerInterval(uint32_t ms) override { return std::max<uint32_t>(1, ms / speed_); }

private:
    uint32_t speed_;
    uint32_t start_;
};

// The system's time, with window timers a thousand times slower: none of them fires during a test.
class StillTimersClock : public TestClock {
public:
    uint32_t Now() override { return ::GetTickCount(); }
    void Sleep(uint32_t ms) override { ::Sleep(ms); }
    uint32_t TimerInterval(uint32_t ms) override { return std::min<uint64_t>(0x7FFFFFFFu, uint64_t(ms) * 1000); }
};

// The system's time for pauses and timers, and a tick count that never moves: no deadline passes.
class FrozenTickClock : public TestClock {
public:
    explicit FrozenTickClock(uint32_t speed) : speed_(speed) {}
    uint32_t Now() override { return 1000; }
    void Sleep(uint32_t ms) override { ::Sleep(ms / speed_); }
    uint32_t TimerInterval(uint32_t ms) override { return std::max<uint32_t>(1, ms / speed_); }

private:
    uint32_t speed_;
};

// The pixels of a rectangle of the screen as the display shows it (0x00RRGGBB, row by row).
struct Screen {
    int left = 0, top = 0, width = 0, height = 0;
    std::vector<uint32_t> pixels;
    uint32_t At(int x, int y) const { return pixels[static_cast<size_t>(y - top) * width + (x - left)]; }
};

inline Screen CaptureScreen(const RECT& r) {
    Screen s;
    const int w = r.right - r.left, h = r.bottom - r.top;
    if (w <= 0 || h <= 0) return s;
    HDC screen = ::GetDC(nullptr);
    HDC memory = ::CreateCompatibleDC(screen);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = w;
    info.bmiHeader.biHeight = -h;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP bitmap = ::CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (bitmap) {
        HGDIOBJ old = ::SelectObject(memory, bitmap);
        if (::BitBlt(memory, 0, 0, w, h, screen, r.left, r.top, SRCCOPY)) {
            ::GdiFlush();
            const uint32_t* p = static_cast<const uint32_t*>(bits);
            s.left = r.left;
            s.top = r.top;
            s.width = w;
            s.height = h;
            s.pixels.assign(p, p + static_cast<size_t>(w) * h);
            for (auto& px : s.pixels) px &= 0xFFFFFF;
        }
        ::SelectObject(memory, old);
        ::DeleteObject(bitmap);
    }
    ::DeleteDC(memory);
    ::ReleaseDC(nullptr, screen);
    return s;
}

inline RECT VirtualScreen() {
    const int x = ::GetSystemMetrics(SM_XVIRTUALSCREEN), y = ::GetSystemMetrics(SM_YVIRTUALSCREEN);
    return RECT{x, y, x + ::GetSystemMetrics(SM_CXVIRTUALSCREEN), y + ::GetSystemMetrics(SM_CYVIRTUALSCREEN)};
}

// A COLORREF (0x00BBGGRR) as the screen shows it (0x00RRGGBB).
inline uint32_t Shown(uint32_t colorref) {
    return ((colorref & 0xFF) << 16) | (colorref & 0xFF00) | ((colorref >> 16) & 0xFF);
}

// Pixels of the screen that differ from expected(x, y) (a COLORREF); the first of them in where.
inline int Mismatches(const Screen& s, const std::function<uint32_t(int, int)>& expected, std::string* where = nullptr) {
    int count = 0;
    for (int y = s.top; y < s.top + s.height; ++y)
        for (int x = s.left; x < s.left + s.width; ++x) {
            const uint32_t want = Shown(expected(x, y));
            if (s.At(x, y) == want) continue;
            if (count++ == 0 && where) {
                char text[96];
                snprintf(text, sizeof(text), "(%d, %d) is %06x, not %06x", x, y, s.At(x, y), want);
                *where = text;
            }
        }
    return count;
}

// The visible top-level windows of this thread.
inline std::vector<HWND> ThreadWindows() {
    std::vector<HWND> out;
    ::EnumThreadWindows(
        ::GetCurrentThreadId(),
        [](HWND h, LPARAM lp) -> BOOL {
            if (::IsWindowVisible(h)) reinterpret_cast<std::vector<HWND>*>(lp)->push_back(h);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&out));
    return out;
}

}  // namespace screentest
