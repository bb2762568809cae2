// The memory tester's window on the fake memory, with a clock of the test's own: switches, runs
// and their results, the hand-back block, the close delay, the set-up failure with and without
// somebody to answer, closing during a run, keys, the slider and the progress bar.
#include <gtest/gtest.h>

#include <cstdlib>

#include <atomic>
#include <functional>
#include <string>
#include <vector>

#include "cellwatchdlg.h"
#include "fake_memory.h"
#include "fw/handle.h"
#include "testkit/captions.h"
#include "testkit/smbios_fixture.h"

namespace {

const uint64_t MB = FakeMemory::MB;
const UINT_PTR kStepTimer = 90;
const UINT_PTR kWatchdog = 91;
const INT_PTR kWatchdogResult = -7;

// The result block as the launcher makes it: 17 bytes, "QZ" in bytes 0 and 1.
class ResultBlock {
public:
    ResultBlock() {
        static int counter = 0;
        name.Format(L"QZ_CELLWATCH_UNIT_%lu_%d", ::GetCurrentProcessId(), ++counter);
        mapping_.Reset(::CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 17, name));
        fw::MappedView view(mapping_.Get(), FILE_MAP_WRITE, 17);
        if (view) {
            memset(view.Bytes(), 0, 17);
            view.Bytes()[0] = 'Q';
            view.Bytes()[1] = 'Z';
        }
    }
    std::vector<uint8_t> Bytes() const {
        fw::MappedView view(mapping_.Get(), FILE_MAP_READ, 17);
        return view ? std::vector<uint8_t>(view.Bytes(), view.Bytes() + 17) : std::vector<uint8_t>();
    }
    uint8_t At(int i) const { return Bytes().at(static_cast<size_t>(i)); }
    CString name;

private:
    fw::Handle mapping_;
};

// A clock at which every pass takes stepMs.
struct SteppingClock {
    std::atomic<uint64_t> now{5000000};
    std::atomic<uint64_t> stepMs{61000};  // one pass is a whole quick run, three are a full one
};

// The window with the machine's answers of the test's own, and a script of steps that a timer
// works through once the window is up: each step returns true when it is done.
class TestWindow : public CCellwatchDlg {
public:
    TestWindow(FakeMemory& memory, const CString& arguments) : CCellwatchDlg(memory, L"Cellwatch.exe " + arguments) {
        m_run.m_pauseMs = 0;
        m_run.m_clock = [this] { return clock.now.fetch_add(clock.stepMs.load()); };
    }
    using Step = std::function<bool(TestWindow&)>;
    std::vector<Step> steps;
    SteppingClock clock;

    int paging = 0;
    int installedMB = 0;
    std::vector<uint8_t> smbios;
    bool wow64 = false;

    // What the window looked like right after it opened.
    CString labelAtStart, statusAtStart;
    int sliderAtStart = -1;
    bool fullEnabledAtStart = false, sliderEnabledAtStart = false;

    CString Text(int id) const {
        CString t;
        GetDlgItemText(id, t);
        return t;
    }
    bool Enabled(int id) const { return ::IsWindowEnabled(::GetDlgItem(m_hWnd, id)) != FALSE; }
    void Click(int id) { PostMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(::GetDlgItem(m_hWnd, id))); }
    bool RunOver() const { return !m_runPending && !m_run.Running(); }

protected:
    int PagingFileMaxMB() override { return paging; }
    bool InstalledMemoryMB(int* mb) override {
        *mb = installedMB;
        return installedMB != 0;
    }
    std::vector<uint8_t> RawSmbios() override { return smbios; }
    bool RunsUnderWow64() override { return wow64; }
    ULONGLONG TotalPhysicalMB() override { return 3999; }

    BOOL OnInitDialog() override {
        BOOL r = CCellwatchDlg::OnInitDialog();
        labelAtStart = Text(IDC_DEGREE_LABEL);
        statusAtStart = Text(IDC_STATUS);
        sliderAtStart = m_degreeSlider.GetPos();
        fullEnabledAtStart = Enabled(IDC_TEST_FULL);
        sliderEnabledAtStart = Enabled(IDC_DEGREE_SLIDER);
        SetTimer(kStepTimer, 20);
        SetTimer(kWatchdog, 30000);
        return r;
    }
    void OnTimer(UINT_PTR id) {
        if (id == kWatchdog) {
            EndDialog(static_cast<int>(kWatchdogResult));
        } else if (id == kStepTimer) {
            if (step_ < steps.size() && steps[step_](*this)) ++step_;
        } else {
            CCellwatchDlg::OnTimer(id);
        }
    }
    DECLARE_MESSAGE_MAP()

