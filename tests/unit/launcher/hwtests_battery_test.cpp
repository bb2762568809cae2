// The battery test's dialog over recorded machines (testkit/recorded_battery.h) through the
// battery readers' own seams, where Wine has no battery: what it shows, logs and returns, its
// request to plug in the AC power, that it cannot be closed while it runs; and its runner, whose
// item state follows the dialog's result.
#include <gtest/gtest.h>
#include <windows.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "hwtest_fixture.h"
#include "hwtests/batterytest.h"
#include "itemrun.h"
#include "itemtests_battery.h"
#include "res_batterytest.h"
#include "screen_test_util.h"
#include "testkit/captions.h"
#include "testkit/recorded_battery.h"

namespace {

using recorded_battery::Machine;
using recorded_battery::Recorded;

using namespace hwtest_fixture;

// An AC power request as the driver saw it, and the text behind it.
struct SeenBox : BoxLook {
    std::wstring textBehind;
};

// Plays the technician from a timer of the dialog: closes each AC power request with OK (running
// `beforeAnswer` first) and notes what the window shows. The early messages are posted once the
// test has started (on the first paint), while it runs.
class DrivenBattery : public Driven<CBattery> {
public:
    std::function<void()> beforeAnswer;
    // Run once the window is set up, and before each update from the worker is taken.
    std::function<void(HWND)> onInit;
    std::function<void(HWND)> onUpdate;

