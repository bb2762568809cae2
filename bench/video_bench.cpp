// The video drawing test's pacing on this machine, on the system's clock, with the real programme:
// the whole programme without a key against its schedule (0.5 s before the first row, then 34 s of
// rows), and Esc one second into row 0 against what is left of row 0's time. The window then needs
// up to about 1.6 s more to close (its one-second check, 0.1 s and 0.5 s of pauses). Prints when
// the window went from the screen and when the dialog returned (without a window manager Wine
// waits up to about two seconds more for the display between the two), the schedule and the
// overrun of the window's time.
//
//   video_bench.exe [rounds]      (default 1; each round runs both)
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "hwtests/videotest.h"

namespace {

double Seconds(LARGE_INTEGER a, LARGE_INTEGER b) {
    LARGE_INTEGER frequency;
    ::QueryPerformanceFrequency(&frequency);
    return static_cast<double>(b.QuadPart - a.QuadPart) / static_cast<double>(frequency.QuadPart);
}

LARGE_INTEGER Now() {
    LARGE_INTEGER t;
    ::QueryPerformanceCounter(&t);
    return t;
}

// The test as it ships, without the Shift presses (nobody's screen saver to keep off here), which
// notes when row 0 begins to draw and, when asked, sends Esc to its window a second later.
class TimedVideo : public videoTest {
public:
    bool breakInRowZero = false;
    LARGE_INTEGER rowZeroStart{}, keyAt{}, hiddenAt{};

    TimedVideo() {
        m_pressShift = [] {};
    }
    ~TimedVideo() override {
        if (watcher_.joinable()) watcher_.join();
    }

protected:
    // Notes when the window disappears from the screen: without a window manager (Xvfb), Wine then
    // waits a while for the display to confirm it before the dialog returns.
    BOOL OnInitDialog() override {
        const BOOL r = videoTest::OnInitDialog();
        const HWND window = m_hWnd;
        watcher_ = std::thread([this, window] {
            while (::IsWindow(window) && !::IsWindowVisible(window)) ::Sleep(5);
            while (::IsWindowVisible(window)) ::Sleep(5);
            hiddenAt = Now();
        });
        return r;
    }
    void Draw(uint32_t algorithm, int step) override {
        if (m_shared.row.load() == 0 && step == 1) {
            rowZeroStart = Now();
            if (breakInRowZero) {
                const HWND window = m_hWnd;
                LARGE_INTEGER* key = &keyAt;
                std::thread([window, key] {
                    ::Sleep(1000);
                    *key = Now();
                    ::PostMessageW(window, WM_KEYDOWN, VK_ESCAPE, 0);
                }).detach();
            }
        }
        videoTest::Draw(algorithm, step);
    }

private:
    std::thread watcher_;
};

uint32_t ScheduleMs() {
    uint32_t ms = 500;
    for (const VIDEO_PATTERN* p = kVideoProgramme; p->algorithm != kVideoProgrammeEnd; ++p) ms += p->duration;
    return ms;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    const int rounds = argc > 1 ? std::max(1, _wtoi(argv[1])) : 1;
    const double schedule = ScheduleMs() / 1000.0;
    const double rowZero = kVideoProgramme[0].duration / 1000.0;
    for (int round = 1; round <= rounds; ++round) {
        {
            TimedVideo whole;
            const LARGE_INTEGER start = Now();
            const INT_PTR result = whole.DoModal();
            const double spent = Seconds(start, Now());
            const double shown = Seconds(start, whole.hiddenAt);
            std::printf("round %d, whole programme: window gone after %.1f s, dialog returned after %.1f s (result %d); "
                        "schedule %.1f s, overrun %.1f s\n",
                        round, shown, spent, static_cast<int>(result), schedule, shown - schedule);
        }
        {
            TimedVideo broken;
            broken.breakInRowZero = true;
            const INT_PTR result = broken.DoModal();
            const LARGE_INTEGER end = Now();
            const double gone = Seconds(broken.keyAt, broken.hiddenAt);
            const double afterKey = Seconds(broken.keyAt, end);
            const double left = rowZero - Seconds(broken.rowZeroStart, broken.keyAt);
            std::printf("round %d, Esc 1 s into row 0: window gone %.1f s after the key, dialog returned after %.1f s "
                        "(result %d); row 0 had %.1f s left, overrun %.1f s\n",
                        round, gone, afterKey, static_cast<int>(result), left, gone - left);
        }
        std::fflush(stdout);
    }
    return 0;
}
