/*
 * Turns command-line switches and the stored configuration into the disk test's resolved settings.
 * ParseDiskTestSwitches hands each argument to ApplyDiskTestSwitch, which keys on the character
 * after the first and fills only the field that switch names. ResolveDiskTestSettings then prefers
 * a switch over the stored value where both exist, cuts texts to kDiskTestTextMax and packs the
 * config flags into features. Number parsing saturates instead of overflowing.
 */
#include "core/disktest_settings.h"

#include <climits>

#include "core/safename.h"

const wchar_t* const kSmartLimitKeys[8] = {
    L"ID_C7_WARNING",     L"ID_C7_ERROR",       L"ID_01_RAW_WARNING", L"ID_05_RAW_WARNING",
    L"ID_09_RAW_WARNING", L"ID_0A_RAW_WARNING", L"ID_C5_RAW_WARNING", L"ID_C6_RAW_WARNING",
};

const wchar_t kDiskTestHelpText[] =
    L"オプション\n"
    L"  /a<1|2>\t自動実行 1:Full 2:Quick\n"
    L"  /t<秒>\tQuickの時間(秒) 30以上\n"
    L"  /s<秒>\t終了後の待機時間\n"
    L"  /r<Sharename>\tシェア名";

namespace {

// Text longer than kDiskTestTextMax keeps only its first kDiskTestTextMax characters.
std::wstring Cut(const std::wstring& text) { return text.size() > kDiskTestTextMax ? text.substr(0, kDiskTestTextMax) : text; }

bool IsDigit(wchar_t c) { return c >= L'0' && c <= L'9'; }

// Decimal digits only, at least one; saturates at the largest 32-bit unsigned value.
bool UnsignedDigits(const std::wstring& text, uint32_t* value) {
    if (text.empty()) return false;
    uint64_t v = 0;
    for (wchar_t c : text) {
        if (!IsDigit(c)) return false;
        v = v * 10 + static_cast<uint64_t>(c - L'0');
        if (v > UINT32_MAX) v = UINT32_MAX;
    }
    *value = static_cast<uint32_t>(v);
    return true;
}

}  // namespace

// Reads like atoi: leading whitespace, one optional sign, then digits up to the first non-digit,
// clamped to the int32 range. "  -99999999999" gives INT32_MIN and "x5" gives 0.
int32_t DecimalValue(const std::wstring& text) {
    size_t i = 0;
    while (i < text.size() && (text[i] == L' ' || (text[i] >= L'\t' && text[i] <= L'\r'))) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == L'+' || text[i] == L'-')) negative = text[i++] == L'-';
    int64_t v = 0;
    for (; i < text.size() && IsDigit(text[i]); ++i) {
        v = v * 10 + (text[i] - L'0');
        // Capping at INT32_MAX + 1 lets a negative number reach INT32_MIN exactly, while a
        // positive one is cut back to INT32_MAX afterwards.
        if (v > static_cast<int64_t>(INT32_MAX) + 1) v = static_cast<int64_t>(INT32_MAX) + 1;
    }
    if (negative) return static_cast<int32_t>(-v);
    return static_cast<int32_t>(v > INT32_MAX ? INT32_MAX : v);
}

std::wstring SafeReportName(const std::wstring& name) {
    std::wstring safe = SafeFileName(name, std::wstring());
    // A name of only dots and blanks, or an empty one, yields an empty name.
    if (safe.find_first_not_of(L". ") == std::wstring::npos) return std::wstring();
    return safe;
}

// The first character is not checked, and letters are case-sensitive. Arguments shorter than two
// characters and unknown letters change nothing.
void ApplyDiskTestSwitch(const std::wstring& argument, DiskTestSwitches& s) {
    if (argument.size() < 2) return;
    const std::wstring rest = argument.substr(2);
    switch (argument[1]) {
        case L'?':
            s.showHelp = true;
            break;
        case L'a':
            // /a takes exactly one character stored as its offset from '0', so /a2 gives 2. Longer
            // forms are ignored.
            if (argument.size() == 3) s.autoMode = static_cast<uint8_t>(static_cast<uint8_t>(argument[2]) - '0');
            break;
        case L'd':
            if (!rest.empty()) s.fileWriteDrives = Cut(rest);
            break;
        case L'l':
            // /l requests a report even with no name, or with one that SafeReportName empties.
            s.reportRequested = true;
            if (!rest.empty()) s.reportName = SafeReportName(rest);
            break;
        case L'r':
            s.shareName = rest;
            break;
        case L's':
            // /s with no leading digits gives 0.
            s.closeAfterSeconds = DecimalValue(rest);
            break;
        case L't': {
            uint32_t seconds = 0;
            // /t keeps its earlier value unless the rest is entirely digits. /t45 sets 45, while
            // /t4x changes nothing.
            if (UnsignedDigits(rest, &seconds)) s.quickSeconds = seconds;
            break;
        }
        case L'w':
            if (!rest.empty()) s.fileWriteCap = Cut(rest);
            break;
        default:
            break;
    }
}

// For a repeated switch the later argument wins.
DiskTestSwitches ParseDiskTestSwitches(const std::vector<std::wstring>& arguments) {
    DiskTestSwitches s;
    for (const std::wstring& a : arguments) ApplyDiskTestSwitch(a, s);
    return s;
}

DiskTestResolved ResolveDiskTestSettings(const DiskTestSwitches& switches, const DiskTestConfig& config) {
    DiskTestResolved r;
    r.autoMode = switches.autoMode;
    // A zero /t falls back to quickTime, and a negative quickTime gives 0.
    r.quickSeconds = switches.quickSeconds != 0 ? switches.quickSeconds
                                                : static_cast<uint32_t>(config.quickTime > 0 ? config.quickTime : 0);
    r.multitask = config.multitask;
    r.formatNotice = config.format;
    r.fileWriteCap = !switches.fileWriteCap.empty() ? switches.fileWriteCap : Cut(config.fileWriteCap);
    r.fileWriteDrives = !switches.fileWriteDrives.empty() ? switches.fileWriteDrives : Cut(config.fileWriteDrives);
    // Drive letters are uppercased so later comparisons see one case.
    for (wchar_t& c : r.fileWriteDrives)
        if (c >= L'a' && c <= L'z') c = static_cast<wchar_t>(c - L'a' + L'A');
    r.reportRequested = switches.reportRequested;
    r.reportName = switches.reportName;
    r.shareName = switches.shareName;
    r.closeAfterSeconds = switches.closeAfterSeconds;
    if (config.removable != 0) r.features |= FEATURE_REMOVABLE;
    if (config.testButton != 0) r.features |= FEATURE_TEST_BUTTON;
    if (config.testQuick != 0) r.features |= FEATURE_TEST_QUICK;
    if (config.smartButton != 0) r.features |= FEATURE_SMART_BUTTON;
    for (int i = 0; i < 8; ++i) r.smartThresholds[i] = config.smartLimits[i];
    return r;
}
