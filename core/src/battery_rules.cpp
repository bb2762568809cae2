/*
 * Holds the rules and the order of steps of a battery test. RunBatteryTest builds a Test that
 * reads the power status through BatteryReadings and checks that the charge lies in a normalised
 * window. It then makes sure the battery charges, asking for AC power unless noPrompt is set, and
 * checks wear against a threshold when one is given. Each phase shows text and sweeps a progress
 * bar through BatteryHost; a false from Pause or from the AC prompt ends the run with stopped set.
 * Results combine so that failed outranks no information, which outranks passed, and a worn
 * battery forces failed.
 */
#include "core/battery_rules.h"

#include <string>

#include "core/battery_decode.h"

// Failed wins over no information, which wins over passed, whichever argument it comes in.
int WorseBatteryResult(int a, int b) {
    if (a == kBatteryFailed || b == kBatteryFailed) return kBatteryFailed;
    if (a == kBatteryNoInformation || b == kBatteryNoInformation) return kBatteryNoInformation;
    return kBatteryPassed;
}

BatteryChargeWindow NormaliseBatteryChargeWindow(int lower, int upper) {
    BatteryChargeWindow window;
    // A bound outside 1..100 falls back to the widest window, so (0, 150) becomes 0..100 and (20,
    // 0) becomes 20..100.
    window.lower = lower >= 1 && lower <= 100 ? lower : 0;
    window.upper = upper >= 1 && upper <= 100 ? upper : 100;
    return window;
}

bool ChargeOutsideWindow(uint32_t charge, const BatteryChargeWindow& window) {
    // Both bounds are inclusive: a charge equal to lower or upper is inside.
    return charge > static_cast<uint32_t>(window.upper) || charge < static_cast<uint32_t>(window.lower);
}

bool BatteryChargingConfirmed(const BatteryPowerStatus& status) {
    // Any nonzero acLine counts as charging, and so does a flag exactly equal to
    // kBatteryFlagChargingOnly.
    return status.acLine != 0 || status.flag == kBatteryFlagChargingOnly;
}

int CheckBatteryWear(int threshold, uint32_t designedCapacity, uint32_t fullChargedCapacity, bool noInformationSkips) {
    // A threshold of zero or less turns the check off and always passes.
    if (threshold <= 0) return kWearPass;
    uint64_t share = 0;
    // The raw values go through KnownBatteryCapacity, so the unknown marker counts as missing and
    // ends in skipped or no information.
    if (!BatteryHealthPercent(KnownBatteryCapacity(designedCapacity), KnownBatteryCapacity(fullChargedCapacity), &share))
        return noInformationSkips ? kWearSkipped : kWearNoInformation;
    // With threshold 80, designed 50000 and full 39000 give 78, which is worn.
    return share < static_cast<uint64_t>(threshold) ? kWearWorn : kWearPass;
}

int ResultAfterWear(int result, int wear) {
    // kWearPass and kWearSkipped leave the result as it was.
    switch (wear) {
        case kWearWorn:
            return kBatteryFailed;
        case kWearNoInformation:
            return WorseBatteryResult(result, kBatteryNoInformation);
        default:
            return result;
    }
}

std::wstring FormatBatteryText(const std::wstring& format, const int* numbers, int count) {
    std::wstring out;
    int used = 0;
    for (size_t i = 0; i < format.size(); ++i) {
        // A '%' as the last character is copied as it stands.
        if (format[i] == L'%' && i + 1 < format.size()) {
            if (format[i + 1] == L'%') {
                out += L'%';
                ++i;
                continue;
            }
            // A %d with no number left, or with numbers null, is not consumed: the '%' is copied
            // here and the 'd' on the next pass. So "%d%% of %d" with {50} becomes "50% of %d".
            if (format[i + 1] == L'd' && used < count && numbers) {
                out += std::to_wstring(numbers[used++]);
                ++i;
                continue;
            }
        }
        out += format[i];
    }
    return out;
}

namespace {

std::wstring Line(const wchar_t* format, const int* numbers, int count) {
    return FormatBatteryText(format, numbers, count);
}

class Test {
public:
    Test(BatteryReadings& readings, BatteryHost& host, const BatteryTexts& texts, const BatteryTestSettings& settings)
        : readings_(readings), host_(host), texts_(texts), settings_(settings) {}

