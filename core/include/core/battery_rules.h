// The battery test (module "tBATTERY") apart from the operating system: the charge window, the AC
// line or charging, and the wear against the designed capacity, with the texts, the progress bar,
// the run log and the result they make. The machine's answers come through BatteryReadings, the
// window's side through BatteryHost; no Windows header.
#pragma once

#include <cstdint>
#include <string>

// The power status as GetSystemPowerStatus gives it; 255 is "unknown" in each field.
struct BatteryPowerStatus {
    uint8_t acLine = 255;   // 0 offline, 1 online, 255 unknown
    uint8_t flag = 255;     // battery flag bits; 8 charging, 128 no system battery, 255 unknown
    uint8_t percent = 255;  // remaining charge in percent, 255 unknown
};

// The battery flag of a battery that charges and reports nothing else.
const uint8_t kBatteryFlagChargingOnly = 8;

// The result codes of the test (the modal result of its window).
const int kBatteryPassed = 0;
const int kBatteryFailed = 1;
const int kBatteryNoInformation = 2;

// The worse of two results: a failure outweighs no information, which outweighs a pass.
int WorseBatteryResult(int a, int b);

// The charge window: a lower limit of 0 or outside 1 ... 100 becomes 0 (none); an upper limit of
// 0 or outside 1 ... 100 becomes 100.
struct BatteryChargeWindow {
    int lower = 0;
    int upper = 100;
};
BatteryChargeWindow NormaliseBatteryChargeWindow(int lower, int upper);

// The charge (255 when unknown, which lies above every window) is above the upper or below the
// lower limit.
bool ChargeOutsideWindow(uint32_t charge, const BatteryChargeWindow& window);

// After the request to plug in the AC power: the AC line is not offline, or the battery charges
// (its flag is exactly 8).
bool BatteryChargingConfirmed(const BatteryPowerStatus& status);

// The wear check of battery 0.
enum BatteryWear : int {
    kWearPass = 0,           // full-charge capacity x 100 / designed capacity reaches the threshold
    kWearSkipped = 1,        // a capacity is unknown and "/a1" lets that pass
    kWearNoInformation = 2,  // a capacity is unknown
    kWearWorn = 3,           // below the threshold
};
// A threshold of 0 (no check; also one below 0, which no option gives) is kWearPass. A capacity
// of 0 or 0xFFFFFFFF is unknown and is never multiplied; the share is computed in 64 bits, so it
// may exceed 100.
int CheckBatteryWear(int threshold, uint32_t designedCapacity, uint32_t fullChargedCapacity, bool noInformationSkips);

// The test's result after the wear check: worn fails, no information counts unless the result is
// already a failure, a pass or a skip leaves it as it was.
int ResultAfterWear(int result, int wear);

// Texts of the string table, in the user's language. remain and wear are formats with "%d" for the
// numbers and "%%" for a percent sign.
struct BatteryTexts {
    std::wstring remain;      // "Battery remain：%d%% (Thres. >%d%% <%d%%)\nChecking": charge, lower, upper
    std::wstring charging;    // "Charging"
    std::wstring noCharging;  // "It cannot detect the charging state."
    std::wstring wear;        // "Deterioration：Threshold %d%%\nChecking": threshold
    std::wstring finished;    // "Test finished"
};

// Replaces each "%d" of format by the next number and each "%%" by "%"; any other character,
// and a "%d" without a number left, stays as it is.
std::wstring FormatBatteryText(const std::wstring& format, const int* numbers, int count);

struct BatteryTestSettings {
    int lower = 0;          // percent; 0: no lower limit
    int upper = 0;          // percent; 0: 100
    int wearThreshold = 0;  // percent; 0 (or below): no wear check
    bool noInformationSkips = false;  // "/a1": unknown capacities do not fail the wear check
    bool noPrompt = false;  // the item's ask_result is 0: nobody is asked to plug in the AC power
};

// The machine (called on the worker's thread).
class BatteryReadings {
public:
    virtual ~BatteryReadings() = default;
    // The power status; false when it cannot be read.
    virtual bool ReadPower(BatteryPowerStatus* status) = 0;
    // Battery 0's designed and full-charge capacities in mWh; 0 (or 0xFFFFFFFF) when unknown.
    virtual void ReadCapacities(uint32_t* designed, uint32_t* fullCharged) = 0;
};

// The window's side (called on the worker's thread).
class BatteryHost {
public:
    virtual ~BatteryHost() = default;
    virtual void Log(const std::wstring& line) = 0;
    // The text as it now stands.
    virtual void Show(const std::wstring& text) = 0;
    virtual void Progress(int position) = 0;
    // Waits ms milliseconds of the test's clock; false when the window is going.
    virtual bool Pause(uint32_t ms) = 0;
    // Asks the user to plug in the AC power and waits until the request is closed; false when the
    // window is going.
    virtual bool AskForAcPower() = 0;
};

struct BatteryTestResult {
    int code = kBatteryPassed;
    bool stopped = false;  // left because the window was going
};

// The test: the charge read and compared with the window (progress 0 to 100 in steps of 10, 100 ms
// after each), the AC line or charging (200 ms after each step; when offline the user is asked to
// plug in the AC power unless noPrompt, and the power status is read again), the wear check when a
// threshold is set (100 ms after each step), then "Test finished". A power status that cannot be
// read counts as unknown in every field (so the charge check fails), and the one read again after
// the request confirms nothing. The worst result wins.
BatteryTestResult RunBatteryTest(BatteryReadings& readings, BatteryHost& host, const BatteryTexts& texts,
                                 const BatteryTestSettings& settings);