private:
    size_t step_ = 0;
};
BEGIN_MESSAGE_MAP(TestWindow, CCellwatchDlg)
    ON_WM_TIMER()
END_MESSAGE_MAP()

void SmallMachine(FakeMemory& memory) { memory.available = 300 * MB; }

bool Close(TestWindow& w) {
    w.EndDialog(IDOK);
    return true;
}

TEST(CellwatchWindow, Switches) {
    struct Case {
        const char* what;
        const wchar_t* args;
        int autoStart;
        int degree;
        const wchar_t* name;
        int delay;
        bool runs;
        int passes;  // of the run it started: 1 quick, 3 full
        const wchar_t* label;
        int sliderPos;
    };
    const Case cases[] = {
        {"none", L"", 0, 60, L"", 0, false, 0, L"Test Degree : 60%  ", 60},
        {"full run by itself", L"/a1 /d90", 1, 90, L"", 0, true, 3, L"Test Degree : 90%  ", 90},
        {"quick run by itself", L"/a2 /s0 /rNAME", 2, 60, L"NAME", 0, true, 1, L"Test Degree : 60%  ", 60},
        {"a12 and A1 start nothing", L"/a12 /A1", 0, 60, L"", 0, false, 0, L"Test Degree : 60%  ", 60},
        {"a degree above 100 counts as 100", L"/d150", 0, 100, L"", 0, false, 0, L"Test Degree : 100%  ", 100},
        {"a degree of 0 counts as 1", L"/d0", 0, 1, L"", 0, false, 0, L"Test Degree : 1%  ", 10},
        {"a degree below the range", L"/d5", 0, 5, L"", 0, false, 0, L"Test Degree : 5%  ", 10},
        {"short and unknown arguments", L"/ x /q7 \"/s 4\"", 0, 60, L"", 4, false, 0, L"Test Degree : 60%  ", 60},
    };
    for (const Case& c : cases) {
        FakeMemory memory;
        SmallMachine(memory);
        TestWindow w(memory, c.args);
        w.steps = {[](TestWindow& t) { return t.RunOver(); }, Close};
        EXPECT_EQ(IDOK, w.DoModal()) << c.what;
        EXPECT_EQ(c.autoStart, w.m_autoStart) << c.what;
        EXPECT_EQ(c.degree, w.m_degree) << c.what;
        EXPECT_EQ(CString(c.name), w.m_resultName) << c.what;
        EXPECT_EQ(c.delay, w.m_closeDelaySec) << c.what;
        EXPECT_EQ(CString(c.label), w.labelAtStart) << c.what;
        EXPECT_EQ(c.sliderPos, w.sliderAtStart) << c.what;
        // A run started by the switch leaves the slider enabled and the buttons disabled.
        EXPECT_TRUE(w.sliderEnabledAtStart) << c.what;
        EXPECT_EQ(!c.runs, w.fullEnabledAtStart) << c.what;
        EXPECT_EQ(CString(c.runs ? L"Testing..." : L"Ready"), w.statusAtStart) << c.what;
        if (c.runs) {
            EXPECT_EQ(c.passes, w.m_run.LastPasses()) << c.what;
        }
    }
}

TEST(CellwatchWindow, QuickRunPassesPublishesAndCloses) {
    FakeMemory memory;
    SmallMachine(memory);
    ResultBlock block;
    TestWindow w(memory, L"/a2 /s1 /r" + block.name);
    CString status, message;
    int progress = -1;
    bool buttonsDuringDelay = true;
    w.steps = {[&](TestWindow& t) {
        if (!t.RunOver()) return false;
        status = t.Text(IDC_STATUS);
        message = t.Text(IDC_MESSAGE);
        progress = t.m_progress.GetPos();
        buttonsDuringDelay = t.Enabled(IDC_TEST_FULL) || t.Enabled(IDC_TEST_QUICK);
        return true;
    }};
    const ULONGLONG start = ::GetTickCount64();
    // The window closes by itself (EndDialog(0)) a second after the result.
    EXPECT_EQ(0, w.DoModal());
    EXPECT_GE(::GetTickCount64() - start, 900u);
    EXPECT_EQ(L"PASS", status);
    EXPECT_EQ(100, progress);
    EXPECT_EQ(0xFF008000u, w.m_statusColour);
    EXPECT_FALSE(buttonsDuringDelay);
    CString line;
    line.LoadString(IDS_NO_ERROR);
    EXPECT_EQ(L"[Information]\r\n" + line, message);
    std::vector<uint8_t> expected(17, 0);
    expected[0] = 0x18;
    EXPECT_EQ(expected, block.Bytes());
    // The window gave the engine back when it closed.
    EXPECT_EQ(0u, memory.LiveRegions());
}

