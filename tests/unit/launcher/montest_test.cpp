// The monitor colour test's window: the whole screen in each colour and pattern as the display
// shows it, its keys and clicks, and the help text that comes back and moves.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "hwtests/montest.h"
#include "res_monitor.h"
#include "screen_test_util.h"

namespace {

using screentest::CaptureScreen;
using screentest::Mismatches;
using screentest::VirtualScreen;

const UINT_PTR kDriveTimer = 60;
const UINT_PTR kWatchdogTimer = 61;
const uint32_t kRed = 0x0000FF, kGreen = 0x00FF00, kBlue = 0xFF0000, kBlack = 0x000000, kGrey = 0x808080,
               kWhite = 0xFFFFFF;

struct Input {
    UINT message;
    WPARAM wParam;
};
const Input kSpace{WM_KEYDOWN, VK_SPACE}, kEnter{WM_KEYDOWN, VK_RETURN}, kEsc{WM_KEYDOWN, VK_ESCAPE},
    kRight{WM_KEYDOWN, VK_RIGHT}, kLeft{WM_KEYDOWN, VK_LEFT}, kUp{WM_KEYDOWN, VK_UP}, kDown{WM_KEYDOWN, VK_DOWN},
    kClick{WM_LBUTTONDOWN, MK_LBUTTON}, kDoubleClick{WM_LBUTTONDBLCLK, MK_LBUTTON};
Input Key(char c) { return Input{WM_KEYDOWN, static_cast<WPARAM>(c)}; }

// The picture the screen should show, then the input that moves on.
struct ScreenStep {
    const char* what;
    std::function<uint32_t(int, int)> expected;  // COLORREF at a screen position
    std::vector<Input> then;
};

std::function<uint32_t(int, int)> Plain(uint32_t colour) {
    return [colour](int, int) { return colour; };
}

// Runs the test on top of every other window (tests of other programs share the display) and
// walks through its steps: each waits until the whole screen shows its picture, then posts its
// input. A step that never shows its picture ends the test.
class ScreenDrivenMonitor : public MonTest {
public:
    std::vector<ScreenStep> steps;
    size_t reached = 0;
    std::string failure;
    screentest::StillTimersClock stillTimers;

