// The battery test over recorded machines: the driver's battery information as its bytes came
// back (testkit/battery_fixture.h) and the power status before and after the request to plug in
// the AC power; what they make of the result, the run log, the texts, the request and the pauses.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/battery_decode.h"
#include "core/battery_rules.h"
#include "testkit/battery_fixture.h"

namespace {

using battery_fixture::Bytes;

// Only the three fields the battery test reads are set: acLine, flag and percent.
BatteryPowerStatus Power(uint8_t acLine, uint8_t flag, uint8_t percent) {
    BatteryPowerStatus p;
    p.acLine = acLine;
    p.flag = flag;
    p.percent = percent;
    return p;
}

// A machine as recorded: the power status of each read in turn (the last one repeats; none at
// all: the status cannot be read), and battery 0's information record (empty: the driver refused
// the request).
struct Machine {
    std::vector<BatteryPowerStatus> power;
    Bytes information;
    // When set, only the very first read succeeds, which leaves the check made after the AC
    // request without a status.
    bool unreadableAfterRequest = false;  // the second read fails
};

class RecordedReadings : public BatteryReadings {
public:
    explicit RecordedReadings(const Machine& m) : machine_(m) {}
    bool ReadPower(BatteryPowerStatus* status) override {
        // reads_ also counts the reads that fail, so with unreadableAfterRequest every read after
        // the first fails.
        const size_t n = reads_++;
        if (machine_.power.empty() || (n > 0 && machine_.unreadableAfterRequest)) return false;
        *status = machine_.power[n < machine_.power.size() ? n : machine_.power.size() - 1];
        return true;
    }
    // The return value of the decode is ignored: an empty or short record leaves the fields as
    // BatteryInformationFields starts them.
    void ReadCapacities(uint32_t* designed, uint32_t* fullCharged) override {
        ++capacityReads;
        BatteryInformationFields fields;
        // What GetBatteryInfo hands on: the decoded capacities, 0 when the request failed.
        DecodeBatteryInformation(machine_.information.data(), machine_.information.size(), &fields);
        *designed = fields.designedCapacity;
        *fullCharged = fields.fullChargedCapacity;
    }
    // Lets the table test check that the capacities are read once when a wear threshold is set,
    // and not at all otherwise.
    int capacityReads = 0;

private:
    const Machine machine_;  // a copy: the tests hand over temporaries
    size_t reads_ = 0;
};

// The window's side: notes the log, each text shown, the progress positions, the pauses and the
// requests; the window goes after stopAfterPauses pauses (-1: never).
class RecordingHost : public BatteryHost {
public:
    std::vector<std::wstring> log;
    std::vector<std::wstring> shown;
    std::vector<int> positions;
    uint64_t pausedMs = 0;
    int asked = 0;
    // The last text on show when the request came; the table test checks that it is the charge
    // text.
    std::wstring shownWhenAsked;
    int stopAfterPauses = -1;