    std::vector<SeenBox> boxes;
    std::wstring finalText;
    int finalPosition = -1;
    std::vector<std::string> finalCut;  // captions that did not fit at the end
    int rangeLow = -1, rangeHigh = -1;

protected:
    BOOL OnInitDialog() override {
        BOOL r = CBattery::OnInitDialog();
        if (onInit) onInit(m_hWnd);
        rangeLow = static_cast<int>(::SendDlgItemMessageW(m_hWnd, IDC_BATTERY_TEST_PROGRESS, PBM_GETRANGE, TRUE, 0));
        rangeHigh = static_cast<int>(::SendDlgItemMessageW(m_hWnd, IDC_BATTERY_TEST_PROGRESS, PBM_GETRANGE, FALSE, 0));
        StartDriving();
        return r;
    }
    void OnPaint() {
        CBattery::OnPaint();
        if (painted_) return;
        painted_ = true;
        PostEarly();
    }
    void OnTimer(UINT_PTR id) {
        if (!DriverTick(id)) return;
        HWND box = OwnedBox(m_hWnd);
        if (!box || handled_.count(box)) return;
        handled_.insert(box);
        boxes.push_back(SeenBox{LookAtBox(box), ControlText(m_hWnd, IDC_BATTERY_TEST_TEXT)});
        if (beforeAnswer) beforeAnswer();
        ::PostMessageW(box, WM_COMMAND, IDOK, 0);
    }
    LRESULT OnUpdateSeen(WPARAM wp, LPARAM lp) {
        if (onUpdate) onUpdate(m_hWnd);
        return CBattery::OnUpdate(wp, lp);
    }
    LRESULT OnDoneSeen(WPARAM wp, LPARAM lp) {
        const LRESULT r = CBattery::OnDone(wp, lp);
        if (m_bEnded) {
            finalText = ControlText(m_hWnd, IDC_BATTERY_TEST_TEXT);
            finalPosition = static_cast<int>(::SendDlgItemMessageW(m_hWnd, IDC_BATTERY_TEST_PROGRESS, PBM_GETPOS, 0, 0));
            finalCut = testkit::CutCaptions(m_hWnd);
        }
        return r;
    }
    DECLARE_MESSAGE_MAP()

private:
    std::set<HWND> handled_;
    bool painted_ = false;
};
BEGIN_MESSAGE_MAP(DrivenBattery, CBattery)
    ON_WM_PAINT()
    ON_WM_TIMER()
    ON_MESSAGE(kMarker, OnMarker)
    ON_MESSAGE(CBattery::WM_BATTERY_UPDATE, OnUpdateSeen)
    ON_MESSAGE(CBattery::WM_BATTERY_DONE, OnDoneSeen)
END_MESSAGE_MAP()

const Text kTitle = {L"Battery test", L"バッテリーテスト"};
const Text kPlugAc = {L"Plug the AC power", L"ACアダプターを接続してください"};
const Text kFinished = {L"Test finished", L"テスト終了"};

std::wstring Remain(int charge, int lower, int upper) {
    wchar_t text[128];
    if (English())
        swprintf(text, 128, L"Battery remain：%d%% (Thres. >%d%% <%d%%)\nChecking", charge, lower, upper);
    else
        swprintf(text, 128, L"バッテリー残量：%d%% (比較値 <%d%% >%d%%)\n確認中", charge, lower, upper);
    return text;
}

const std::wstring kStart = L"Start Battery test";
const std::wstring kGet = L"  Get BAttery state";
const std::wstring kOffline = L"  AC offline";
const std::wstring kNoCharging = L"  No charging";
std::wstring Check(int charge, int lower, int upper) {
    return L"  Check battery life " + std::to_wstring(charge) + L"% : (Threshold " + std::to_wstring(lower) + L"% < " +
           std::to_wstring(upper) + L"%)";
}
std::wstring Finish(int code) { return L"  Finish Battery test(" + std::to_wstring(code) + L")"; }

Machine PluggedIn() {
    Machine m = recorded_battery::OneHealthy();
    m.power = recorded_battery::Power(1, 9, 76);
    return m;
}

struct DialogCase {
    const char* name;
    Machine machine;
    int lower, upper, deterioration, skip, noPrompt;
    // Plugs the AC power in while the request is up.
    bool plugIn;
    // Expected:
    INT_PTR result;
    std::vector<std::wstring> log;
    int boxes;
};

void PrintTo(const DialogCase& c, std::ostream* os) { *os << c.name; }

const DialogCase kDialogCases[] = {
    {"worn battery, charging, inside 20 to 90", recorded_battery::OneWorn(), 20, 90, 0, 0, 1, false,
     0, {kStart, kGet, Check(38, 20, 90), Finish(0)}, 0},
    {"worn battery below 80 %", recorded_battery::OneWorn(), 0, 0, 80, 0, 1, false,
     1, {kStart, kGet, Check(38, 0, 100), L"  Deterioration: Error", Finish(1)}, 0},
    {"healthy battery above 80 %", PluggedIn(), 0, 0, 80, 0, 1, false,
     0, {kStart, kGet, Check(76, 0, 100), L"  Deterioration: Pass", Finish(0)}, 0},
    {"offline, the request closed, still offline", recorded_battery::OneHealthy(), 0, 0, 0, 0, 0, false,
     1, {kStart, kGet, Check(76, 0, 100), kOffline, kNoCharging, Finish(1)}, 1},
    {"offline, plugged in while asked", recorded_battery::OneHealthy(), 0, 0, 0, 0, 0, true,
     0, {kStart, kGet, Check(76, 0, 100), kOffline, Finish(0)}, 1},
    {"offline, unattended", recorded_battery::OneHealthy(), 0, 0, 0, 0, 1, false,
     1, {kStart, kGet, Check(76, 0, 100), kOffline, kNoCharging, Finish(1)}, 0},
    {"no capacity data", recorded_battery::NoCapacityData(), 0, 0, 80, 0, 1, false,
     2, {kStart, kGet, Check(60, 0, 100), L"  Deterioration: No Battery Infomation error", Finish(2)}, 0},
    {"no capacity data, a1", recorded_battery::NoCapacityData(), 0, 0, 80, 1, 1, false,
     0, {kStart, kGet, Check(60, 0, 100), L"  Deterioration: No Battery Infomation skip", Finish(0)}, 0},
    // The worst result wins: no information does not replace the charge failure.
    {"charge below 80, no capacity data", recorded_battery::NoCapacityData(), 80, 0, 50, 0, 1, false,
     1, {kStart, kGet, Check(60, 80, 100), L"  Deterioration: No Battery Infomation error", Finish(1)}, 0},
    // The driver's unknown capacities (0xFFFFFFFF) are no capacities; the charge (255) fails.
    {"unknown capacities", recorded_battery::UnknownCapacities(), 0, 0, 80, 0, 1, false,
     1, {kStart, kGet, Check(255, 0, 100), L"  Deterioration: No Battery Infomation error", Finish(1)}, 0},
    {"no battery", recorded_battery::NoBattery(), 0, 0, 0, 0, 1, false,
     1, {kStart, kGet, Check(255, 0, 100), Finish(1)}, 0},
};

void RunDialogCase(const DialogCase& c) {
    Recorded recorded(c.machine);
    DrivenBattery dlg;
    dlg.m_lowerLimit = c.lower;
    dlg.m_upperLimit = c.upper;
    dlg.m_deterioration = c.deterioration;
    dlg.m_noInformationSkip = c.skip;
    dlg.m_noPrompt = c.noPrompt;
    if (c.plugIn) dlg.beforeAnswer = [] { recorded_battery::CurrentMachine().power = recorded_battery::Power(1, 9, 76); };
    EXPECT_EQ(c.result, dlg.DoModal());
    EXPECT_EQ(c.log, Lines(dlg.log));
    EXPECT_TRUE(dlg.Finished());
    EXPECT_EQ(kFinished.Get(), dlg.finalText);
    EXPECT_EQ(100, dlg.finalPosition);
    EXPECT_EQ(0, dlg.rangeLow);
    EXPECT_EQ(100, dlg.rangeHigh);
    ASSERT_EQ(static_cast<size_t>(c.boxes), dlg.boxes.size());
    for (const SeenBox& box : dlg.boxes) {
        EXPECT_EQ(kPlugAc.Get(), box.text);
        EXPECT_EQ(kTitle.Get(), box.caption);
        EXPECT_TRUE(box.ok && !box.cancel);
        EXPECT_EQ(Remain(76, 0, 100), box.textBehind);
    }
}

class BatteryDialog : public ::testing::TestWithParam<DialogCase> {};

TEST_P(BatteryDialog, RecordedMachines) { RunDialogCase(GetParam()); }

INSTANTIATE_TEST_SUITE_P(Recorded, BatteryDialog, ::testing::ValuesIn(kDialogCases), CaseNames());

// The dialog's texts and its request in the user's language (this test runs in English and,
// through its own test entry, under LC_ALL=ja_JP.UTF-8).
TEST(BatteryDialogTexts, ShownInTheUsersLanguage) {
    ExpectTextsInTheUsersLanguage(kDialogCases, RunDialogCase, {
        {320, {L"Battery remain：%d%% (Thres. >%d%% <%d%%)\nChecking", L"バッテリー残量：%d%% (比較値 <%d%% >%d%%)\n確認中"}},
        {242, {L"Charging", L"充電中・・・"}},
        {239, kPlugAc},
        {240, kTitle},
        {241, {L"It cannot detect the charging state.", L"充電を確認できません。"}},
        {318, {L"Deterioration：Threshold %d%%\nChecking", L"バッテリー劣化度：比較値 %d%%\n確認中"}},
        {243, kFinished},
    });
}

// Limits at which the worn battery's test goes through every step without asking: the charge, the
// charging and the wear.
void AllSteps(DrivenBattery& dlg) {
    dlg.m_lowerLimit = 20;
    dlg.m_upperLimit = 90;
    dlg.m_deterioration = 40;
    dlg.m_noPrompt = 1;
}

// Every text that static 1020 was given, in order.
std::vector<std::wstring> g_textsSet;
WNDPROC g_staticProc = nullptr;
LRESULT CALLBACK NoteText(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_SETTEXT && lp) g_textsSet.push_back(reinterpret_cast<const wchar_t*>(lp));
    return ::CallWindowProcW(g_staticProc, h, msg, wp, lp);
}