TEST(CellwatchWindow, MismatchShowsFailAndPublishesIt) {
    FakeMemory memory;
    SmallMachine(memory);
    ResultBlock block;
    TestWindow w(memory, L"/a1 /r" + block.name);
    w.m_run.m_faultHook = [](uint8_t* page) { page[0] ^= 0x80; };
    CString status, message;
    w.steps = {[&](TestWindow& t) {
                   if (!t.RunOver()) return false;
                   status = t.Text(IDC_STATUS);
                   message = t.Text(IDC_MESSAGE);
                   return true;
               },
               Close};
    EXPECT_EQ(IDOK, w.DoModal());
    EXPECT_EQ(L"Fail", status);
    EXPECT_EQ(0xFFFF0000u, w.m_statusColour);
    CString line;
    line.LoadString(IDS_ERROR_FOUND);
    EXPECT_EQ(L"[Information]\r\n" + line, message);
    EXPECT_EQ(0x08, block.At(0));
    EXPECT_EQ(0x00, block.At(1));
    EXPECT_EQ(1, w.m_run.LastPasses());
}

// A second run in the same window starts its passes at once on the same memory, even after the
// slider has moved, and adds a second line.
TEST(CellwatchWindow, SecondRunWithoutSetUp) {
    FakeMemory memory;
    SmallMachine(memory);
    ResultBlock block;
    TestWindow w(memory, L"/a2 /r" + block.name);
    size_t commits = 0;
    int attempts = -1;
    bool sliderDisabledDuringRun = false;
    CString message;
    w.steps = {
        [&](TestWindow& t) {
            if (!t.RunOver()) return false;
            commits = memory.commitCalls.size();
            // Thumb dragged to 100, then the quick button.
            t.SendMessage(WM_HSCROLL, MAKEWPARAM(SB_THUMBTRACK, 100), reinterpret_cast<LPARAM>(t.m_degreeSlider.m_hWnd));
            t.clock.stepMs = 0;  // the second run goes on until the test lets it end
            t.Click(IDC_TEST_QUICK);
            return true;
        },
        [&](TestWindow& t) {
            if (!t.m_run.Running()) return false;
            sliderDisabledDuringRun = !t.Enabled(IDC_DEGREE_SLIDER) && !t.Enabled(IDC_TEST_FULL);
            t.clock.stepMs = 61000;
            return true;
        },
        [&](TestWindow& t) {
            if (!t.RunOver()) return false;
            attempts = t.m_run.LastSetupAttempts();
            message = t.Text(IDC_MESSAGE);
            return true;
        },
        Close};
    EXPECT_EQ(IDOK, w.DoModal());
    EXPECT_EQ(100, w.m_degree);
    EXPECT_TRUE(sliderDisabledDuringRun);
    EXPECT_EQ(0, attempts);
    EXPECT_EQ(commits, memory.commitCalls.size());
    CString line;
    line.LoadString(IDS_NO_ERROR);
    EXPECT_EQ(L"[Information]\r\n" + line + line, message);
    EXPECT_EQ(0x18, block.At(0));
}