    void Log(const std::wstring& line) override { log.push_back(line); }
    void Show(const std::wstring& text) override { shown.push_back(text); }
    void Progress(int position) override { positions.push_back(position); }
    // Once stopAfterPauses pauses have been granted, each further pause returns false without
    // adding to pausedMs; with 0 even the first pause fails.
    bool Pause(uint32_t ms) override {
        if (stopAfterPauses >= 0 && pauses_ >= stopAfterPauses) return false;
        ++pauses_;
        pausedMs += ms;
        return true;
    }
    // Always answers true; whether the AC power really came is decided by the next ReadPower.
    bool AskForAcPower() override {
        ++asked;
        shownWhenAsked = shown.empty() ? L"" : shown.back();
        return true;
    }

private:
    int pauses_ = 0;
};

// Templates in printf style: each %d takes the next number handed to FormatBatteryText, and %%
// gives a percent sign.
BatteryTexts Texts() {
    BatteryTexts t;
    // Takes three numbers in order: the charge, the lower limit and the upper limit.
    t.remain = L"Battery remain：%d%% (Thres. >%d%% <%d%%)\nChecking";
    t.charging = L"Charging";
    t.noCharging = L"It cannot detect the charging state.";
    t.wear = L"Deterioration：Threshold %d%%\nChecking";
    t.finished = L"Test finished";
    return t;
}

// A wear threshold of 0 turns the wear check off; noInformationSkips turns missing capacity data
// into a skip instead of result 2; noPrompt leaves out the AC request.
BatteryTestSettings Settings(int lower, int upper, int wear = 0, bool skip = false, bool noPrompt = false) {
    BatteryTestSettings s;
    s.lower = lower;
    s.upper = upper;
    s.wearThreshold = wear;
    s.noInformationSkips = skip;
    s.noPrompt = noPrompt;
    return s;
}

// The recorded machines of testkit/recorded_battery.h, and a few more.
Machine NoBattery() { return {{Power(1, 128, 255)}, {}}; }
// acLine 0 sends the test down the AC path; 47040 of 56000 is 84 %.
Machine Healthy() { return {{Power(0, 1, 76)}, battery_fixture::Information(56000, 47040, 12)}; }
Machine HealthyPluggedIn() {
    // The second read shows the AC line back on, so the request counts as answered.
    return {{Power(0, 1, 76), Power(1, 9, 76)}, battery_fixture::Information(56000, 47040, 12)};
}
// The second read keeps acLine 0 and carries the given flag, and only flag 8 alone confirms
// charging.
Machine HealthyCharging(uint8_t flag) {
    return {{Power(0, 1, 76), Power(0, flag, 76)}, battery_fixture::Information(56000, 47040, 12)};
}
// AC online with flag 8, and 24000 of 50000 is 48 %; the percent argument moves the charge around
// the window.
Machine Worn(uint8_t percent = 38) { return {{Power(1, 8, percent)}, battery_fixture::Information(50000, 24000, 731)}; }
Machine UnknownCapacities() {
    // A charge of 255 lies outside every window, and both capacities decode as 0.
    return {{Power(1, 255, 255)}, battery_fixture::Information(0xFFFFFFFF, 0xFFFFFFFF, 0)};
}
// A charging battery whose driver refuses the information request.
Machine NoCapacityData() { return {{Power(1, 8, 60)}, {}}; }
Machine Capacities(uint32_t designed, uint32_t fullCharged) {
    return {{Power(1, 8, 60)}, battery_fixture::Information(designed, fullCharged, 100)};
}

// The log lines and texts below are compared character for character with what RunBatteryTest
// writes.
const std::wstring kGet = L"  Get BAttery state";
const std::wstring kOffline = L"  AC offline";
const std::wstring kNoCharging = L"  No charging";
const std::wstring kWearPassLine = L"  Deterioration: Pass";
const std::wstring kWearSkipLine = L"  Deterioration: No Battery Infomation skip";
const std::wstring kWearNoInfoLine = L"  Deterioration: No Battery Infomation error";
const std::wstring kWearErrorLine = L"  Deterioration: Error";
// Shows the limits after normalising, so Settings(50, 0) logs "50% < 100%".
std::wstring Check(int charge, int lower, int upper) {
    return L"  Check battery life " + std::to_wstring(charge) + L"% : (Threshold " + std::to_wstring(lower) + L"% < " +
           std::to_wstring(upper) + L"%)";
}
std::wstring Finish(int code) { return L"  Finish Battery test(" + std::to_wstring(code) + L")"; }
std::wstring Remain(int charge, int lower, int upper) {
    return L"Battery remain：" + std::to_wstring(charge) + L"% (Thres. >" + std::to_wstring(lower) + L"% <" +
           std::to_wstring(upper) + L"%)\nChecking";
}
std::wstring Wear(int threshold) { return L"Deterioration：Threshold " + std::to_wstring(threshold) + L"%\nChecking"; }
const std::wstring kCharging = L"Charging";
const std::wstring kCannotDetect = L"It cannot detect the charging state.";
const std::wstring kFinished = L"Test finished";

struct Case {
    const char* name;
    Machine machine;
    BatteryTestSettings settings;
    // Expected:
    int code;
    std::vector<std::wstring> log;
    std::vector<std::wstring> shown;
    int asked;
};

// Lets googletest name a failing case by its name instead of dumping its bytes.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

// When the power status cannot be read the charge is taken as 255, and with the AC offline the
// status is read once more after the request or, with noPrompt, without it.
const Case kCases[] = {
    // The charge window "20 /u90".
    {"charge inside the window, charging", Worn(), Settings(20, 90), 0,
     {kGet, Check(38, 20, 90), Finish(0)}, {Remain(38, 20, 90), kCharging, kFinished}, 0},
    {"charge above the upper limit", Worn(95), Settings(20, 90), 1,
     {kGet, Check(95, 20, 90), Finish(1)}, {Remain(95, 20, 90), kCharging, kFinished}, 0},
    {"charge below the lower limit", Worn(), Settings(50, 0), 1,
     {kGet, Check(38, 50, 100), Finish(1)}, {Remain(38, 50, 100), kCharging, kFinished}, 0},
    {"charge on the limits", Worn(90), Settings(90, 90), 0,
     {kGet, Check(90, 90, 90), Finish(0)}, {Remain(90, 90, 90), kCharging, kFinished}, 0},
    // Limits of 0 or above 100 mean none.
    {"limits out of range", Worn(100), Settings(101, 150), 0,
     {kGet, Check(100, 0, 100), Finish(0)}, {Remain(100, 0, 100), kCharging, kFinished}, 0},
    // Wine's answer: no battery, 255 %, which lies above every window.
    {"no battery", NoBattery(), Settings(0, 0), 1,
     {kGet, Check(255, 0, 100), Finish(1)}, {Remain(255, 0, 100), kCharging, kFinished}, 0},
    {"power status unreadable", {{}, {}}, Settings(0, 0), 1,
     {kGet, Check(255, 0, 100), Finish(1)}, {Remain(255, 0, 100), kCharging, kFinished}, 0},

    // AC offline: the request, then the power status again.
    {"offline, the request, still offline", Healthy(), Settings(0, 0), 1,
     {kGet, Check(76, 0, 100), kOffline, kNoCharging, Finish(1)}, {Remain(76, 0, 100), kCannotDetect, kFinished}, 1},
    {"offline, plugged in while asked", HealthyPluggedIn(), Settings(0, 0), 0,
     {kGet, Check(76, 0, 100), kOffline, Finish(0)}, {Remain(76, 0, 100), kFinished}, 1},
    {"offline, nobody asked, still offline", Healthy(), Settings(0, 0, 0, false, true), 1,
     {kGet, Check(76, 0, 100), kOffline, kNoCharging, Finish(1)}, {Remain(76, 0, 100), kCannotDetect, kFinished}, 0},
    {"offline, nobody asked, charging", HealthyCharging(8), Settings(0, 0, 0, false, true), 0,
     {kGet, Check(76, 0, 100), kOffline, Finish(0)}, {Remain(76, 0, 100), kFinished}, 0},
    // Charging counts only as the flag 8 alone.
    {"offline, charging with the high flag", HealthyCharging(9), Settings(0, 0, 0, false, true), 1,
     {kGet, Check(76, 0, 100), kOffline, kNoCharging, Finish(1)}, {Remain(76, 0, 100), kCannotDetect, kFinished}, 0},
    {"offline, the status unreadable afterwards", {{Power(0, 8, 76)}, {}, true}, Settings(0, 0, 0, false, true), 1,
     {kGet, Check(76, 0, 100), kOffline, kNoCharging, Finish(1)}, {Remain(76, 0, 100), kCannotDetect, kFinished}, 0},

    // Wear: 24000 of 50000 mWh is 48 %.
    {"worn below the threshold", Worn(), Settings(0, 0, 80), 1,
     {kGet, Check(38, 0, 100), kWearErrorLine, Finish(1)}, {Remain(38, 0, 100), kCharging, Wear(80), kFinished}, 0},
    {"wear on the threshold", Worn(), Settings(0, 0, 48), 0,
     {kGet, Check(38, 0, 100), kWearPassLine, Finish(0)}, {Remain(38, 0, 100), kCharging, Wear(48), kFinished}, 0},
    {"wear one below the share", Worn(), Settings(0, 0, 49), 1,
     {kGet, Check(38, 0, 100), kWearErrorLine, Finish(1)}, {Remain(38, 0, 100), kCharging, Wear(49), kFinished}, 0},
    {"healthy battery 84 %", {{Power(1, 8, 76)}, battery_fixture::Information(56000, 47040, 12)}, Settings(0, 0, 80), 0,
     {kGet, Check(76, 0, 100), kWearPassLine, Finish(0)}, {Remain(76, 0, 100), kCharging, Wear(80), kFinished}, 0},
    // A full-charge capacity above the designed one: 110 %.
    {"share above 100", Capacities(40000, 44000), Settings(0, 0, 101), 0,
     {kGet, Check(60, 0, 100), kWearPassLine, Finish(0)}, {Remain(60, 0, 100), kCharging, Wear(101), kFinished}, 0},
    // 45,000,000 x 100 does not fit in 32 bits; the share is 90 %.
    {"large capacities", Capacities(50000000, 45000000), Settings(0, 0, 80), 0,
     {kGet, Check(60, 0, 100), kWearPassLine, Finish(0)}, {Remain(60, 0, 100), kCharging, Wear(80), kFinished}, 0},
    {"no capacity data", NoCapacityData(), Settings(0, 0, 80), 2,
     {kGet, Check(60, 0, 100), kWearNoInfoLine, Finish(2)}, {Remain(60, 0, 100), kCharging, Wear(80), kFinished}, 0},
    {"no capacity data, /a1", NoCapacityData(), Settings(0, 0, 80, true), 0,
     {kGet, Check(60, 0, 100), kWearSkipLine, Finish(0)}, {Remain(60, 0, 100), kCharging, Wear(80), kFinished}, 0},
    // A full-charge capacity the driver does not know is not multiplied into a share that passes.
    {"full-charge capacity unknown", Capacities(50000, 0xFFFFFFFF), Settings(0, 0, 80), 2,
     {kGet, Check(60, 0, 100), kWearNoInfoLine, Finish(2)}, {Remain(60, 0, 100), kCharging, Wear(80), kFinished}, 0},
    {"designed capacity unknown", Capacities(0xFFFFFFFF, 50000), Settings(0, 0, 80), 2,
     {kGet, Check(60, 0, 100), kWearNoInfoLine, Finish(2)}, {Remain(60, 0, 100), kCharging, Wear(80), kFinished}, 0},

    // The worst result wins: no information does not replace a failure.
    {"charge failure, then no capacity data", NoCapacityData(), Settings(80, 0, 50), 1,
     {kGet, Check(60, 80, 100), kWearNoInfoLine, Finish(1)}, {Remain(60, 80, 100), kCharging, Wear(50), kFinished}, 0},
    {"unknown capacities and charge", UnknownCapacities(), Settings(0, 0, 80), 1,
     {kGet, Check(255, 0, 100), kWearNoInfoLine, Finish(1)}, {Remain(255, 0, 100), kCharging, Wear(80), kFinished}, 0},
    {"no charging, then no capacity data", {{Power(0, 1, 76)}, {}}, Settings(0, 0, 60, false, true), 1,
     {kGet, Check(76, 0, 100), kOffline, kNoCharging, kWearNoInfoLine, Finish(1)},
     {Remain(76, 0, 100), kCannotDetect, Wear(60), kFinished}, 0},
    {"unknown capacities, /a1, charge failure stays", UnknownCapacities(), Settings(0, 0, 80, true), 1,
     {kGet, Check(255, 0, 100), kWearSkipLine, Finish(1)}, {Remain(255, 0, 100), kCharging, Wear(80), kFinished}, 0},
};

class BatteryTestTable : public ::testing::TestWithParam<Case> {};

TEST_P(BatteryTestTable, RecordedMachine) {
    const Case& c = GetParam();
    RecordedReadings readings(c.machine);
    RecordingHost host;
    const BatteryTestResult r = RunBatteryTest(readings, host, Texts(), c.settings);
    // The result code comes from the worst of the charge, AC and wear results.
    EXPECT_EQ(c.code, r.code);
    // No case refuses a pause, so none of them may report that it stopped.
    EXPECT_FALSE(r.stopped);
    EXPECT_EQ(c.log, host.log);
    EXPECT_EQ(c.shown, host.shown);
    EXPECT_EQ(c.asked, host.asked);
    // The request comes up over the charge text.
    if (c.asked) {
        EXPECT_EQ(c.shown.front(), host.shownWhenAsked);
    }
    // The capacities are read only for the wear check.
    EXPECT_EQ(c.settings.wearThreshold > 0 ? 1 : 0, readings.capacityReads);
    // 11 positions for the charge, 11 for the AC line or charging, 11 for the wear; 100, 200 and
    // 100 ms after each.
    const bool wear = c.settings.wearThreshold > 0;
    EXPECT_EQ(wear ? 33u : 22u, host.positions.size());
    EXPECT_EQ(wear ? 4400u : 3300u, host.pausedMs);
}

// googletest accepts only letters, digits and underscores in parameter names, so everything else
// is dropped; the names stay distinct afterwards.
std::string CaseName(const char* name) {
    std::string out;
    for (const char* p = name; *p; ++p)
        if (std::isalnum(static_cast<unsigned char>(*p))) out += *p;
    return out;
}

INSTANTIATE_TEST_SUITE_P(Recorded, BatteryTestTable, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) { return CaseName(info.param.name); });