// What the window shows while the test runs: the charge text over the bar, then "Charging", the
// wear text and the end, in the user's language; each text the control was given.
TEST(BatteryDialogTexts, StepsShownInTheUsersLanguage) {
    Recorded recorded(recorded_battery::OneWorn());
    DrivenBattery dlg;
    AllSteps(dlg);
    g_textsSet.clear();
    dlg.onInit = [](HWND window) {
        g_staticProc = reinterpret_cast<WNDPROC>(::SetWindowLongPtrW(::GetDlgItem(window, IDC_BATTERY_TEST_TEXT),
                                                                    GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(NoteText)));
    };
    EXPECT_EQ(0, dlg.DoModal());
    const std::vector<std::wstring> english = {L"Battery remain：38% (Thres. >20% <90%)\nChecking", L"Charging",
                                               L"Deterioration：Threshold 40%\nChecking", L"Test finished"};
    const std::vector<std::wstring> japanese = {L"バッテリー残量：38% (比較値 <20% >90%)\n確認中", L"充電中・・・",
                                                L"バッテリー劣化度：比較値 40%\n確認中", L"テスト終了"};
    EXPECT_EQ(English() ? english : japanese, g_textsSet);
}

// Each text of the run fits its place in the face actually selected, in either language; the test
// runs again where the suite's face is missing.
TEST(CaptionsFit, BatteryTestDialogLanguage) {
    Recorded recorded(recorded_battery::OneWorn());
    DrivenBattery dlg;
    AllSteps(dlg);
    std::vector<std::string> cut;
    dlg.onUpdate = [&](HWND window) {
        for (const std::string& c : testkit::CutCaptions(window)) cut.push_back(c);
    };
    EXPECT_EQ(0, dlg.DoModal());
    EXPECT_EQ(std::vector<std::string>(), cut) << "during the run";
    EXPECT_EQ(std::vector<std::string>(), dlg.finalCut) << "at the end";
}

