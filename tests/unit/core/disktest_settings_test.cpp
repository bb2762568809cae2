// The disk tester's switches and the precedence of switch values over QZDrive.cfg.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/disktest_settings.h"

namespace {

// Copies each wide unit into a char by truncation, so non-ASCII text comes out garbled; it only
// labels failure messages.
std::string Narrow(const std::wstring& w) { return std::string(w.begin(), w.end()); }

// One command line and what it leaves in the switches.
struct SwitchCase {
    // The complete argument list given to the parser, with no program path in front.
    std::vector<std::wstring> args;
    // The digit after "a" minus '0', kept as a byte; 0 stands for no automatic run.
    uint8_t autoMode;
    uint32_t quickSeconds;
    bool reportRequested;
    std::wstring reportName;
    std::wstring shareName;
    // Compared with closeAfterSeconds, which is signed, so "/s-3" can come back as -3.
    int32_t closeAfter;
    // Compared with fileWriteDrives.
    std::wstring drives;
    // Compared with fileWriteCap.
    std::wstring cap;
    // Compared with showHelp.
    bool help;
};

// Brackets each argument so that empty arguments and trailing spaces show in the failure message,
// e.g. {L"/a1", L""} gives "[/a1][]".
std::string Describe(const std::vector<std::wstring>& args) {
    std::string s;
    for (const auto& a : args) s += "[" + Narrow(a) + "]";
    return s;
}

// Each row is parsed on its own from default switches, so the zero and empty columns are what an
// ignored switch leaves behind. The switch letter is case-sensitive ("/L" does nothing), the
// character before it is not checked ("xa2" works), and numeric values saturate instead of
// wrapping.
TEST(DiskTestSwitches, Table) {
    const SwitchCase cases[] = {
        // a: exactly three characters, second character case-sensitive, first character ignored
        {{L"/A1"}, 0, 0, false, L"", L"", 0, L"", L"", false},
        {{L"-a1"}, 1, 0, false, L"", L"", 0, L"", L"", false},
        {{L"xa2"}, 2, 0, false, L"", L"", 0, L"", L"", false},
        {{L"/a12"}, 0, 0, false, L"", L"", 0, L"", L"", false},
        {{L"/a"}, 0, 0, false, L"", L"", 0, L"", L"", false},
        {{L"/a0"}, 0, 0, false, L"", L"", 0, L"", L"", false},
        {{L"/a5"}, 5, 0, false, L"", L"", 0, L"", L"", false},
        {{L"/a/"}, 0xFF, 0, false, L"", L"", 0, L"", L"", false},  // '/' - '0' as a byte
        {{L"/a1", L"/a0"}, 0, 0, false, L"", L"", 0, L"", L"", false},  // the later one wins
        // t: digits only
        {{L"/t45"}, 0, 45, false, L"", L"", 0, L"", L"", false},
        {{L"/t"}, 0, 0, false, L"", L"", 0, L"", L"", false},
        {{L"/t0"}, 0, 0, false, L"", L"", 0, L"", L"", false},
        {{L"/t-5"}, 0, 0, false, L"", L"", 0, L"", L"", false},
        {{L"/tabc"}, 0, 0, false, L"", L"", 0, L"", L"", false},
        {{L"/t45x"}, 0, 0, false, L"", L"", 0, L"", L"", false},
        {{L"/t60", L"/t-1"}, 0, 60, false, L"", L"", 0, L"", L"", false},  // an ignored one keeps the earlier value
        {{L"/t99999999999999999999"}, 0, 0xFFFFFFFFu, false, L"", L"", 0, L"", L"", false},
        // d, w: with a value only
        {{L"/dcd"}, 0, 0, false, L"", L"", 0, L"cd", L"", false},
        {{L"/d"}, 0, 0, false, L"", L"", 0, L"", L"", false},
        {{L"/w50%"}, 0, 0, false, L"", L"", 0, L"", L"50%", false},
        {{L"/w"}, 0, 0, false, L"", L"", 0, L"", L"", false},
        // l: the report on, with or without a name
        {{L"/l"}, 0, 0, true, L"", L"", 0, L"", L"", false},
        {{L"/lPC01.hdd"}, 0, 0, true, L"PC01.hdd", L"", 0, L"", L"", false},
        // r: the name, also empty
        {{L"/r"}, 0, 0, false, L"", L"", 0, L"", L"", false},
        {{L"/rQZ_TEST_SHARE"}, 0, 0, false, L"", L"QZ_TEST_SHARE", 0, L"", L"", false},
        // s: _wtoi
        {{L"/s5"}, 0, 0, false, L"", L"", 5, L"", L"", false},
        {{L"/sx"}, 0, 0, false, L"", L"", 0, L"", L"", false},
        {{L"/s-3"}, 0, 0, false, L"", L"", -3, L"", L"", false},
        {{L"/s12abc"}, 0, 0, false, L"", L"", 12, L"", L"", false},
        {{L"/s99999999999"}, 0, 0, false, L"", L"", 2147483647, L"", L"", false},
        // ?
        {{L"/?"}, 0, 0, false, L"", L"", 0, L"", L"", true},
        {{L"-?x"}, 0, 0, false, L"", L"", 0, L"", L"", true},
        // nothing of ours
        {{L"/"}, 0, 0, false, L"", L"", 0, L"", L"", false},
        {{L""}, 0, 0, false, L"", L"", 0, L"", L"", false},
        {{L"/x1"}, 0, 0, false, L"", L"", 0, L"", L"", false},
        {{L"/L"}, 0, 0, false, L"", L"", 0, L"", L"", false},
        // a whole launcher item
        {{L"/a2", L"/s3", L"/rQZ_TEST_SHARE", L"/lPC01.hdd"}, 2, 0, true, L"PC01.hdd", L"QZ_TEST_SHARE", 3, L"", L"", false},
    };
    // Every row checks all nine fields, so a row that parses to the wrong field fails on that
    // field.
    for (const SwitchCase& c : cases) {
        DiskTestSwitches s = ParseDiskTestSwitches(c.args);
        const std::string what = Describe(c.args);
        EXPECT_EQ(c.autoMode, s.autoMode) << what;
        EXPECT_EQ(c.quickSeconds, s.quickSeconds) << what;
        EXPECT_EQ(c.reportRequested, s.reportRequested) << what;
        EXPECT_EQ(c.reportName, s.reportName) << what;
        EXPECT_EQ(c.shareName, s.shareName) << what;
        EXPECT_EQ(c.closeAfter, s.closeAfterSeconds) << what;
        EXPECT_EQ(c.drives, s.fileWriteDrives) << what;
        EXPECT_EQ(c.cap, s.fileWriteCap) << what;
        EXPECT_EQ(c.help, s.showHelp) << what;
    }
}

// Very long values must not overrun any buffer, and each field has its own limit: drives and cap
// are cut to kDiskTestTextMax, the share name is kept whole, the report name is cut to 255, and
// both numbers saturate.
TEST(DiskTestSwitches, ValuesOfAnyLengthAreSafeAndTheFixedTextsAreCut) {
    // 100000 units, far more than any of the fixed limits.
    const std::wstring longValue(100000, L'C');
    DiskTestSwitches s = ParseDiskTestSwitches({L"/d" + longValue, L"/w" + longValue, L"/r" + longValue, L"/l" + longValue,
                                                L"/t" + std::wstring(5000, L'9'), L"/s" + std::wstring(5000, L'7')});
    EXPECT_EQ(std::wstring(kDiskTestTextMax, L'C'), s.fileWriteDrives);
    EXPECT_EQ(std::wstring(kDiskTestTextMax, L'C'), s.fileWriteCap);
    // The share name has no limit, so all 100000 units come back.
    EXPECT_EQ(longValue, s.shareName);
    EXPECT_EQ(std::wstring(255, L'C'), s.reportName) << "one file name of at most 255 units";
    // 5000 nines saturate at the largest unsigned 32-bit value instead of wrapping to some smaller
    // number.
    EXPECT_EQ(0xFFFFFFFFu, s.quickSeconds);
    // The signed value of "/s" saturates at the largest int32.
    EXPECT_EQ(2147483647, s.closeAfterSeconds);
}

// "/l" names one file in the report folder, never one elsewhere.
TEST(DiskTestSwitches, ReportNameIsABareFileName) {
    // One "/l" argument, the report name expected from it, and whether the report is still turned
    // on.
    const struct {
        const wchar_t* arg;
        const wchar_t* name;
        bool requested;
    } cases[] = {
        {L"/lPC01.hdd", L"PC01.hdd", true},
        {L"/l..\\..\\Windows\\win.ini", L"..\xFFE5..\xFFE5Windows\xFFE5win.ini", true},
        {L"/lC:\\x.txt", L"C\xFF1A\xFFE5x.txt", true},
        {L"/l../x", L"..\xFF0Fx", true},
        {L"/l\\\\server\\share\\r.txt", L"\xFFE5\xFFE5server\xFFE5share\xFFE5r.txt", true},
        {L"/l..", L"", true},  // refused: the generated name is used
        {L"/l.", L"", true},
        {L"/l . .", L"", true},
        {L"/lCON", L"_CON", true},
        {L"/la..b.hdd", L"a..b.hdd", true},  // dots inside a name are a name
        {L"/lr:.hdd", L"r\xFF1A.hdd", true},
    };
    // Backslash, slash and colon are each replaced by the wide character shown in the row. A name
    // made only of dots and spaces becomes empty while the report stays requested. CON gets a
    // leading underscore.
    for (const auto& c : cases) {
        // Each argument is parsed alone, so no earlier "/l" can leave a name behind.
        DiskTestSwitches s = ParseDiskTestSwitches({c.arg});
        EXPECT_EQ(std::wstring(c.name), s.reportName) << Narrow(c.arg);
        EXPECT_EQ(c.requested, s.reportRequested) << Narrow(c.arg);
    }
}

// Each option line is two spaces, the switch, a tab, the description and "\n".
TEST(DiskTestSwitches, HelpTextLinesAndTabs) {
    const std::wstring help = kDiskTestHelpText;
    // Position 0: the text opens with the heading and the "/a" line.
    EXPECT_EQ(0u, help.find(L"オプション\n  /a<1|2>\t自動実行 1:Full 2:Quick\n"));
    EXPECT_NE(std::wstring::npos, help.find(L"  /t<秒>\tQuickの時間(秒) 30以上\n"));
    EXPECT_NE(std::wstring::npos, help.find(L"  /s<秒>\t終了後の待機時間\n"));
    // The "/r" line ends the text: it sits at the size minus its own length, so no newline follows
    // it.
    EXPECT_EQ(help.size() - std::wstring(L"  /r<Sharename>\tシェア名").size(), help.find(L"  /r<Sharename>\tシェア名"));
}

// What QZDrive.cfg gives and where a switch wins.
TEST(DiskTestSettings, SwitchValuesWinOverTheFile) {
    // Stands for the values read from QZDrive.cfg; the switches in each row are resolved against
    // it.
    DiskTestConfig file;
    file.quickTime = 60;
    file.fileWriteCap = L"100";
    // Lower case on purpose: both the file's drives and a "/d" value come out upper-cased, e.g.
    // "c:\\d" becomes "C:\\D".
    file.fileWriteDrives = L"de";
    const struct {
        std::vector<std::wstring> args;
        uint32_t quick;
        const wchar_t* cap;
        const wchar_t* drives;
    } cases[] = {
        {{}, 60, L"100", L"DE"},
        {{L"/t45"}, 45, L"100", L"DE"},
        {{L"/t0"}, 60, L"100", L"DE"},  // 0 counts as not given
        {{L"/t"}, 60, L"100", L"DE"},
        {{L"/t-5"}, 60, L"100", L"DE"},
        {{L"/w20%"}, 60, L"20%", L"DE"},
        {{L"/w"}, 60, L"100", L"DE"},
        {{L"/dcd"}, 60, L"100", L"CD"},
        {{L"/d"}, 60, L"100", L"DE"},
        {{L"/dc:\\d"}, 60, L"100", L"C:\\D"},
    };
    for (const auto& c : cases) {
        // A switch value the parser ignored, or a zero or empty one, falls back to the file's
        // value, e.g. "/t0" and "/t-5" both leave 60.
        DiskTestResolved r = ResolveDiskTestSettings(ParseDiskTestSwitches(c.args), file);
        EXPECT_EQ(c.quick, r.quickSeconds) << Describe(c.args);
        EXPECT_EQ(std::wstring(c.cap), r.fileWriteCap) << Describe(c.args);
        EXPECT_EQ(std::wstring(c.drives), r.fileWriteDrives) << Describe(c.args);
    }
}

// Default-constructed switches and config stand for no arguments and no QZDrive.cfg at all.
TEST(DiskTestSettings, DefaultsOfAMissingFile) {
    DiskTestResolved r = ResolveDiskTestSettings(DiskTestSwitches(), DiskTestConfig());
    EXPECT_EQ(0u, r.quickSeconds);
    EXPECT_EQ(1, r.multitask);
    EXPECT_EQ(0, r.formatNotice);
    EXPECT_EQ(L"0", r.fileWriteCap);
    EXPECT_EQ(L"", r.fileWriteDrives);
    // Only these four bits are set by default; FEATURE_SMART_BADGE is not among them.
    EXPECT_EQ(FEATURE_REMOVABLE | FEATURE_TEST_BUTTON | FEATURE_TEST_QUICK | FEATURE_SMART_BUTTON, r.features);
    // Checks every threshold entry, however many smartThresholds holds.
    for (int v : r.smartThresholds) EXPECT_EQ(0, v);
    EXPECT_FALSE(r.reportRequested);
    EXPECT_EQ(0, r.autoMode);
}

// Any non-zero key value sets its bit, negatives included (-1 counts like 5), and zero clears it.
TEST(DiskTestSettings, FeatureKeysSetTheirBitsWhenNotZero) {
    const struct {
        int removable, button, quick, smart;
        uint8_t features;
    } cases[] = {
        {0, 1, 1, 1, FEATURE_TEST_BUTTON | FEATURE_TEST_QUICK | FEATURE_SMART_BUTTON},  // REMOVABLE=0 hides removable drives
        {5, 1, 1, 1, FEATURE_REMOVABLE | FEATURE_TEST_BUTTON | FEATURE_TEST_QUICK | FEATURE_SMART_BUTTON},
        {-1, 1, 1, 1, FEATURE_REMOVABLE | FEATURE_TEST_BUTTON | FEATURE_TEST_QUICK | FEATURE_SMART_BUTTON},
        {1, 0, 1, 1, FEATURE_REMOVABLE | FEATURE_TEST_QUICK | FEATURE_SMART_BUTTON},  // TEST_BUTTON=0
        {1, 1, 0, 1, FEATURE_REMOVABLE | FEATURE_TEST_BUTTON | FEATURE_SMART_BUTTON},  // TEST_QUICK=0
        {1, 0, 0, 0, FEATURE_REMOVABLE},
        {0, 0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        // A fresh config for each row, so the keys the row does not set keep their defaults.
        DiskTestConfig file;
        file.removable = c.removable;
        file.testButton = c.button;
        file.testQuick = c.quick;
        file.smartButton = c.smart;
        DiskTestResolved r = ResolveDiskTestSettings(DiskTestSwitches(), file);
        EXPECT_EQ(c.features, r.features) << c.removable << c.button << c.quick << c.smart;
        // Checked for every row: none of the four keys turns on the badge bit.
        EXPECT_EQ(0, r.features & FEATURE_SMART_BADGE) << "no key sets the badge bit";
    }
}

// A negative quickTime resolves to 0 and does not wrap to a huge unsigned count.
TEST(DiskTestSettings, NegativeQuickTimeCountsAsNone) {
    DiskTestConfig file;
    file.quickTime = -5;
    EXPECT_EQ(0u, ResolveDiskTestSettings(DiskTestSwitches(), file).quickSeconds);
}

TEST(DiskTestSettings, SmartLimitsKeepTheirKeyOrder) {
    DiskTestConfig file;
    // Distinct values 100 to 107, so any swapped or shifted entry would show.
    for (int i = 0; i < 8; ++i) file.smartLimits[i] = 100 + i;
    DiskTestResolved r = ResolveDiskTestSettings(DiskTestSwitches(), file);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(100 + i, r.smartThresholds[i]);
    // kSmartLimitKeys names the file keys in the same index order as smartLimits.
    EXPECT_EQ(std::wstring(L"ID_C7_WARNING"), kSmartLimitKeys[0]);
    EXPECT_EQ(std::wstring(L"ID_C7_ERROR"), kSmartLimitKeys[1]);
    EXPECT_EQ(std::wstring(L"ID_C6_RAW_WARNING"), kSmartLimitKeys[7]);
}

// Leading spaces are skipped, one sign is taken, reading stops at the first non-digit, and the
// result saturates to the int32 range, e.g. "3x" gives 3 and "x3" gives 0.
TEST(DiskTestSettings, DecimalValueReadsAsWtoi) {
    const struct {
        const wchar_t* text;
        int32_t value;
    } cases[] = {{L"", 0},    {L"12", 12},      {L"  7", 7},         {L"+4", 4},           {L"-9", -9},
                 {L"3x", 3},  {L"x3", 0},       {L"-", 0},           {L"2147483647", 2147483647},
                 {L"2147483648", 2147483647},   {L"-2147483648", -2147483647 - 1}, {L"-99999999999", -2147483647 - 1}};
    for (const auto& c : cases) EXPECT_EQ(c.value, DecimalValue(c.text)) << Narrow(c.text);
}

}  // namespace