// AC online and no wear threshold leave two sweeps, charge then AC, each from 0 to 100 in steps of
// 10.
TEST(BatteryTest, ProgressRunsFromZeroToHundredInTens) {
    RecordedReadings readings(Worn());
    RecordingHost host;
    RunBatteryTest(readings, host, Texts(), Settings(0, 0));
    std::vector<int> sweep;
    for (int p = 0; p <= 100; p += 10) sweep.push_back(p);
    std::vector<int> twice = sweep;
    twice.insert(twice.end(), sweep.begin(), sweep.end());
    EXPECT_EQ(twice, host.positions);
}

// A window that goes during a pause ends the test there: no further line, no result claimed.
TEST(BatteryTest, WindowGoingStopsTheTest) {
    const struct {
        int pauses;
        size_t lines;
    } cases[] = {{0, 1}, {5, 1}, {11, 3}, {15, 3}, {22, 4}, {25, 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pauses);
        RecordedReadings readings(Healthy());
        RecordingHost host;
        host.stopAfterPauses = c.pauses;
        // Healthy with noPrompt runs all three sweeps: the AC line is offline and a wear threshold
        // of 80 is set.
        const BatteryTestResult r = RunBatteryTest(readings, host, Texts(), Settings(0, 0, 80, false, true));
        EXPECT_TRUE(r.stopped);
        EXPECT_EQ(c.lines, host.log.size());
        // The last line logged must not be the finish line for the code returned, so a stopped
        // test claims no result.
        EXPECT_NE(Finish(r.code), host.log.back());
    }
}

