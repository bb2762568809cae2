/*
 * Rules for the memory tester: how many MB to test from the free memory and a degree in percent,
 * how long a pass lasts and how far it has got, the command-line switches and how scroll bar codes
 * change the degree. These are pure functions; the caller keeps all state in MemTesterSwitches and
 * its own degree value.
 */
#include "core/memtest_rules.h"

#include <algorithm>
#include <limits>

// The result is (freeMB − kMemTestReserveMB) × degree / 100, cut to kMemTestLargestMB. Outside
// WOW64, free memory is first held at kMemTestFreeCapMB. A degree of 0 or less, or free memory at
// or below the reserve, gives 0.
uint64_t MemTestSizeMB(uint64_t freeMB, int degree, bool wow64) {
    if (degree <= 0) return 0;
    degree = std::min(degree, kMemTestDegreeMax);
    if (!wow64 && freeMB > kMemTestFreeCapMB) freeMB = kMemTestFreeCapMB;
    if (freeMB <= kMemTestReserveMB) return 0;
    uint64_t usable = freeMB - kMemTestReserveMB;
    // No product can overflow: usable is below 2^44 (64-bit byte counts in MB) and the degree at
    // most 100, but a test never exceeds the largest size, so stop counting there.
    const uint64_t ceiling = kMemTestLargestMB * 100 + 99;
    uint64_t product = usable > ceiling / static_cast<uint64_t>(degree) ? ceiling : usable * static_cast<uint64_t>(degree);
    return std::min(product / 100, kMemTestLargestMB);
}

// A full test runs 180 seconds; every other mode runs 60.
unsigned MemTestDurationSec(int mode) { return mode != kMemTestFull ? 60u : 180u; }

int MemTestProgress(uint64_t elapsedSec, unsigned durationSec) {
    if (durationSec == 0) return 99;
    // Held at 99 so the bar never shows 100 while the pass is still running; a duration of 0 also
    // gives 99. For example, 30 s of 60 gives 50.
    uint64_t p = elapsedSec >= std::numeric_limits<uint64_t>::max() / 100 ? 99 : elapsedSec * 100 / durationSec;
    return static_cast<int>(std::min<uint64_t>(p, 99));
}

int WtoiNumber(const std::wstring& text) {
    size_t i = 0;
    while (i < text.size() && (text[i] == L' ' || text[i] == L'\t' || text[i] == L'\n' || text[i] == L'\r' ||
                               text[i] == L'\v' || text[i] == L'\f'))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == L'+' || text[i] == L'-')) negative = text[i++] == L'-';
    int64_t value = 0;
    for (; i < text.size() && text[i] >= L'0' && text[i] <= L'9'; ++i) {
        value = value * 10 + (text[i] - L'0');
        // As in LeadingNumber, the cap at 2^32 stops overflow while staying outside the int range,
        // so the clamps below give INT_MAX or INT_MIN.
        if (value > (int64_t(1) << 32)) value = int64_t(1) << 32;
    }
    if (negative) value = -value;
    value = std::max<int64_t>(value, std::numeric_limits<int>::min());
    value = std::min<int64_t>(value, std::numeric_limits<int>::max());
    return static_cast<int>(value);
}

void ApplyMemTesterSwitches(const std::vector<std::wstring>& args, MemTesterSwitches& switches) {
    for (const std::wstring& arg : args) {
        if (arg.size() < 2) continue;
        // Only the second character picks the switch; the first is not checked. Unknown letters
        // are ignored, and a later switch of the same letter overrides an earlier one.
        switch (arg[1]) {
        case L'a':
            // Only the form "/aN" counts. The value is the character minus '0' and is not checked
            // as a digit.
            if (arg.size() == 3) switches.autoStart = static_cast<int>(arg[2]) - L'0';
            break;
        case L'd':
            // Out-of-range degrees are clamped, so "/d250" gives kMemTestDegreeMax.
            switches.degree = std::clamp(WtoiNumber(arg.substr(2)), kMemTestDegreeMin, kMemTestDegreeMax);
            break;
        case L'r':
            switches.resultName = arg.substr(2);
            break;
        case L's':
            switches.closeDelaySec = WtoiNumber(arg.substr(2));
            break;
        default:
            break;
        }
    }
}

// Page steps move by pageSize and stay within the range, computed in 64 bits to avoid overflow.
// Thumb codes return the position unchecked, and any other code keeps the degree.
int DegreeAfterScroll(int code, int degree, int position, int pageSize, int rangeMin, int rangeMax) {
    switch (code) {
    case kScrollPageLeft: {
        int64_t d = static_cast<int64_t>(degree) - pageSize;
        return static_cast<int>(std::max<int64_t>(d, rangeMin));
    }
    case kScrollPageRight: {
        int64_t d = static_cast<int64_t>(degree) + pageSize;
        return static_cast<int>(std::min<int64_t>(d, rangeMax));
    }
    case kScrollThumbPosition:
    case kScrollThumbTrack:
        return position;
    default:
        return degree;
    }
}