    BatteryTestResult Run() {
        const BatteryChargeWindow window = NormaliseBatteryChargeWindow(settings_.lower, settings_.upper);
        BatteryPowerStatus power;
        // If the read fails, a default-constructed status is used and its percent is checked
        // against the window.
        if (!readings_.ReadPower(&power)) power = BatteryPowerStatus();
        const int charge = power.percent;

        // The same three numbers fill the shown text and the log line.
        const int remain[] = {charge, window.lower, window.upper};
        const std::wstring remainText = FormatBatteryText(texts_.remain, remain, 3);
        host_.Log(L"  Get BAttery state");
        host_.Show(remainText);
        // Each sweep takes 11 pauses, so at 100 ms the bar runs about 1.1 s.
        if (!Sweep(100)) return Stopped();

        // The window decides the first result; the charging and wear checks below can only make it
        // worse.
        result_.code = ChargeOutsideWindow(power.percent, window) ? kBatteryFailed : kBatteryPassed;
        host_.Log(Line(L"  Check battery life %d%% : (Threshold %d%% < %d%%)", remain, 3));

        if (power.acLine != 0) {
            host_.Show(texts_.charging);
            if (!Sweep(200)) return Stopped();
        } else {
            host_.Log(L"  AC offline");
            // The host is asked only when prompting is allowed; a refusal stops the test.
            if (!settings_.noPrompt && !host_.AskForAcPower()) return Stopped();
            if (!Sweep(200)) return Stopped();
            BatteryPowerStatus again;
            // The status is read again after the pause; a failed read counts as no charging.
            if (!readings_.ReadPower(&again) || !BatteryChargingConfirmed(again)) {
                result_.code = kBatteryFailed;
                host_.Log(L"  No charging");
                host_.Show(texts_.noCharging);
            }
        }

        if (settings_.wearThreshold > 0) {
            const int threshold[] = {settings_.wearThreshold};
            host_.Show(FormatBatteryText(texts_.wear, threshold, 1));
            if (!Sweep(100)) return Stopped();
            uint32_t designed = 0, fullCharged = 0;
            // The return value is ignored; capacities left at zero then mean no information in
            // CheckBatteryWear.
            readings_.ReadCapacities(&designed, &fullCharged);
            const int wear = CheckBatteryWear(settings_.wearThreshold, designed, fullCharged, settings_.noInformationSkips);
            switch (wear) {
                case kWearPass:
                    host_.Log(L"  Deterioration: Pass");
                    break;
                case kWearSkipped:
                    host_.Log(L"  Deterioration: No Battery Infomation skip");
                    break;
                case kWearNoInformation:
                    host_.Log(L"  Deterioration: No Battery Infomation error");
                    break;
                default:
                    host_.Log(L"  Deterioration: Error");
                    break;
            }
            result_.code = ResultAfterWear(result_.code, wear);
        }

        host_.Show(texts_.finished);
        const int code[] = {result_.code};
        host_.Log(Line(L"  Finish Battery test(%d)", code, 1));
        return result_;
    }

private:
    // The progress bar from 0 to 100 in steps of 10, pausing ms after each position.
    bool Sweep(uint32_t ms) {
        // Eleven positions, 0, 10, up to 100; the first false from Pause ends the sweep.
        for (int position = 0; position <= 100; position += 10) {
            host_.Progress(position);
            if (!host_.Pause(ms)) return false;
        }
        return true;
    }

    // The result keeps whatever code was decided before the stop.
    BatteryTestResult Stopped() {
        result_.stopped = true;
        return result_;
    }

    BatteryReadings& readings_;
    BatteryHost& host_;
    const BatteryTexts& texts_;
    const BatteryTestSettings& settings_;
    BatteryTestResult result_;
};

}  // namespace

BatteryTestResult RunBatteryTest(BatteryReadings& readings, BatteryHost& host, const BatteryTexts& texts,
                                 const BatteryTestSettings& settings) {
    // The Test holds references to all four arguments, which must outlive the call to Run.
    return Test(readings, host, texts, settings).Run();
}