// A set-up that fails with somebody at the window: the box (owned by the window) is shown and
// answered, the status stays "Testing...", the buttons come back and nothing is handed back.
TEST(CellwatchWindow, SetupFailureAsksWhenStartedByHand) {
    FakeMemory memory;
    SmallMachine(memory);
    ResultBlock block;
    TestWindow w(memory, L"/d10 /r" + block.name);
    CString boxText, status;
    bool buttonsBack = false;
    w.steps = {[](TestWindow& t) {
                   t.Click(IDC_TEST_FULL);
                   return true;
               },
               [&](TestWindow& t) {
                   HWND box = ::FindWindowW(L"#32770", kSetupErrorCaption);
                   if (!box || ::GetWindow(box, GW_OWNER) != t.m_hWnd) return false;
                   HWND textControl = ::GetDlgItem(box, 0xFFFF);
                   wchar_t buf[256] = {};
                   ::GetWindowTextW(textControl, buf, 256);
                   boxText = buf;
                   ::PostMessageW(box, WM_COMMAND, IDOK, 0);
                   return true;
               },
               [&](TestWindow& t) {
                   if (!t.RunOver() || !t.Enabled(IDC_TEST_FULL)) return false;
                   status = t.Text(IDC_STATUS);
                   buttonsBack = t.Enabled(IDC_TEST_QUICK) && t.Enabled(IDC_DEGREE_SLIDER);
                   return true;
               },
               Close};
    EXPECT_EQ(IDOK, w.DoModal());
    EXPECT_EQ(CString(kSetupErrorText), boxText);
    EXPECT_EQ(L"Testing...", status);
    EXPECT_TRUE(buttonsBack);
    EXPECT_EQ(10, w.m_run.LastSetupAttempts());
    EXPECT_EQ('Q', block.At(0));
    EXPECT_EQ('Z', block.At(1));
}

// Started by its switches, a set-up failure asks nobody: the line goes into the message box, the
// block keeps its marker (a break for the launcher) and the window closes after the delay.
TEST(CellwatchWindow, SetupFailureUnattendedClosesAfterTheDelay) {
    FakeMemory memory;
    SmallMachine(memory);
    ResultBlock block;
    TestWindow w(memory, L"/a2 /s1 /d0 /r" + block.name);
    CString message;
    w.steps = {[&](TestWindow& t) {
        if (!t.RunOver()) return false;
        message = t.Text(IDC_MESSAGE);
        return true;
    }};
    EXPECT_EQ(0, w.DoModal());
    EXPECT_EQ(L"[Information]\r\n" + CString(kSetupErrorText) + L"\r\n", message);
    EXPECT_EQ('Q', block.At(0));
    EXPECT_EQ('Z', block.At(1));
    EXPECT_TRUE(memory.workingSetCalls.empty());
}

// A degree beyond 100 on the command line tests at most the free memory: with 3000 MB free on a
// system without WOW64 the free figure is cut to 1800 MB, so the first working set asked for is
// 1736 MB of test and 64 MB, never the largest test of 3072 MB.
TEST(CellwatchWindow, DegreeBeyondAHundredTakesAtMostTheFreeMemory) {
    for (const wchar_t* degree : {L"/d101", L"/d99999999999999999999"}) {
        FakeMemory memory;
        memory.available = 3000 * MB;
        // Every working set is refused: the sizes are recorded and nothing is committed.
        memory.acceptWorkingSet = [](SIZE_T, SIZE_T) { return false; };
        TestWindow w(memory, CString(L"/a2 /s1 ") + degree);
        w.steps = {[&](TestWindow& t) { return t.RunOver(); }};
        EXPECT_EQ(0, w.DoModal());
        EXPECT_EQ(100, w.m_degree);
        EXPECT_EQ(std::wstring(L"Test Degree : 100%  "), w.labelAtStart.str());
        ASSERT_FALSE(memory.workingSetCalls.empty());
        EXPECT_EQ(1800 * MB, memory.workingSetCalls.front().first) << memory.workingSetCalls.front().first / MB << " MB";
        EXPECT_TRUE(memory.commitCalls.empty());
    }
}

// Closing the window during a run stops the run; the block says the window was not alive.
TEST(CellwatchWindow, CloseDuringARunStopsIt) {
    FakeMemory memory;
    SmallMachine(memory);
    ResultBlock block;
    TestWindow w(memory, L"/a1 /r" + block.name);
    w.clock.stepMs = 0;  // the run goes on for ever
    std::atomic<int> pages{0};
    w.m_run.m_faultHook = [&](uint8_t*) { ++pages; };
    ULONGLONG closed = 0;
    w.steps = {[&](TestWindow& t) {
        if (pages < 1000) return false;
        closed = ::GetTickCount64();
        t.PostMessage(WM_CLOSE);
        return true;
    }};
    EXPECT_EQ(IDCANCEL, w.DoModal());
    EXPECT_LT(::GetTickCount64() - closed, 5000u);
    EXPECT_FALSE(w.m_run.Running());
    EXPECT_EQ(MemRunEnd::Stopped, w.m_run.LastEnd());
    EXPECT_EQ(0x10, block.At(0));
    EXPECT_EQ(0x00, block.At(1));
    EXPECT_EQ(0u, memory.LiveRegions());
}

