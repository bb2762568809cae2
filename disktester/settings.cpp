/*
 * Turns the command line and the settings file beside the program into one settings record.
 * SplitCommandLine gives the raw arguments, and ProgramFolderOf gives the folder where the
 * settings file is looked up. ReadDiskTestConfig reads every key of that file into a
 * DiskTestConfig. ApplyDiskTestSettings copies a DiskTestResolved into a DISKTEST_SETTINGS. The
 * step that weighs switches against file values, and so turns the config into that resolved
 * record, happens between the read and the apply.
 */
#include "settings.h"

#include <shellapi.h>

#include "common/profile.h"

DISKTEST_SETTINGS g_settings;

const wchar_t kDiskTestConfigName[] = L"QZDrive.cfg";

namespace {
const wchar_t kSmartSection[] = L"S.M.A.R.T.";
const wchar_t kGeneralSection[] = L"GENERAL";
// The text keys keep at most this many characters (a buffer of 256 with its terminator).
const DWORD kConfigTextChars = 255;

// Frees the array from CommandLineToArgvW with LocalFree on every way out of SplitCommandLine,
// including an exception thrown by push_back.
struct LocalArgv {
    LPWSTR* argv = nullptr;
    ~LocalArgv() {
        if (argv) ::LocalFree(argv);
    }
};
}  // namespace

bool SplitCommandLine(LPCWSTR commandLine, std::vector<std::wstring>* arguments) {
    // Cleared first, so a false result leaves an empty vector rather than an earlier call's
    // arguments.
    arguments->clear();
    int count = 0;
    LocalArgv split;
    split.argv = ::CommandLineToArgvW(commandLine, &count);
    if (!split.argv) return false;
    // A null entry becomes an empty argument, so the vector always holds exactly count elements.
    for (int i = 0; i < count; ++i) arguments->push_back(split.argv[i] ? split.argv[i] : L"");
    return true;
}

CString ProgramFolderOf(const std::wstring& programPath) {
    wchar_t drive[_MAX_DRIVE] = {};
    wchar_t folder[_MAX_DIR] = {};
    // A path too long for the parts gives an empty folder rather than a cut one.
    if (_wsplitpath_s(programPath.c_str(), drive, _MAX_DRIVE, folder, _MAX_DIR, nullptr, 0, nullptr, 0) != 0)
        return CString();
    // For C:\Tools\tester.exe the drive "C:" and folder "\Tools\" join to "C:\Tools\", keeping the
    // trailing separator so a file name can be appended directly.
    return CString(drive) + folder;
}

DiskTestConfig ReadDiskTestConfig(const CString& path) {
    DiskTestConfig c;
    // Limit i is read from key kSmartLimitKeys[i], so the order of that table is the order of
    // smartLimits; a missing key gives 0.
    for (int i = 0; i < 8; ++i) c.smartLimits[i] = ReadProfileInt(path, kSmartSection, kSmartLimitKeys[i], 0);
    c.quickTime = ReadProfileInt(path, kGeneralSection, L"QUICK_TIME", 0);
    // MULTITASK, REMOVABLE and the three button keys default to 1; the other numeric keys default
    // to 0.
    c.multitask = ReadProfileInt(path, kGeneralSection, L"MULTITASK", 1);
    c.format = ReadProfileInt(path, kGeneralSection, L"FORMAT", 0);
    // Both text keys are cut to kConfigTextChars characters; the cap defaults to the text "0" and
    // the drive list to empty.
    c.fileWriteCap = ReadProfileString(path, kGeneralSection, L"FILE_WRITE_CAP", L"0", kConfigTextChars).str();
    c.fileWriteDrives = ReadProfileString(path, kGeneralSection, L"FILE_WRITE_DRIVE", L"", kConfigTextChars).str();
    c.removable = ReadProfileInt(path, kGeneralSection, L"REMOVABLE", 1);
    c.testButton = ReadProfileInt(path, kGeneralSection, L"TEST_BUTTON", 1);
    c.testQuick = ReadProfileInt(path, kGeneralSection, L"TEST_QUICK", 1);
    c.smartButton = ReadProfileInt(path, kGeneralSection, L"SMART_BUTTON", 1);
    return c;
}

void ApplyDiskTestSettings(const DiskTestResolved& r, DISKTEST_SETTINGS& s) {
    s.autoMode = r.autoMode;
    s.quickSeconds = r.quickSeconds;
    s.multitask = r.multitask;
    s.formatNotice = r.formatNotice;
    s.fileWriteCap = r.fileWriteCap;
    s.fileWriteDrives = r.fileWriteDrives;
    // The bool is stored as the int 1 or 0.
    s.reportRequested = r.reportRequested ? 1 : 0;
    s.reportName = r.reportName;
    s.shareName = r.shareName;
    s.closeAfterSeconds = r.closeAfterSeconds;
    s.features = r.features;
    for (int i = 0; i < 8; ++i) s.smartThresholds[i] = r.smartThresholds[i];
}
