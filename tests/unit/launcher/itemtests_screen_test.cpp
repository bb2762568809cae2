// The runners of the monitor and video tests: the dialog's fields from the item, its result as the
// item's state, and the pass/fail question after a run that was not broken when ask_result is 1.
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "controls/pfdialog.h"
#include "itemrun.h"
#include "itemtests_screen.h"
#include "res_script.h"
#include "screen_test_util.h"
#include "testkit/pump.h"

namespace {

using testkit::PumpUntil;

// The script window's stand-in: it receives WM_ITEM_FINISHED.
class TileHost : public CWnd {
public:
    std::vector<std::pair<WPARAM, LPARAM>> finished;
    LRESULT OnItemFinished(WPARAM wp, LPARAM lp) {
        finished.emplace_back(wp, lp);
        return 0;
    }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(TileHost, CWnd)
    ON_MESSAGE(WM_ITEM_FINISHED, OnItemFinished)
END_MESSAGE_MAP()

// Plays the technician from a timer of the test's thread: posts keys to each test window and each
// pass/fail question once they are up, and notes what it saw. After a minute it closes whatever
// is still open.
class Technician {
public:
    std::vector<WPARAM> monitorKeys, videoKeys, answerKeys;
    int monitors = 0, videos = 0, questions = 0;
    std::wstring questionText;
    int tileStateAtQuestion = -1;
    const CStaticBtn* tile = nullptr;
    bool gaveUp = false;