TEST(BatteryRules, WorstResultWins) {
    const int p = kBatteryPassed, f = kBatteryFailed, n = kBatteryNoInformation;
    // A failure beats everything, and no information beats a pass.
    const int table[3][3] = {{p, f, n}, {f, f, f}, {n, f, n}};
    for (int a = 0; a < 3; ++a)
        for (int b = 0; b < 3; ++b) EXPECT_EQ(table[a][b], WorseBatteryResult(a, b)) << a << " " << b;
    // A worn battery turns a pass into a failure; no information replaces only a pass; a skip or a
    // pass keeps the earlier result.
    EXPECT_EQ(f, ResultAfterWear(p, kWearWorn));
    EXPECT_EQ(f, ResultAfterWear(f, kWearNoInformation));
    EXPECT_EQ(n, ResultAfterWear(p, kWearNoInformation));
    EXPECT_EQ(f, ResultAfterWear(f, kWearSkipped));
    EXPECT_EQ(p, ResultAfterWear(p, kWearSkipped));
    EXPECT_EQ(f, ResultAfterWear(f, kWearPass));
}

// A threshold of 0 or below passes without looking; a capacity of 0 or 0xFFFFFFFF gives no
// information, or a skip when skip is set; otherwise full x 100 / designed is truncated and
// compared, so 39500 of 50000 is 79 %, which is worn below 80.
TEST(BatteryRules, WearAgainstTheThreshold) {
    const struct {
        int threshold;
        uint32_t designed, full;
        bool skip;
        int wear;
    } cases[] = {
        {0, 50000, 1000, false, kWearPass},  // no check
        {0, 0, 0, false, kWearPass},
        {-5, 0, 0, false, kWearPass},
        {80, 50000, 39500, false, kWearWorn},  // 79 %
        {80, 50000, 40000, false, kWearPass},  // 80 %
        {80, 0, 40000, false, kWearNoInformation},
        {80, 50000, 0, true, kWearSkipped},
        {80, 0xFFFFFFFF, 0xFFFFFFFF, false, kWearNoInformation},
        {80, 0xFFFFFFFF, 40000, true, kWearSkipped},
        {101, 40000, 40400, false, kWearPass},  // 101 %
        {102, 40000, 40400, false, kWearWorn},
        {80, 0xFFFFFFFE, 0xFFFFFFFE, false, kWearPass},  // 100 %, in 64 bits
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.wear, CheckBatteryWear(c.threshold, c.designed, c.full, c.skip))
            << c.threshold << " " << c.designed << " " << c.full;
}

