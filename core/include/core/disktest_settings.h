// What the disk tester's command-line switches and its settings file QZDrive.cfg mean, apart from
// reading them: the switch parser and the precedence of switch values over the file's keys. No
// Windows header.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The longest text kept of a value that fills one of the fixed texts (file-test size and drives);
// a longer switch value is cut to it.
constexpr size_t kDiskTestTextMax = 255;

// What the switches said. A switch that is not given leaves its field at the value below.
struct DiskTestSwitches {
    bool showHelp = false;            // "?" was given
    uint8_t autoMode = 0;             // "a": 0 no automatic start, 1 full run, any other value a quick run
    uint32_t quickSeconds = 0;        // "t": 0 when not given
    std::wstring fileWriteCap;        // "w": empty when not given
    std::wstring fileWriteDrives;     // "d": empty when not given
    bool reportRequested = false;     // "l"
    std::wstring reportName;          // "l" with a name: a bare file name (see SafeReportName)
    std::wstring shareName;           // "r": the result block's name; empty = none
    int32_t closeAfterSeconds = 0;    // "s"
};

// Applies one argument of the command line (one after the program's name). The first character
// is ignored and the second picks the switch (case-sensitive: ? a d l r s t w); anything else, and
// an argument shorter than two characters, changes nothing. A later argument overwrites what an
// earlier one set.
//   ?  help
//   a  only when the argument is exactly 3 characters: the third character minus '0' as a byte
//   d  with a value: the file-test drives         l  the report on; with a value also its name
//   r  the result block's name (may be empty)     s  decimal seconds (as _wtoi; 0 when no number)
//   t  with a value of decimal digits only: the quick seconds (a sign or any other character: ignored)
//   w  with a value: the file-test size
void ApplyDiskTestSwitch(const std::wstring& argument, DiskTestSwitches& switches);
DiskTestSwitches ParseDiskTestSwitches(const std::vector<std::wstring>& arguments);

// The report name of "/l<name>" as the name of one file in the report folder: the characters that
// may not stand in a file name replaced by their full-width forms (so "..\x" or "C:x" name no other
// folder), a device name renamed, the length fitted to 255. A name that is empty or only dots and
// blanks afterwards ("..") is refused: the result is empty and the report gets its generated name.
std::wstring SafeReportName(const std::wstring& name);

// The decimal value of a text as the run-time library's _wtoi reads it: leading blanks, an optional
// sign, then digits up to the first other character; 0 when there are none. A value past the range
// of a 32-bit integer stops at its end instead of wrapping.
int32_t DecimalValue(const std::wstring& text);

// The values of QZDrive.cfg, each as read or its default when the key is missing.
struct DiskTestConfig {
    int32_t smartLimits[8] = {};      // [S.M.A.R.T.] in the order of kSmartLimitKeys
    int32_t quickTime = 0;            // [GENERAL] QUICK_TIME
    int32_t multitask = 1;            // MULTITASK
    int32_t format = 0;               // FORMAT
    std::wstring fileWriteCap = L"0"; // FILE_WRITE_CAP
    std::wstring fileWriteDrives;     // FILE_WRITE_DRIVE
    int32_t removable = 1;            // REMOVABLE
    int32_t testButton = 1;           // TEST_BUTTON
    int32_t testQuick = 1;            // TEST_QUICK
    int32_t smartButton = 1;          // SMART_BUTTON
};

// The keys of section "S.M.A.R.T.", in the order of DiskTestConfig::smartLimits.
extern const wchar_t* const kSmartLimitKeys[8];

// Bits of the feature byte.
enum DiskTestFeature : uint8_t {
    FEATURE_REMOVABLE = 0x01,     // drives reporting removable media are listed
    FEATURE_TEST_BUTTON = 0x02,   // the full-test button is shown
    FEATURE_TEST_QUICK = 0x04,    // the quick-test button is shown
    FEATURE_SMART_BUTTON = 0x08,  // read, nothing depends on it
    FEATURE_SMART_BADGE = 0x10,   // the S.M.A.R.T. badge at tile creation; no key sets it
};

// The settings that switches and file give together.
struct DiskTestResolved {
    uint8_t autoMode = 0;
    uint32_t quickSeconds = 0;
    int32_t multitask = 1;
    int32_t formatNotice = 0;
    std::wstring fileWriteCap;
    std::wstring fileWriteDrives;     // upper case
    bool reportRequested = false;
    std::wstring reportName;
    std::wstring shareName;
    int32_t closeAfterSeconds = 0;
    uint8_t features = 0;
    int32_t smartThresholds[8] = {};
};

// Switch values win: QUICK_TIME counts only when "t" gave 0 or nothing (a negative QUICK_TIME
// counts as 0), FILE_WRITE_CAP only when "w" gave nothing, FILE_WRITE_DRIVE only when "d" gave
// nothing; the drives end in upper case (letters a to z). Each feature key that is not 0 sets its bit.
DiskTestResolved ResolveDiskTestSettings(const DiskTestSwitches& switches, const DiskTestConfig& config);

// The help text of "/?": one message, lines separated by "\n", a tab between switch and meaning.
extern const wchar_t kDiskTestHelpText[];