    Technician() {
        current_ = this;
        start_ = ::GetTickCount();
        timer_ = ::SetTimer(nullptr, 0, 30, Tick);
    }
    ~Technician() {
        ::KillTimer(nullptr, timer_);
        current_ = nullptr;
    }

private:
    static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD) {
        if (current_) current_->Look();
    }
    void Look() {
        for (auto it = seen_.begin(); it != seen_.end();) it = ::IsWindow(*it) ? std::next(it) : seen_.erase(it);
        const bool late = ::GetTickCount() - start_ > 120000;
        for (HWND h : screentest::ThreadWindows()) {
            CWnd* w = CWnd::FromHandlePermanent(h);
            if (late) {
                gaveUp = true;
                ::PostMessageW(h, WM_KEYDOWN, VK_ESCAPE, 0);
                ::PostMessageW(h, WM_SYSCOMMAND, SC_CLOSE, 0);
                continue;
            }
            if (!w || seen_.count(h)) continue;
            const std::vector<WPARAM>* keys = nullptr;
            if (auto* q = dynamic_cast<cPFDialog*>(w)) {
                ++questions;
                questionText = q->m_question.GetString();
                if (tile) tileStateAtQuestion = tile->m_state;
                keys = &answerKeys;
            } else if (dynamic_cast<MonTest*>(w)) {
                ++monitors;
                keys = &monitorKeys;
            } else if (dynamic_cast<videoTest*>(w)) {
                ++videos;
                keys = &videoKeys;
            } else {
                continue;
            }
            seen_.insert(h);
            for (WPARAM k : *keys) ::PostMessageW(h, WM_KEYDOWN, k, 0);
        }
    }
    static Technician* current_;
    UINT_PTR timer_ = 0;
    DWORD start_ = 0;
    std::set<HWND> seen_;
};
Technician* Technician::current_ = nullptr;

const std::vector<WPARAM> kAnswerOk = {VK_LEFT, VK_SPACE};   // no problem: 1
const std::vector<WPARAM> kAnswerNg = {VK_RIGHT, VK_SPACE};  // problem: 2

class ScreenRunner : public ::testing::Test {
protected:
    void SetUp() override {
        host.CreateEx(0, nullptr, L"tile host", WS_POPUP | WS_VISIBLE, CRect(0, 0, 400, 300), nullptr, 0);
        const DWORD style = WS_CHILD | WS_VISIBLE | SS_NOTIFY | SS_OWNERDRAW;
        ASSERT_TRUE(tile.CreateItem(L"Screen", L"", style, 2, &host, 8002, &runState));
        tile.m_index = 2;
        tile.m_pRunLog = &runLog;
    }
    void TearDown() override { host.DestroyWindow(); }
    std::vector<std::wstring> Log() const {
        std::vector<std::wstring> lines;
        for (int i = 0; i < runLog.GetSize(); ++i) lines.push_back(runLog[i].GetString());
        return lines;
    }
    int runState = RUN_RUNNING;
    CStringArray runLog;
    TileHost host;
    CStaticBtn tile;
};

// Through the dispatch table: the monitor test ends with Esc; its item passes, or takes the
// technician's answer when ask_result is 1; ask_result 2 asks nothing.
TEST_F(ScreenRunner, MonitorItemThroughTheTable) {
    const struct {
        const char* what;
        int askResult;
        std::vector<WPARAM> answer;
        int questions;
        int state;
    } cases[] = {
        {"no question", 0, {}, 0, ITEM_PASS},
        {"answered no problem", 1, kAnswerOk, 1, ITEM_PASS},
        {"answered problem", 1, kAnswerNg, 1, ITEM_FAIL},
        {"ask_result 2", 2, {}, 0, ITEM_PASS},
    };
    for (const auto& c : cases) {
        host.finished.clear();
        runLog.RemoveAll();
        tile.m_state = ITEM_SELECTED;
        tile.m_module = L"tMONITOR";
        tile.m_type = L"tMONITOR";
        tile.m_askResult = c.askResult;
        Technician technician;
        technician.tile = &tile;
        technician.monitorKeys = {VK_ESCAPE};
        technician.answerKeys = c.answer;
        tile.RunItem();
        ASSERT_TRUE(PumpUntil([this] { return !host.finished.empty(); }, 5000)) << c.what;
        EXPECT_FALSE(technician.gaveUp) << c.what;
        EXPECT_EQ(1, technician.monitors) << c.what;
        EXPECT_EQ(c.questions, technician.questions) << c.what;
        EXPECT_EQ(c.state, tile.m_state) << c.what;
        EXPECT_EQ(2u, host.finished[0].first) << c.what;
        EXPECT_EQ((std::vector<std::wstring>{L"Start Monitor Test", L"  Finish Monitor test"}), Log()) << c.what;
        if (c.questions) {
            // The question of the screen tests, asked while the item is still running.
            CString text;
            text.LoadString(IDS_SHOWN_RIGHT);
            EXPECT_EQ(text.GetString(), technician.questionText) << c.what;
            EXPECT_EQ(ITEM_RUNNING, technician.tileStateAtQuestion) << c.what;
        }
    }
}

// The option's leading number, read as _wtoi reads it (leading white space and a sign
// included), is the auto-advance in seconds: "3" steps every 3 s (of the clock) and ends after
// the sixth colour without any input, 18 s after the start.
TEST_F(ScreenRunner, MonitorOptionIsTheAutoAdvance) {
    const struct {
        const wchar_t* option;
        int seconds;
    } options[] = {{L"3", 3},   {L"", 0},      {L"12 s", 12}, {L"x3", 0},   {L"+3", 3},
                   {L" 5", 5},  {L"\t 7 s", 7}, {L"-3", -3},   {L"+-3", 0}, {L"+ 3", 0}};
    for (const auto& o : options) {
        tile.m_option = o.option;
        int seconds = -1;
        Technician technician;
        technician.monitorKeys = {VK_ESCAPE};
        RunMonitorItem(tile, [&](MonTest& dlg) { seconds = dlg.m_autoAdvance; });
        EXPECT_EQ(o.seconds, seconds) << CStringA(o.option).GetString();
        EXPECT_EQ(_wtoi(o.option), seconds) << CStringA(o.option).GetString();
    }

    screentest::FastClock fast(20);
    runLog.RemoveAll();
    tile.m_option = L"3";
    tile.m_askResult = 0;
    Technician technician;
    const DWORD start = ::GetTickCount();
    EXPECT_EQ(ITEM_PASS, RunMonitorItem(tile, [&](MonTest& dlg) { dlg.m_clock = &fast; }));
    const DWORD spent = ::GetTickCount() - start;
    EXPECT_FALSE(technician.gaveUp);
    EXPECT_GE(spent, 18000u / 20 - 30);
    EXPECT_EQ((std::vector<std::wstring>{L"Start Monitor Test", L"  Color 1 pattern 0", L"  Color 2 pattern 0",
                                         L"  Color 3 pattern 0", L"  Color 4 pattern 0", L"  Color 5 pattern 0",
                                         L"  Finish Monitor test"}),
              Log());
}

// The video test on a fast clock with a short programme: a run that was not broken passes or takes
// the answer; a broken one is Break without a question.
TEST_F(ScreenRunner, VideoItemAndItsQuestion) {
    // Half a second a row, time enough for the keys to arrive during the run.
    const VIDEO_PATTERN programme[] = {{8, 0, 10000}, {6, 1, 10000}, {kVideoProgrammeEnd, 0, 0}};
    const struct {
        const char* what;
        int askResult;
        std::vector<WPARAM> keys;
        std::vector<WPARAM> answer;
        int questions;
        int state;
    } cases[] = {
        {"no question", 0, {}, {}, 0, ITEM_PASS},
        {"answered no problem", 1, {}, kAnswerOk, 1, ITEM_PASS},
        {"answered problem", 1, {}, kAnswerNg, 1, ITEM_FAIL},
        {"broken: no question", 1, {VK_ESCAPE}, kAnswerOk, 0, ITEM_BREAK},
        {"broken by Q", 1, {'Q'}, kAnswerOk, 0, ITEM_BREAK},
    };
    for (const auto& c : cases) {
        runLog.RemoveAll();
        tile.m_module = L"tVIDEO";
        tile.m_askResult = c.askResult;
        screentest::FastClock fast(20);
        Technician technician;
        technician.videoKeys = c.keys;
        technician.answerKeys = c.answer;
        const int state = RunVideoItem(tile, [&](videoTest& dlg) {
            dlg.m_clock = &fast;
            dlg.m_patterns = programme;
            dlg.m_pressShift = [] {};
        });
        EXPECT_FALSE(technician.gaveUp) << c.what;
        EXPECT_EQ(c.state, state) << c.what;
        EXPECT_EQ(1, technician.videos) << c.what;
        EXPECT_EQ(c.questions, technician.questions) << c.what;
        const std::vector<std::wstring> log = Log();
        ASSERT_FALSE(log.empty()) << c.what;
        EXPECT_EQ(L"Start Video test", log.front()) << c.what;
        EXPECT_EQ(L"  Finish Video test", log.back()) << c.what;
    }
    // The table runs it too.
    const InternalTest* video = FindInternalTest(L"tVIDEO");
    ASSERT_NE(nullptr, video);
    EXPECT_NE(nullptr, video->run);
}

}  // namespace