// Something that holds the test's first reading of the power status until it is let go.
class HeldReadings : public BatteryReadings {
public:
    HANDLE release = nullptr;
    int powerReads = 0;
    bool ReadPower(BatteryPowerStatus* status) override {
        if (powerReads++ == 0) ::WaitForSingleObject(release, 30000);
        return system_->ReadPower(status);
    }
    void ReadCapacities(uint32_t* designed, uint32_t* fullCharged) override {
        system_->ReadCapacities(designed, fullCharged);
    }

private:
    std::unique_ptr<BatteryReadings> system_ = CBattery::SystemReadings();
};

// While the test runs, nothing closes the window: Esc, Enter, Alt, Alt+F4, the system menu's
// Close, WM_CLOSE, IDCANCEL and OK all wait; the test's own result decides in the end.
TEST(BatteryDialogClose, WindowCannotCloseWhileTheTestRuns) {
    Recorded recorded(recorded_battery::OneWorn());
    fw::Handle release(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
    HeldReadings readings;
    readings.release = release.Get();
    DrivenBattery dlg;
    dlg.m_readings = &readings;
    dlg.m_deterioration = 50;
    dlg.m_noPrompt = 1;
    dlg.early = CloseRequests({MSG{nullptr, WM_SYSKEYDOWN, VK_MENU, kAltDown, 0, {}}});
    dlg.afterEarly = release.Get();
    EXPECT_EQ(1, dlg.DoModal());
    EXPECT_TRUE(dlg.runningAfterEarly);
    EXPECT_EQ((std::vector<std::wstring>{kStart, kGet, Check(38, 0, 100), L"  Deterioration: Error", Finish(1)}),
              Lines(dlg.log));
}

// The request stays up as long as the technician wants; the window behind it is painted again
// meanwhile, and no repaint starts a second test.
TEST(BatteryDialogClose, RepaintWhileAskedStartsNoSecondTest) {
    Recorded recorded(recorded_battery::OneHealthy());
    DrivenBattery dlg;
    HWND window = nullptr;
    dlg.onInit = [&](HWND w) { window = w; };
    dlg.beforeAnswer = [&] {
        for (int i = 0; i < 3; ++i) ::RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    };
    EXPECT_EQ(1, dlg.DoModal());
    EXPECT_EQ(1u, dlg.boxes.size());
    EXPECT_EQ((std::vector<std::wstring>{kStart, kGet, Check(76, 0, 100), kOffline, kNoCharging, Finish(1)}),
              Lines(dlg.log));
}

// A window destroyed while the test runs (the program is ending: WM_QUIT) stops the worker and
// waits for it; the lines it logged reach the run log.
TEST(BatteryDialogClose, DestroyedWhileTheTestRunsStopsTheWorker) {
    Recorded recorded(recorded_battery::OneWorn());
    // Pauses a thousand times longer: the worker sits in its first pause.
    screentest::StillTimersClock still;
    DrivenBattery dlg;
    dlg.m_clock = &still;
    fw::Handle started(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
    // The quit comes once the worker has logged its first line.
    dlg.onUpdate = [&](HWND) {
        if (::WaitForSingleObject(started.Get(), 0) == WAIT_OBJECT_0) return;
        ::SetEvent(started.Get());
        ::PostQuitMessage(0);
    };
    EXPECT_EQ(-1, dlg.DoModal());
    // Cut short: a worker that sat out its pause (a hundred seconds here) would have logged more.
    EXPECT_FALSE(dlg.Running());
    EXPECT_FALSE(dlg.Finished());
    EXPECT_EQ((std::vector<std::wstring>{kStart, kGet}), Lines(dlg.log));
    // The dialog's loop left the quit for the outer loop: take it.
    MSG quit;
    EXPECT_TRUE(::PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
}

// --- The runner ---

// Closes each AC power request with OK from a timer of the test's thread, counting them.
class RunnerTechnician : public ThreadTechnician {
public:
    int requests = 0;
    RunnerTechnician() : ThreadTechnician(20) {}

private:
    void Tick() override {
        for (HWND h : screentest::ThreadWindows()) {
            HWND owner = ::GetWindow(h, GW_OWNER);
            if (!owner || !::GetDlgItem(owner, IDC_BATTERY_TEST_TEXT) || seen_.count(h)) continue;
            seen_.insert(h);
            ++requests;
            ::PostMessageW(h, WM_COMMAND, IDOK, 0);
        }
    }
    std::set<HWND> seen_;
};

// The runner: the thresholds from the option, the request only when ask_result is not 0, and the
// dialog's result as the item's state (1 Fail, 2 no information, else Pass). The test runs at the
// system's pace (some four seconds a row).
TEST(BatteryRunner, OptionsAndResultsReachTheItem) {
    const struct {
        const char* name;
        Machine machine;
        const wchar_t* option;
        int askResult;
        int state;
        std::wstring check;
        std::wstring last;
        int requests;
    } cases[] = {
        {"inside the window", recorded_battery::OneWorn(), L"20 /u90", 0, ITEM_PASS, Check(38, 20, 90), Finish(0), 0},
        {"worn", recorded_battery::OneWorn(), L"/d50", 0, ITEM_FAIL, Check(38, 0, 100), Finish(1), 0},
        {"no capacity data", recorded_battery::NoCapacityData(), L"/d80", 0, ITEM_NO_INFORMATION, Check(60, 0, 100),
         Finish(2), 0},
        {"no capacity data, a1", recorded_battery::NoCapacityData(), L"20 /u95 /d80 /a1", 0, ITEM_PASS,
         Check(60, 20, 95), Finish(0), 0},
        {"charge failure outweighs no information", recorded_battery::NoCapacityData(), L"80 /d80", 0, ITEM_FAIL,
         Check(60, 80, 100), Finish(1), 0},
        {"offline, asked", recorded_battery::OneHealthy(), L"", 1, ITEM_FAIL, Check(76, 0, 100), Finish(1), 1},
        {"offline, unattended", recorded_battery::OneHealthy(), L"", 0, ITEM_FAIL, Check(76, 0, 100), Finish(1), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Recorded recorded(c.machine);
        CStringArray log;
        CStaticBtn tile;
        tile.m_module = L"tBATTERY";
        tile.m_type = L"tBATTERY";
        tile.m_option = c.option;
        tile.m_askResult = c.askResult;
        tile.m_pRunLog = &log;
        RunnerTechnician technician;
        EXPECT_EQ(c.state, RunBatteryItem(tile));
        EXPECT_EQ(c.requests, technician.requests);
        const std::vector<std::wstring> lines = Lines(log);
        ASSERT_GE(lines.size(), 4u);
        EXPECT_EQ(kStart, lines[0]);
        EXPECT_EQ(c.check, lines[2]);
        EXPECT_EQ(c.last, lines.back());
    }
}

}  // namespace