TEST(CellwatchWindow, KeysDoNotCloseIt) {
    FakeMemory memory;
    TestWindow w(memory, L"");
    bool stillOpen = false;
    w.steps = {[](TestWindow& t) {
                   for (WPARAM key : {WPARAM(VK_ESCAPE), WPARAM(VK_RETURN)}) {
                       ::PostMessageW(t.m_hWnd, WM_KEYDOWN, key, 0);
                       ::PostMessageW(t.m_fullButton.m_hWnd, WM_KEYDOWN, key, 0);
                   }
                   ::PostMessageW(t.m_hWnd, WM_SYSKEYDOWN, VK_F4, 1 << 29);
                   return true;
               },
               [&](TestWindow& t) {
                   stillOpen = ::IsWindowVisible(t.m_hWnd) && !t.m_run.Running();
                   t.PostMessage(WM_CLOSE);
                   return true;
               }};
    EXPECT_EQ(IDCANCEL, w.DoModal());
    EXPECT_TRUE(stillOpen);
}

// The slider's steps through the trackbar's own keys (PageUp/PageDown are its page steps, the
// arrows its line steps) and a thumb drag.
TEST(CellwatchWindow, SliderStepsTheDegree) {
    struct Case {
        const char* what;
        const wchar_t* args;
        UINT message;  // to the slider (a key) or to the window (WM_HSCROLL)
        WPARAM wp;
        int degree;
        int thumb;
        const wchar_t* label;
    };
    const Case cases[] = {
        {"12 and a page left gives the minimum", L"/d12", WM_KEYDOWN, VK_PRIOR, 10, 10, L"Test Degree : 10%  "},
        {"95 and a page right gives the maximum", L"/d95", WM_KEYDOWN, VK_NEXT, 100, 100, L"Test Degree : 100%  "},
        {"60 and a page left", L"", WM_KEYDOWN, VK_PRIOR, 42, 42, L"Test Degree : 42%  "},
        // The thumb stands at the maximum, where the trackbar's own keys make no page step: the
        // window hears of one only as a message.
        {"100 and a page right", L"/d100", WM_HSCROLL, MAKEWPARAM(SB_PAGERIGHT, 0), 100, 100, L"Test Degree : 100%  "},
        // A degree above 100 from the command line is 100 from the start.
        {"150 and a page left", L"/d150", WM_KEYDOWN, VK_PRIOR, 82, 82, L"Test Degree : 82%  "},
        {"a line step moves only the thumb", L"", WM_KEYDOWN, VK_LEFT, 60, 59, L"Test Degree : 60%  "},
        {"End moves only the thumb", L"", WM_KEYDOWN, VK_END, 60, 100, L"Test Degree : 60%  "},
        {"dragging the thumb to 73", L"", WM_HSCROLL, MAKEWPARAM(SB_THUMBTRACK, 73), 73, 60, L"Test Degree : 73%  "},
        {"dropping it at 30", L"", WM_HSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 30), 30, 60, L"Test Degree : 30%  "},
    };
    for (const Case& c : cases) {
        FakeMemory memory;
        TestWindow w(memory, c.args);
        int thumb = -1;
        CString label;
        w.steps = {[&](TestWindow& t) {
                       HWND slider = t.m_degreeSlider.m_hWnd;
                       if (c.message == WM_KEYDOWN)
                           ::SendMessageW(slider, WM_KEYDOWN, c.wp, 0);
                       else
                           t.SendMessage(WM_HSCROLL, c.wp, reinterpret_cast<LPARAM>(slider));
                       thumb = t.m_degreeSlider.GetPos();
                       label = t.Text(IDC_DEGREE_LABEL);
                       return true;
                   },
                   Close};
        EXPECT_EQ(IDOK, w.DoModal()) << c.what;
        EXPECT_EQ(c.degree, w.m_degree) << c.what;
        EXPECT_EQ(c.thumb, thumb) << c.what;
        EXPECT_EQ(std::wstring(c.label), label.str()) << c.what;
    }
}