    ScreenDrivenMonitor() { m_clock = &stillTimers; }

protected:
    BOOL OnInitDialog() override {
        BOOL r = MonTest::OnInitDialog();
        ::SetWindowPos(m_hWnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        ::SetTimer(m_hWnd, kDriveTimer, 30, nullptr);
        ::SetTimer(m_hWnd, kWatchdogTimer, 120000, nullptr);
        m_stepStart = ::GetTickCount();
        return r;
    }
    void OnTimer(UINT_PTR id) {
        if (id == kWatchdogTimer) {
            failure = "watchdog";
            EndDialog(-7);
        } else if (id == kDriveTimer) {
            Drive();
        } else {
            MonTest::OnTimer(id);
        }
    }
    void Drive() {
        if (reached >= steps.size()) return;
        const ScreenStep& step = steps[reached];
        std::string where;
        const int wrong = Mismatches(CaptureScreen(VirtualScreen()), step.expected, &where);
        if (wrong != 0) {
            if (::GetTickCount() - m_stepStart > 60000) {
                failure = std::string(step.what) + ": " + std::to_string(wrong) + " pixels wrong, first " + where;
                EndDialog(-7);
            }
            return;
        }
        ++reached;
        m_stepStart = ::GetTickCount();
        for (const Input& in : step.then) {
            ::PostMessageW(m_hWnd, in.message, in.wParam, MAKELPARAM(300, 200));
            if (in.message == WM_LBUTTONDOWN || in.message == WM_LBUTTONDBLCLK)
                ::PostMessageW(m_hWnd, WM_LBUTTONUP, 0, MAKELPARAM(300, 200));
        }
    }
    DWORD m_stepStart = 0;
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(ScreenDrivenMonitor, MonTest)
    ON_WM_TIMER()
END_MESSAGE_MAP()

std::vector<std::wstring> Lines(const CStringArray& log) {
    std::vector<std::wstring> lines;
    for (int i = 0; i < log.GetSize(); ++i) lines.push_back(log[i].GetString());
    return lines;
}

// The six colours fill the whole screen, edge to edge; click, Space and Enter step, the arrows
// browse, and the step after white ends the test.
TEST(MonitorTest, EachColourCoversTheWholeScreen) {
    CStringArray log;
    ScreenDrivenMonitor dlg;
    dlg.m_pRunLog = &log;
    dlg.steps = {
        {"red", Plain(kRed), {kSpace}},
        {"green", Plain(kGreen), {kEnter}},
        {"blue", Plain(kBlue), {kClick}},
        {"black", Plain(kBlack), {kRight}},
        {"grey", Plain(kGrey), {kLeft}},
        {"black again", Plain(kBlack), {kDoubleClick}},
        {"grey again", Plain(kGrey), {kSpace}},
        {"white", Plain(kWhite), {kRight}},
        {"red after white", Plain(kRed), {kLeft}},
        {"white again", Plain(kWhite), {kClick}},
    };
    EXPECT_EQ(0, dlg.DoModal()) << dlg.failure;
    EXPECT_EQ(dlg.steps.size(), dlg.reached) << dlg.failure;
    const RECT screen = VirtualScreen();
    EXPECT_EQ(CRect(screen), CRect(dlg.m_virtualX, dlg.m_virtualY, dlg.m_virtualX + dlg.m_virtualWidth,
                                   dlg.m_virtualY + dlg.m_virtualHeight));
    EXPECT_EQ((std::vector<std::wstring>{L"Start Monitor Test", L"  Color 1 pattern 0", L"  Color 2 pattern 0",
                                         L"  Color 3 pattern 0", L"  Color 4 pattern 0", L"  Color 3 pattern 0",
                                         L"  Color 4 pattern 0", L"  Color 5 pattern 0", L"  Color 0 pattern 0",
                                         L"  Color 5 pattern 0", L"  Finish Monitor test"}),
              Lines(log));
}

// The patterns over the screen, aligned to its top left corner: the keys 1 to 6 choose stripes
// or the plain colour, up and down browse 0 to 7; Esc ends.
TEST(MonitorTest, PatternsOverTheScreen) {
    const uint32_t rgb[3] = {kRed, kGreen, kBlue};
    const uint32_t rbg[3] = {kRed, kBlue, kGreen};
    ScreenDrivenMonitor dlg;
    dlg.steps = {
        {"red", Plain(kRed), {kRight, kRight, kRight, kRight, Key('1')}},
        {"key 1: columns red, green, blue", [&](int x, int) { return rgb[x % 3]; }, {Key('4')}},
        {"key 4: rows red, blue, green", [&](int, int y) { return rbg[y % 3]; }, {Key('2')}},
        {"key 2: columns red, blue, green", [&](int x, int) { return rbg[x % 3]; }, {kUp}},
        // 9 + 1 wraps to 2: black rows 0, 2, 4, 6 of each cell.
        {"up from 9: pattern 2", [](int, int y) { return y % 2 == 0 ? kBlack : kGrey; }, {kUp, kUp, kUp}},
        {"pattern 5", [](int, int y) { return (y & 2) == 0 ? kBlack : kGrey; }, {kDown, kDown, kDown, kDown}},
        {"pattern 1", [](int x, int y) { return (x + y) % 2 == 0 ? kBlack : kGrey; }, {kDown, kDown}},
        {"pattern 7", [](int x, int y) { return x % 8 == y % 8 || x % 8 == 7 - y % 8 ? kBlack : kGrey; },
         {kSpace}},
        {"white under pattern 7", [](int x, int y) { return x % 8 == y % 8 || x % 8 == 7 - y % 8 ? kBlack : kWhite; },
         {Key('5')}},
        {"key 5: plain white", Plain(kWhite), {kEsc}},
    };
    EXPECT_EQ(0, dlg.DoModal()) << dlg.failure;
    EXPECT_EQ(dlg.steps.size(), dlg.reached) << dlg.failure;
}

// Watches the help without looking at the screen: when it shows and where it goes.
class HelpWatchedMonitor : public MonTest {
public:
    screentest::FastClock fast{20};  // help after 25 ms, moves every 100 ms, back 250 ms after input
    std::vector<std::pair<int, int>> offsets;
    int shownAtStart = -1;
    DWORD inputAt = 0, backAfter = 0;
    int stage = 0;
    bool stayedHidden = false;
    std::string failure;

    HelpWatchedMonitor() { m_clock = &fast; }

protected:
    BOOL OnInitDialog() override {
        BOOL r = MonTest::OnInitDialog();
        shownAtStart = m_helpVisible;
        ::SetTimer(m_hWnd, kDriveTimer, 5, nullptr);
        ::SetTimer(m_hWnd, kWatchdogTimer, 120000, nullptr);
        return r;
    }
    void OnTimer(UINT_PTR id) {
        if (id == kWatchdogTimer) {
            failure = "watchdog at stage " + std::to_string(stage);
            EndDialog(-7);
            return;
        }
        if (id != kDriveTimer) {
            MonTest::OnTimer(id);
            return;
        }
        if (offsets.empty() || offsets.back() != std::make_pair(m_helpX, m_helpY)) offsets.emplace_back(m_helpX, m_helpY);
        switch (stage) {
            case 0:  // shown soon after the start; then three moves
                if (m_helpVisible && offsets.size() >= 4) {
                    // Counted from before the input: a late look at the hidden help does not
                    // shorten the time it stayed away.
                    inputAt = ::GetTickCount();
                    PostMessage(WM_KEYDOWN, VK_SPACE, 0);
                    stage = 1;
                }
                break;
            case 1:
                if (!m_helpVisible) stage = 2;
                break;
            case 2:  // back 5 s (of the clock) after the input
                if (m_helpVisible) {
                    backAfter = ::GetTickCount() - inputAt;
                    PostMessage(WM_KEYDOWN, '3', 0);
                    offsets.clear();
                    stage = 3;
                }
                break;
            case 3:  // key 3 hides it and does not bring it back: still hidden after 8 moves (800 ms)
                if (m_helpVisible && offsets.size() > 1) {
                    failure = "the help came back after key 3";
                    EndDialog(-7);
                } else if (offsets.size() >= 9) {
                    stayedHidden = !m_helpVisible;
                    PostMessage(WM_KEYDOWN, VK_ESCAPE, 0);
                    stage = 4;
                }
                break;
            default:
                break;
        }
    }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(HelpWatchedMonitor, MonTest)
    ON_WM_TIMER()
END_MESSAGE_MAP()

TEST(MonitorTest, HelpComesBackAndMoves) {
    HelpWatchedMonitor dlg;
    EXPECT_EQ(0, dlg.DoModal()) << dlg.failure;
    EXPECT_EQ(4, dlg.stage) << dlg.failure;
    EXPECT_EQ(0, dlg.shownAtStart);
    EXPECT_GE(dlg.backAfter, 5000u / 20 - 20);
    EXPECT_TRUE(dlg.stayedHidden);
    for (const auto& o : dlg.offsets) {
        EXPECT_GE(o.first, -250);
        EXPECT_LE(o.first, 249);
        EXPECT_GE(o.second, -250);
        EXPECT_LE(o.second, 249);
    }
}

// The help's three lines drawn from the primary screen's middle moved by the offsets down.
testing::AssertionResult HelpDrawn(const RECT& ink, int x, int y) {
    const int middle = ::GetSystemMetrics(SM_CYSCREEN) / 2 + y;
    if (ink.top < middle && ink.bottom > middle + 20) return testing::AssertionSuccess();
    return testing::AssertionFailure() << "no three lines from the middle down (ink " << ink.left << "," << ink.top << " to "
                                       << ink.right << "," << ink.bottom << " at offsets " << x << "," << y << ")";
}

// Where the help's lines stand once drawn at the offsets: centred on the primary screen's middle
// moved by them, three lines from that middle down (the first centred on it, each next one 20 px
// lower), never in the outer 80 pixels of the screen.
testing::AssertionResult HelpPlaced(const RECT& ink, int x, int y) {
    const int w = ::GetSystemMetrics(SM_CXSCREEN), h = ::GetSystemMetrics(SM_CYSCREEN);
    const int centreX = (ink.left + ink.right) / 2, middle = h / 2 + y;
    testing::AssertionResult placed = testing::AssertionSuccess();
    if (std::abs(w / 2 + x - centreX) > 4) placed = testing::AssertionFailure() << "centred at " << centreX;
    else if (ink.top >= middle || ink.bottom <= middle + 20 || ink.bottom >= middle + 60)
        placed = testing::AssertionFailure() << "not three lines from the middle down";
    else if (ink.left < 80 || ink.right > w - 80 || ink.top < 80 || ink.bottom > h - 20)
        placed = testing::AssertionFailure() << "at the screen's edge";
    if (!placed) placed << " (ink " << ink.left << "," << ink.top << " to " << ink.right << "," << ink.bottom << " at offsets "
                        << x << "," << y << ")";
    return placed;
}

// Shows the help at chosen offsets and waits until its text is drawn as `drawn` says (the first
// looks may come before the help's paint); ends the dialog with 0 then.
class HelpPictureMonitor : public MonTest {
public:
    screentest::StillTimersClock stillTimers;
    testing::AssertionResult (*drawn)(const RECT&, int, int) = HelpPlaced;
    int helpX = 0, helpY = 0;
    RECT ink{};
    int inkPixels = 0;
    int shown = 0;
    std::wstring help1, help2;

    HelpPictureMonitor() { m_clock = &stillTimers; }

protected:
    BOOL OnInitDialog() override {
        BOOL r = MonTest::OnInitDialog();
        ::SetWindowPos(m_hWnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        help1 = m_help1.GetString();
        help2 = m_help2.GetString();
        m_helpX = helpX;
        m_helpY = helpY;
        m_helpVisible = 1;
        ::SetTimer(m_hWnd, kDriveTimer, 50, nullptr);
        ::SetTimer(m_hWnd, kWatchdogTimer, 120000, nullptr);
        return r;
    }
    void OnTimer(UINT_PTR id) {
        if (id == kWatchdogTimer) {
            EndDialog(-7);
            return;
        }
        if (id != kDriveTimer) return MonTest::OnTimer(id);
        screentest::Screen s = CaptureScreen(VirtualScreen());
        RECT box{s.width, s.height, -1, -1};
        int count = 0;
        for (int y = 0; y < s.height; ++y)
            for (int x = 0; x < s.width; ++x)
                if (s.At(x, y) != 0xFF0000) {
                    ++count;
                    box.left = std::min<LONG>(box.left, x);
                    box.top = std::min<LONG>(box.top, y);
                    box.right = std::max<LONG>(box.right, x + 1);
                    box.bottom = std::max<LONG>(box.bottom, y + 1);
                }
        ink = box;
        inkPixels = count;
        if (count > 0 && drawn(box, helpX, helpY)) {
            ++shown;
            EndDialog(0);
        }
    }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(HelpPictureMonitor, MonTest)
    ON_WM_TIMER()
END_MESSAGE_MAP()

// The help's lines are centred in the primary screen moved by the offsets: the text's box moves
// with them and stays in the middle band of the screen, clear of its edges.
TEST(MonitorTest, HelpTextIsCentredAtItsOffsets) {
    const struct {
        int x, y;
    } offsets[] = {{0, 0}, {-250, -250}, {249, 249}, {-250, 249}};
    for (const auto& o : offsets) {
        HelpPictureMonitor dlg;
        dlg.helpX = o.x;
        dlg.helpY = o.y;
        EXPECT_EQ(0, dlg.DoModal()) << HelpPlaced(dlg.ink, o.x, o.y).message();
        EXPECT_EQ(1, dlg.shown);
    }
}

// Runs in English and, through its own test entry, under LC_ALL=ja_JP.UTF-8.
TEST(MonitorTest, LanguageOfTheHelp) {
    HelpPictureMonitor dlg;
    dlg.drawn = HelpDrawn;
    ASSERT_EQ(0, dlg.DoModal()) << HelpDrawn(dlg.ink, 0, 0).message();
    const bool japanese = ::GetUserDefaultLCID() == 1041;
    EXPECT_EQ(japanese ? L"クリックで色が変わります。" : L"Click screen to change the color", dlg.help1);
    EXPECT_EQ(japanese ? L"←→ 色切り替え  ↑↓パターン切り替え" : L"←→ Color  ↑↓Pattern", dlg.help2);
}

}  // namespace