TEST(BatteryRules, ChargeWindow) {
    const struct {
        int lower, upper;
        int wantLower, wantUpper;
    } windows[] = {{20, 90, 20, 90}, {0, 0, 0, 100}, {101, 101, 0, 100}, {-3, -3, 0, 100}, {100, 1, 100, 1}};
    for (const auto& w : windows) {
        const BatteryChargeWindow n = NormaliseBatteryChargeWindow(w.lower, w.upper);
        EXPECT_EQ(w.wantLower, n.lower) << w.lower;
        EXPECT_EQ(w.wantUpper, n.upper) << w.upper;
    }
    const BatteryChargeWindow w = NormaliseBatteryChargeWindow(20, 90);
    // The limits themselves lie inside the window: 20 is inside, 19 and 95 are outside, and 255 is
    // outside even the default 0 to 100.
    EXPECT_TRUE(ChargeOutsideWindow(95, w));
    EXPECT_FALSE(ChargeOutsideWindow(50, w));
    EXPECT_FALSE(ChargeOutsideWindow(20, w));
    EXPECT_TRUE(ChargeOutsideWindow(19, w));
    EXPECT_TRUE(ChargeOutsideWindow(255, NormaliseBatteryChargeWindow(0, 0)));
    EXPECT_FALSE(ChargeOutsideWindow(0, NormaliseBatteryChargeWindow(0, 0)));
}

