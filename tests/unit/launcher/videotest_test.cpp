// The video drawing test's window on a fast clock: the programme's rows in their places, a break by
// each key, the row timers of the window's own thread, what the algorithms draw, fresh random
// numbers on every run. On a clock that the test moves (VideoSteps): a break or the row's end
// stops the drawing of the real programme's steps, row 0's random pixels among them.
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "hwtests/videotest.h"
#include "screen_test_util.h"

namespace {

const UINT_PTR kWatchdogTimer = 71;
// A row that only ends when the test moves the clock past it (ten minutes).
const uint32_t kLongRowMs = 600000;
const UINT_PTR kCursorTimer = 72;

// The programme with a quicker first row: under Wine one step of the random pixels (393215 of them,
// the window invalidated after each) takes half a minute. The end-to-end test runs the real one.
const VIDEO_PATTERN kQuickProgramme[] = {{8, 0, 4000}, {1, 0, 5000}, {2, 0, 3000}, {3, 1, 3000}, {6, 1, 3000},
                                        {7, 1, 3000}, {6, 1, 3000}, {4, 1, 5000}, {5, 1, 5000},
                                        {kVideoProgrammeEnd, 0, 0}};

// The client area of a window as its device context holds it (0x00RRGGBB).
screentest::Screen CaptureClient(HWND wnd) {
    screentest::Screen s;
    RECT client;
    ::GetClientRect(wnd, &client);
    const int w = client.right, h = client.bottom;
    HDC dc = ::GetDC(wnd);
    HDC memory = ::CreateCompatibleDC(dc);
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
        if (::BitBlt(memory, 0, 0, w, h, dc, 0, 0, SRCCOPY)) {
            ::GdiFlush();
            const uint32_t* p = static_cast<const uint32_t*>(bits);
            s.width = w;
            s.height = h;
            s.pixels.assign(p, p + static_cast<size_t>(w) * h);
            for (auto& px : s.pixels) px &= 0xFFFFFF;
        }
        ::SelectObject(memory, old);
        ::DeleteObject(bitmap);
    }
    ::DeleteDC(memory);
    ::ReleaseDC(wnd, dc);
    return s;
}

struct DrawRecord {
    int row;
    uint32_t algorithm;
    int step;
    RECT window;
};

// The system's time for the pauses and timers, with a tick count that the test moves on when it
// wants a row to be over, and a hook that runs the first time the thread that armed it reads the
// tick count (the worker, while a drawing step it watches draws).
class MovedClock : public TestClock {
public:
    uint32_t Now() override {
        if (armed_.load() != 0 && armed_.load() == ::GetCurrentThreadId()) {
            armed_ = 0;
            ++hookRuns;
            if (hook_) hook_();
        }
        return Raw();
    }
    void Sleep(uint32_t ms) override { ::Sleep(ms); }
    // From now on the tick count reads later than tick.
    void MovePast(uint32_t tick) {
        const uint32_t now = Raw();
        if (!TickPast(now, tick)) moved_ += tick - now + 1;
    }
    // Runs hook at the next reading on this thread (once).
    void Arm(std::function<void()> hook) {
        hook_ = std::move(hook);
        armed_ = ::GetCurrentThreadId();
    }
    void Disarm() { armed_ = 0; }
    std::atomic<int> hookRuns{0};

private:
    uint32_t Raw() const { return ::GetTickCount() + moved_.load(); }
    std::atomic<uint32_t> moved_{0};
    std::atomic<DWORD> armed_{0};
    std::function<void()> hook_;
};

// The test on a fast clock, on top of other windows, with its drawing steps recorded (on the
// worker) and Shift presses counted instead of sent.
class WatchedVideo : public videoTest {
public:
    screentest::FastClock fast{20};
    std::mutex lock;
    std::vector<DrawRecord> draws;
    std::atomic<int> shifts{0};
    // On the worker before and after each drawing step.
    std::function<void(WatchedVideo&, const DrawRecord&)> beforeDraw;
    std::function<void(WatchedVideo&, const DrawRecord&)> afterDraw;
    // Posted to the window as soon as it is up.
    std::vector<std::pair<UINT, WPARAM>> atStart;
    int cursorHiddenSeen = 0;