// A bitmap to paint into and read back.
class Canvas {
public:
    Canvas(int w, int h) : rect(0, 0, w, h) {
        HDC screen = ::GetDC(nullptr);
        dc.CreateCompatibleDC(CDC::FromHandle(screen));
        BITMAPINFO bi{};
        bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
        bi.bmiHeader.biWidth = w;
        bi.bmiHeader.biHeight = -h;
        bi.bmiHeader.biPlanes = 1;
        bi.bmiHeader.biBitCount = 32;
        void* bits = nullptr;
        bitmap_ = ::CreateDIBSection(screen, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
        ::ReleaseDC(nullptr, screen);
        old_ = ::SelectObject(dc.m_hDC, bitmap_);
    }
    ~Canvas() {
        ::SelectObject(dc.m_hDC, old_);
        ::DeleteObject(bitmap_);
    }
    COLORREF At(int x, int y) { return dc.GetPixel(x, y); }
    // Pixels of text in yellow: smoothed text blends its strokes into what lies under it (how much
    // depends on the font), so a text pixel is one of neither fill colour that is more yellow than
    // the fill under it (red and green up, blue down).
    int CountYellowInk(COLORREF bar, COLORREF back, int x0, int x1) {
        int n = 0;
        for (int x = x0; x < x1; ++x)
            for (int y = 0; y < rect.bottom; ++y) {
                COLORREF p = At(x, y);
                if (p == bar || p == back) continue;
                COLORREF under = std::abs(GetBValue(p) - GetBValue(bar)) < std::abs(GetBValue(p) - GetBValue(back)) &&
                                         GetRValue(p) < 170 ? bar : back;
                n += GetRValue(p) >= GetRValue(under) && GetGValue(p) >= GetGValue(under) &&
                     GetBValue(p) <= GetBValue(under) && p != under;
            }
        return n;
    }
    CDC dc;
    CRect rect;

private:
    HBITMAP bitmap_ = nullptr;
    HGDIOBJ old_ = nullptr;
};

TEST(CellwatchProgressBar, TwoColoursAndThePercentage) {
    const COLORREF bar = RGB(53, 214, 255), back = RGB(91, 91, 91);
    EXPECT_EQ(RGB(255, 255, 0), CXProgressCtrl().m_textColour);
    struct Case {
        int position;
        int split;  // x where the bar colour ends
    };
    for (const Case& c : {Case{0, 0}, Case{50, 150}, Case{100, 300}, Case{33, 99}}) {
        CXProgressCtrl progress;
        Canvas canvas(300, 24);
        progress.PaintBar(canvas.dc, canvas.rect, c.position, 0, 100);
        if (c.split > 0) {
            EXPECT_EQ(bar, canvas.At(0, 0)) << c.position;
            EXPECT_EQ(bar, canvas.At(c.split - 1, 23)) << c.position;
        }
        if (c.split < 300) {
            EXPECT_EQ(back, canvas.At(c.split, 0)) << c.position;
            EXPECT_EQ(back, canvas.At(299, 23)) << c.position;
        }
        // The percentage in yellow, in the middle, over both colours.
        EXPECT_GT(canvas.CountYellowInk(bar, back, 110, 190), 5) << c.position;
        EXPECT_EQ(0, canvas.CountYellowInk(bar, back, 0, 100) + canvas.CountYellowInk(bar, back, 200, 300))
            << c.position;
    }
    // An empty range paints the background and 0%.
    CXProgressCtrl progress;
    Canvas canvas(300, 24);
    progress.PaintBar(canvas.dc, canvas.rect, 5, 7, 7);
    EXPECT_EQ(back, canvas.At(0, 0));
}

// The slider's custom draw: items one by one, the thumb flat in its colour, the channel white.
TEST(CellwatchSlider, CustomDraw) {
    FakeMemory memory;
    TestWindow w(memory, L"");
    LRESULT prepaint = -1, tics = -1, thumbResult = -1, channelResult = -1, other = -1;
    COLORREF atRest = 0, held = 0, channel = 0, systemRest = 0, systemHeld = 0;
    w.steps = {[&](TestWindow& t) {
                   CSliderControl& s = t.m_degreeSlider;
                   Canvas canvas(600, 60);
                   CRect thumb;
                   s.SendMessage(TBM_GETTHUMBRECT, 0, reinterpret_cast<LPARAM>(&thumb));
                   const CPoint mid = thumb.CenterPoint();
                   NMCUSTOMDRAW d{};
                   d.hdc = canvas.dc.m_hDC;
                   d.dwDrawStage = CDDS_PREPAINT;
                   prepaint = s.CustomDraw(d);
                   d.dwDrawStage = CDDS_ITEMPREPAINT;
                   d.dwItemSpec = TBCD_TICS;
                   tics = s.CustomDraw(d);
                   d.dwItemSpec = TBCD_THUMB;
                   thumbResult = s.CustomDraw(d);
                   atRest = canvas.At(mid.x, mid.y);
                   d.uItemState = CDIS_SELECTED;
                   s.CustomDraw(d);
                   held = canvas.At(mid.x, mid.y);
                   d.dwItemSpec = TBCD_CHANNEL;
                   d.rc = CRect(0, 50, 600, 55);
                   channelResult = s.CustomDraw(d);
                   channel = canvas.At(300, 52);
                   d.dwDrawStage = CDDS_POSTPAINT;
                   other = s.CustomDraw(d);
                   // Colour 0 stands for the system's colours.
                   s.m_thumbColour = 0;
                   s.m_thumbPressedColour = 0;
                   d.dwDrawStage = CDDS_ITEMPREPAINT;
                   d.dwItemSpec = TBCD_THUMB;
                   d.uItemState = 0;
                   s.CustomDraw(d);
                   systemRest = canvas.At(mid.x, mid.y);
                   d.uItemState = CDIS_SELECTED;
                   s.CustomDraw(d);
                   systemHeld = canvas.At(mid.x, mid.y);
                   return true;
               },
               Close};
    EXPECT_EQ(IDOK, w.DoModal());
    EXPECT_EQ(CDRF_NOTIFYITEMDRAW, prepaint);
    EXPECT_EQ(CDRF_DODEFAULT, tics);
    EXPECT_EQ(CDRF_SKIPDEFAULT, thumbResult);
    EXPECT_EQ(CDRF_SKIPDEFAULT, channelResult);
    EXPECT_EQ(CDRF_DODEFAULT, other);
    EXPECT_EQ(RGB(66, 66, 66), atRest);
    EXPECT_EQ(RGB(0, 255, 255), held);
    EXPECT_EQ(RGB(255, 250, 250), channel);
    EXPECT_EQ(::GetSysColor(COLOR_BTNFACE), systemRest);
    EXPECT_EQ(::GetSysColor(COLOR_BTNHIGHLIGHT), systemHeld);
}

using namespace smbios_fixture;

Bytes Device(uint16_t size, uint32_t extended = 0) {
    Bytes fields(0x22 - 4, 0);
    fields[12 - 4] = static_cast<uint8_t>(size);
    fields[13 - 4] = static_cast<uint8_t>(size >> 8);
    fields[14 - 4] = 9;   // DIMM
    fields[16 - 4] = 1;
    fields[17 - 4] = 2;
    fields[18 - 4] = 26;  // DDR4
    fields[21 - 4] = 0x60;
    fields[22 - 4] = 0x09;  // 2400
    fields[23 - 4] = 3;
    for (int i = 0; i < 4; ++i) fields[0x1C - 4 + i] = static_cast<uint8_t>(extended >> (8 * i));
    return Structure(17, fields, {"DIMM A", "BANK 0", "80AD"});
}

TEST(CellwatchWindow, MemoryInformationAndPagingWarning) {
    const Bytes table = Raw(Join({Structure(16, {3, 3, 3}), Device(0x2000), Device(0x7FFF, 16384)}));
    const CString modules =
        L"No ECC\r\n"
        L"\r\nBANK 0  DIMM A :\r\n  DDR4-2400 DIMM [8192 MB]\r\n  Manufacturer:80AD[Hynix Semiconductor]\r\n"
        L"  SerialNO.:   PartNO.: \r\n"
        L"\r\nBANK 0  DIMM A :\r\n  DDR4-2400 DIMM [16384 MB]\r\n  Manufacturer:80AD[Hynix Semiconductor]\r\n"
        L"  SerialNO.:   PartNO.: \r\n";
    struct Case {
        const char* what;
        int installed;
        Bytes smbios;
        int paging;
        CString info;
        CString message;
    };
    const Case cases[] = {
        {"installed memory first", 32768, table, 1024, L"[Total Memory Size :32768 MB]  " + modules,
         L"[Information]\r\n--警告 : 仮想メモリ最大値: 1024 MB\r\n"},
        {"else the modules' total", 0, table, 0, L"[Total Memory Size :24576 MB]  " + modules, L"[Information]\r\n"},
        {"else the physical memory", 0, Bytes{}, 2048, L"[Total Memory Size :3999 MB]   \r\n", L"[Information]\r\n"},
        {"a paging file just below 2 GB", 0, Bytes{}, 2047, L"[Total Memory Size :3999 MB]   \r\n",
         L"[Information]\r\n--警告 : 仮想メモリ最大値: 2047 MB\r\n"},
    };
    for (const Case& c : cases) {
        FakeMemory memory;
        TestWindow w(memory, L"");
        w.installedMB = c.installed;
        w.smbios = c.smbios;
        w.paging = c.paging;
        CString info, message;
        w.steps = {[&](TestWindow& t) {
                       info = t.Text(IDC_MEMORY_INFO);
                       message = t.Text(IDC_MESSAGE);
                       return true;
                   },
                   Close};
        EXPECT_EQ(IDOK, w.DoModal()) << c.what;
        EXPECT_EQ(c.info, info) << c.what;
        EXPECT_EQ(c.message, message) << c.what;
    }
}

// The window's texts in the user's language (the tests run in English and in Japanese).
TEST(CellwatchLanguage, VersionAndResultLines) {
    const bool japanese = ::GetUserDefaultUILanguage() == 0x411;
    FakeMemory memory;
    SmallMachine(memory);
    TestWindow w(memory, L"/a2");
    CString version, message;
    w.steps = {[&](TestWindow& t) {
                   if (!t.RunOver()) return false;
                   version = t.Text(IDC_VERSION);
                   message = t.Text(IDC_MESSAGE);
                   return true;
               },
               Close};
    EXPECT_EQ(IDOK, w.DoModal());
    EXPECT_EQ(japanese ? L"バージョン : 2.1.0.3" : L"Version: 2.1.0.3", version);
    EXPECT_EQ(japanese ? L"[Information]\r\nエラーは検出されませんでした。\r\n" : L"[Information]\r\nNo error was found.\r\n",
              message);
}

// Every caption of the window fits its control with the font actually selected, whichever face
// that is (the suite's own, or another where it is missing): at rest, during a run, and after a
// run that passed and one that failed. The run holds at its first page until the captions of the
// running window are looked at.
TEST(CaptionsFit, MemoryTesterWindowLanguage) {
    for (const bool fault : {false, true}) {
        SCOPED_TRACE(fault ? "a run that fails" : "a run that passes");
        FakeMemory memory;
        SmallMachine(memory);
        TestWindow w(memory, L"");
        fw::Handle looked(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
        std::atomic<bool> held{false};
        w.m_run.m_faultHook = [&](uint8_t* page) {
            if (!held.exchange(true)) ::WaitForSingleObject(looked.Get(), 30000);
            if (fault) page[0] ^= 0x80;
        };
        std::vector<std::string> atRest, running, after;
        CString status, result;
        w.steps = {[&](TestWindow& t) {
                       atRest = testkit::CutCaptions(t.m_hWnd);
                       t.Click(IDC_TEST_QUICK);
                       return true;
                   },
                   [&](TestWindow& t) {
                       if (!held) return false;
                       running = testkit::CutCaptions(t.m_hWnd);
                       status = t.Text(IDC_STATUS);
                       ::SetEvent(looked.Get());
                       return true;
                   },
                   [&](TestWindow& t) {
                       if (!t.RunOver()) return false;
                       after = testkit::CutCaptions(t.m_hWnd);
                       result = t.Text(IDC_STATUS);
                       return true;
                   },
                   Close};
        EXPECT_EQ(IDOK, w.DoModal());
        EXPECT_EQ(L"Testing...", status);
        EXPECT_EQ(std::vector<std::string>(), atRest) << "at rest";
        EXPECT_EQ(std::vector<std::string>(), running) << "during the run";
        EXPECT_EQ(std::vector<std::string>(), after) << "after the run";
        EXPECT_EQ(fault ? L"Fail" : L"PASS", result);
    }
}

}  // namespace