TEST(BatteryRules, ChargingConfirmed) {
    // acLine 1 or 255 confirms charging whatever the flag; with acLine 0 only a flag of exactly 8
    // confirms it.
    EXPECT_TRUE(BatteryChargingConfirmed(Power(1, 1, 50)));
    EXPECT_TRUE(BatteryChargingConfirmed(Power(255, 1, 50)));
    EXPECT_TRUE(BatteryChargingConfirmed(Power(0, 8, 50)));
    EXPECT_FALSE(BatteryChargingConfirmed(Power(0, 9, 50)));
    EXPECT_FALSE(BatteryChargingConfirmed(Power(0, 1, 50)));
    EXPECT_FALSE(BatteryChargingConfirmed(Power(0, 255, 50)));
}

TEST(BatteryRules, TextsFormatted) {
    const int remain[] = {76, 20, 90};
    // The numbers fill the %d in order, whatever text surrounds them, so a translated template
    // takes the same three numbers.
    EXPECT_EQ(L"Battery remain：76% (Thres. >20% <90%)\nChecking", FormatBatteryText(Texts().remain, remain, 3));
    EXPECT_EQ(L"バッテリー残量：76% (比較値 <20% >90%)\n確認中",
              FormatBatteryText(L"バッテリー残量：%d%% (比較値 <%d%% >%d%%)\n確認中", remain, 3));
    // What has no number left, and a lone percent sign, stay as they are.
    EXPECT_EQ(L"76 %d 100%", FormatBatteryText(L"%d %d 100%", remain, 1));
    // The temporary vector lives until the end of the full expression, so its data() is still
    // valid while the call runs.
    EXPECT_EQ(L"%s -5", FormatBatteryText(L"%s %d", std::vector<int>{-5}.data(), 1));
    // An empty template with no numbers gives an empty text.
    EXPECT_EQ(L"", FormatBatteryText(L"", nullptr, 0));
}

}  // namespace