    WatchedVideo() {
        m_clock = &fast;
        m_patterns = kQuickProgramme;
        m_pressShift = [this] { ++shifts; };
    }
    std::vector<DrawRecord> Draws() {
        std::lock_guard<std::mutex> hold(lock);
        return draws;
    }

protected:
    BOOL OnInitDialog() override {
        BOOL r = videoTest::OnInitDialog();
        ::SetWindowPos(m_hWnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        for (const auto& m : atStart) ::PostMessageW(m_hWnd, m.first, m.second, 0);
        ::SetTimer(m_hWnd, kWatchdogTimer, 90000, nullptr);
        ::SetTimer(m_hWnd, kCursorTimer, 20, nullptr);
        return r;
    }
    void Draw(uint32_t algorithm, int step) override {
        if (beforeDraw) beforeDraw(*this, DrawRecord{m_shared.row.load(), algorithm, step, {}});
        videoTest::Draw(algorithm, step);
        DrawRecord d{m_shared.row.load(), algorithm, step, {}};
        ::GetWindowRect(m_hWnd, &d.window);
        {
            std::lock_guard<std::mutex> hold(lock);
            draws.push_back(d);
        }
        if (afterDraw) afterDraw(*this, d);
    }
    void OnTimer(UINT_PTR id) {
        if (id == kWatchdogTimer) {
            EndDialog(-7);
        } else if (id == kCursorTimer) {
            // The cursor's display count on the window's thread.
            if (!m_closedForTest) {
                const int count = ::ShowCursor(TRUE);
                ::ShowCursor(FALSE);
                if (count <= 0) cursorHiddenSeen = 1;
            }
        } else {
            videoTest::OnTimer(id);
        }
    }
    LRESULT OnFinishedForTest(WPARAM wp, LPARAM lp) {
        m_closedForTest = true;
        ::KillTimer(m_hWnd, kCursorTimer);
        return videoTest::OnTestFinished(wp, lp);
    }
    bool m_closedForTest = false;
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(WatchedVideo, videoTest)
    ON_WM_TIMER()
    ON_MESSAGE(WM_TEST_FINISHED, OnFinishedForTest)
END_MESSAGE_MAP()

std::vector<std::wstring> Lines(const CStringArray& log) {
    std::vector<std::wstring> lines;
    for (int i = 0; i < log.GetSize(); ++i) lines.push_back(log[i].GetString());
    return lines;
}

std::vector<std::wstring> ExpectedLog(int lastRow) {
    std::vector<std::wstring> lines = {L"Start Video test"};
    for (int row = 0; row <= lastRow; ++row) lines.push_back(L"  Start algorithm :" + std::to_wstring(row));
    lines.push_back(L"  Close patterns");
    lines.push_back(L"  Finish Video test");
    return lines;
}

// The lines of algorithms 6 and 7 after a step of a row that started black: each step drew one
// colour across every row y with y % stride == step % 2; the rows that no step reached are black.
std::string CheckLines(const screentest::Screen& s, int step, int stride) {
    for (int y = 0; y < s.height; ++y) {
        bool drawn = false;
        for (int k = 1; k <= step; ++k) drawn = drawn || y % stride == (k & 1);
        for (int x = 0; x < s.width; ++x) {
            if (!drawn && s.At(x, y) != 0) return "row " + std::to_string(y) + " not black";
            if (drawn && s.At(x, y) != s.At(0, y)) return "row " + std::to_string(y) + " not one colour";
        }
    }
    return std::string();
}

int CursorCount() {
    const int count = ::ShowCursor(TRUE) - 1;
    ::ShowCursor(FALSE);
    return count;
}

// No input: every row in order, the first three in the half-size window and the rest over the
// whole screen, the step counter from 1 in each row, a Shift press after each step and one at the
// end, the cursor hidden meanwhile and shown again; the result is 0.
TEST(VideoTest, UnbrokenRunGoesThroughTheProgramme) {
    const int cursorBefore = CursorCount();
    CStringArray log;
    WatchedVideo dlg;
    dlg.m_pRunLog = &log;
    EXPECT_EQ(0, dlg.DoModal());
    EXPECT_EQ(ExpectedLog(8), Lines(log));

    const std::vector<DrawRecord> draws = dlg.Draws();
    const int w = ::GetSystemMetrics(SM_CXSCREEN), h = ::GetSystemMetrics(SM_CYSCREEN);
    const CRect half(w / 8, h / 8, w / 8 + w / 2, h / 8 + h / 2);
    const CRect full(screentest::VirtualScreen());
    int row = -1, expectedStep = 0;
    for (const DrawRecord& d : draws) {
        ASSERT_GE(d.row, row);
        if (d.row != row) {
            row = d.row;
            expectedStep = 1;
        }
        EXPECT_EQ(kQuickProgramme[row].algorithm, d.algorithm) << row;
        EXPECT_EQ(expectedStep++, d.step) << row;
        EXPECT_EQ(row < 3 ? half : full, CRect(d.window)) << row;
    }
    EXPECT_EQ(8, row);
    EXPECT_EQ(static_cast<int>(draws.size()) + 1, dlg.shifts.load());
    EXPECT_EQ(1, dlg.cursorHiddenSeen);
    EXPECT_EQ(cursorBefore, CursorCount());
}

// Enter, Esc, Q and closing the window break the test: the row that runs goes on to its end
// without a later row, and the result is 3.
TEST(VideoTest, EachKeyBreaks) {
    const struct {
        const char* what;
        UINT message;
        WPARAM key;
        int atRow;  // -1: as soon as the window is up, before the first row
    } cases[] = {
        {"enter at once", WM_KEYDOWN, VK_RETURN, -1}, {"esc at once", WM_KEYDOWN, VK_ESCAPE, -1},
        {"q at once", WM_KEYDOWN, 'Q', -1},           {"enter in row 1", WM_KEYDOWN, VK_RETURN, 1},
        {"esc in row 4", WM_KEYDOWN, VK_ESCAPE, 4},    {"q in row 7", WM_KEYDOWN, 'Q', 7},
        {"closed in row 3", WM_SYSCOMMAND, SC_CLOSE, 3},
    };
    for (const auto& c : cases) {
        CStringArray log;
        WatchedVideo dlg;
        dlg.m_pRunLog = &log;
        if (c.atRow < 0) {
            dlg.atStart.emplace_back(c.message, c.key);
        } else {
            dlg.afterDraw = [&c](WatchedVideo& v, const DrawRecord& d) {
                if (d.row != c.atRow || d.step != 1) return;
                ::PostMessageW(v.m_hWnd, c.message, c.key, 0);
                // The worker goes on once the window has taken the key, so that the row cannot
                // run out before it.
                const DWORD start = ::GetTickCount();
                while (!v.m_shared.abort.load() && ::GetTickCount() - start < 10000) ::Sleep(1);
            };
        }
        EXPECT_EQ(3, dlg.DoModal()) << c.what;
        EXPECT_EQ(ExpectedLog(c.atRow < 0 ? 0 : c.atRow), Lines(log)) << c.what;
        const std::vector<DrawRecord> draws = dlg.Draws();
        // A break before the first row: the row still runs its time, but nothing is drawn.
        if (c.atRow < 0) {
            EXPECT_TRUE(draws.empty()) << c.what;
        }
        for (const DrawRecord& d : draws) EXPECT_LE(d.row, c.atRow) << c.what;
    }
}

// The rows end by the window's row timer even when no deadline ever passes (a tick count that
// stands still): the timers run on the window's own thread, at the worker's request.
TEST(VideoTest, RowTimersRunOnTheWindowsThread) {
    screentest::FrozenTickClock frozen(20);
    CStringArray log;
    WatchedVideo dlg;
    dlg.m_clock = &frozen;
    dlg.m_pRunLog = &log;
    EXPECT_EQ(0, dlg.DoModal());
    EXPECT_EQ(ExpectedLog(8), Lines(log));
}

// What each algorithm leaves in the window, read from its device context right after each of a
// row's first two steps (both parities of the lines). The row has all the time it needs: the test
// ends it after the second step by moving the clock past its deadline.
TEST(VideoTest, WhatTheAlgorithmsDraw) {
    using screentest::Screen;
    const struct {
        const char* what;
        uint32_t algorithm, fullScreen;
        std::function<std::string(const Screen&, int step)> check;
    } cases[] = {
        {"8: black", 8, 1,
         [](const Screen& s, int) {
             for (uint32_t p : s.pixels)
                 if (p != 0) return std::string("a pixel not black");
             return std::string();
         }},
        {"3: the grey ramp ends white", 3, 1,
         [](const Screen& s, int) {
             for (uint32_t p : s.pixels)
                 if (p != 0xFFFFFF) return std::string("a pixel not white");
             return std::string();
         }},
        {"4: white specks on black", 4, 0,
         [](const Screen& s, int) {
             int white = 0;
             for (uint32_t p : s.pixels) {
                 if (p == 0xFFFFFF) ++white;
                 else if (p != 0) return std::string("a pixel neither black nor white");
             }
             return white > 0 ? std::string() : std::string("no speck");
         }},
        {"6: a line of one colour on every second row", 6, 1,
         [](const Screen& s, int step) { return CheckLines(s, step, 2); }},
        {"7: a line on every fourth row", 7, 0, [](const Screen& s, int step) { return CheckLines(s, step, 4); }},
    };
    for (const auto& c : cases) {
        const VIDEO_PATTERN programme[] = {{c.algorithm, c.fullScreen, kLongRowMs}, {kVideoProgrammeEnd, 0, 0}};
        MovedClock clock;
        WatchedVideo dlg;
        dlg.m_clock = &clock;
        dlg.m_patterns = programme;
        std::vector<std::string> failures;
        int checked = 0;
        dlg.afterDraw = [&](WatchedVideo& v, const DrawRecord& d) {
            ++checked;
            const std::string failure = c.check(CaptureClient(v.m_hWnd), d.step);
            if (!failure.empty()) failures.push_back("step " + std::to_string(d.step) + ": " + failure);
            if (d.step == 2) clock.MovePast(v.m_shared.deadline.load());
        };
        EXPECT_EQ(0, dlg.DoModal()) << c.what;
        EXPECT_EQ(2, checked) << c.what;
        EXPECT_TRUE(failures.empty()) << c.what << ": " << (failures.empty() ? "" : failures[0]);
    }
}

// Each run draws its own random picture: the worker seeds its numbers itself.
TEST(VideoTest, EveryRunDrawsAnotherPicture) {
    std::vector<std::vector<uint32_t>> pictures;
    for (int run = 0; run < 2; ++run) {
        const VIDEO_PATTERN programme[] = {{1, 0, kLongRowMs}, {kVideoProgrammeEnd, 0, 0}};
        MovedClock clock;
        WatchedVideo dlg;
        dlg.m_clock = &clock;
        dlg.m_patterns = programme;
        std::vector<uint32_t> picture;
        dlg.afterDraw = [&](WatchedVideo& v, const DrawRecord& d) {
            if (d.step != 1) return;
            picture = CaptureClient(v.m_hWnd).pixels;
            clock.MovePast(v.m_shared.deadline.load());
        };
        EXPECT_EQ(0, dlg.DoModal());
        ASSERT_FALSE(picture.empty());
        int ink = 0;
        for (uint32_t p : picture) ink += p != 0;
        EXPECT_GT(ink, static_cast<int>(picture.size()) / 2);  // a thousand rectangles and ellipses
        pictures.push_back(picture);
    }
    // Most of the picture differs (a few pixels may differ between two drawings of the same one).
    ASSERT_EQ(pictures[0].size(), pictures[1].size());
    size_t differing = 0;
    for (size_t i = 0; i < pictures[0].size(); ++i) differing += pictures[0][i] != pictures[1][i];
    EXPECT_GT(differing, pictures[0].size() / 4);
}

// How much of a step's drawing the window shows, counted in what its algorithm draws: pixels,
// shapes' colours, text pixels, the grey ramp's level, specks' pixels, lines. A step that stops at
// once leaves at most `most` of them; a whole step leaves far more (393215 random pixels, a
// thousand shapes, ten thousand texts, the ramp up to white, thousands of specks, a line on every
// second or fourth row).
struct StepMeasure {
    const char* unit;
    std::function<int(const screentest::Screen&)> count;
    int most;
};

int Ink(const screentest::Screen& s) {
    int ink = 0;
    for (uint32_t p : s.pixels) ink += p != 0;
    return ink;
}

StepMeasure MeasureOf(uint32_t algorithm) {
    using screentest::Screen;
    switch (algorithm) {
        case 0:
            return {"pixels", Ink, 4};
        case 1:
            return {"colours of shapes",
                    [](const Screen& s) {
                        std::set<uint32_t> colours;
                        for (uint32_t p : s.pixels)
                            if (p != 0) colours.insert(p);
                        return static_cast<int>(colours.size());
                    },
                    6};
        case 2:
            // One text line of the window's font covers a few thousand pixels at most.
            return {"text pixels", Ink, 6000};
        case 3:
            return {"grey level",
                    [](const Screen& s) {
                        uint32_t level = 0;
                        for (uint32_t p : s.pixels) level = std::max(level, p & 0xFF);
                        return static_cast<int>(level);
                    },
                    2};
        case 4:
        case 5:
            return {"speck pixels",
                    [](const Screen& s) {
                        int white = 0;
                        for (uint32_t p : s.pixels) white += p == 0xFFFFFF;
                        return white;
                    },
                    16};
        default:
            return {"lines",
                    [](const Screen& s) {
                        int lines = 0;
                        for (int y = 0; y < s.height; ++y) {
                            bool ink = false;
                            for (int x = 0; x < s.width && !ink; ++x) ink = s.At(x, y) != 0;
                            lines += ink;
                        }
                        return lines;
                    },
                    2};
    }
}

std::string RowName(int row) { return "row " + std::to_string(row) + " (algorithm " +
                                      std::to_string(kVideoProgramme[row].algorithm) + ")"; }

// A break stops the drawing of the step that runs. For each row of the real programme (from row 0,
// whose step draws 393215 random pixels; a later row is run as the programme from that row on), the
// key (Esc, Enter, Q in turn) comes through the window's own key handling the first time the row's
// first step looks at the time while it draws (as it must, to keep to the row's deadline); the
// test lets the step go on once the window has taken the key. The step then draws next to nothing,
// no other step follows, and the dialog ends with 3 when the row's time is up (the test moves the
// clock past it). A step that never looks at the time draws to its end and fails the test.
TEST(VideoSteps, ABreakStopsTheStepThatDraws) {
    const WPARAM keys[] = {VK_ESCAPE, VK_RETURN, 'Q'};
    for (int row = 0; kVideoProgramme[row].algorithm != kVideoProgrammeEnd; ++row) {
        const WPARAM key = keys[row % 3];
        const StepMeasure measure = MeasureOf(kVideoProgramme[row].algorithm);
        CStringArray log;
        MovedClock clock;
        WatchedVideo dlg;
        dlg.m_clock = &clock;
        dlg.m_pRunLog = &log;
        dlg.m_patterns = kVideoProgramme + row;
        int drawn = -1;
        dlg.beforeDraw = [&](WatchedVideo& v, const DrawRecord& d) {
            if (d.step != 1) return;
            clock.Arm([&v, key] {
                ::PostMessageW(v.m_hWnd, WM_KEYDOWN, key, 0);
                const DWORD start = ::GetTickCount();
                while (!v.m_shared.abort.load() && ::GetTickCount() - start < 60000) ::Sleep(1);
            });
        };
        dlg.afterDraw = [&](WatchedVideo& v, const DrawRecord& d) {
            if (d.step != 1) return;
            clock.Disarm();
            drawn = measure.count(CaptureClient(v.m_hWnd));
            // A step that never looked at the time has not seen the key either: the key now, so
            // that the run still ends after this row.
            if (clock.hookRuns.load() == 0) ::PostMessageW(v.m_hWnd, WM_KEYDOWN, key, 0);
            clock.MovePast(v.m_shared.deadline.load());
        };
        EXPECT_EQ(3, dlg.DoModal()) << RowName(row);
        EXPECT_EQ(ExpectedLog(0), Lines(log)) << RowName(row);
        EXPECT_EQ(1u, dlg.Draws().size()) << RowName(row);
        EXPECT_LE(drawn, measure.most) << RowName(row) << ": " << measure.unit << " drawn after the key";
        EXPECT_GE(drawn, 0) << RowName(row);
    }
}

// No step outlasts its row: for each row of the real programme the time runs out the first time
// the row's first step looks at it while it draws. The step then draws next to nothing, the next
// row follows at once, and the whole programme ends with 0.
TEST(VideoSteps, NoStepOutlastsItsRow) {
    CStringArray log;
    MovedClock clock;
    WatchedVideo dlg;
    dlg.m_clock = &clock;
    dlg.m_pRunLog = &log;
    dlg.m_patterns = kVideoProgramme;
    std::vector<int> drawn;
    dlg.beforeDraw = [&](WatchedVideo& v, const DrawRecord& d) {
        if (d.step != 1) return;
        clock.Arm([&v, &clock] { clock.MovePast(v.m_shared.deadline.load()); });
    };
    dlg.afterDraw = [&](WatchedVideo& v, const DrawRecord& d) {
        if (d.step != 1) return;
        clock.Disarm();
        drawn.push_back(MeasureOf(d.algorithm).count(CaptureClient(v.m_hWnd)));
        // A step that never looked at the time: the row ends now all the same.
        clock.MovePast(v.m_shared.deadline.load());
    };
    EXPECT_EQ(0, dlg.DoModal());
    EXPECT_EQ(ExpectedLog(8), Lines(log));
    ASSERT_EQ(9u, drawn.size());
    for (int row = 0; row < 9; ++row) {
        const StepMeasure measure = MeasureOf(kVideoProgramme[row].algorithm);
        EXPECT_LE(drawn[static_cast<size_t>(row)], measure.most) << RowName(row) << ": " << measure.unit
                                                                 << " drawn after the row's end";
    }
    // One step a row.
    const std::vector<DrawRecord> draws = dlg.Draws();
    ASSERT_EQ(9u, draws.size());
    for (int row = 0; row < 9; ++row) EXPECT_EQ(row, draws[static_cast<size_t>(row)].row);
}

}  // namespace
