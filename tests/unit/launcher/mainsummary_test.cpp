// The main window's summary field: its text from fixed records, and what sysinf does to the window
// and the record.
//
// Tests whose name holds "Language" also run under LC_ALL=ja_JP.UTF-8 and check the texts of
// whichever language is active.
#include <gtest/gtest.h>

#include <memory>

#include "maindlg.h"
#include "mainsummary.h"

namespace {

// Chooses which language's expected text the Language tests compare against; it reads the user
// default LCID on every call and treats 1041 as Japanese, so each test follows the locale the run
// was started under.
bool Japanese() { return ::GetUserDefaultLCID() == 1041; }

// Builds one fully filled record so that each test starts from the same known values and changes
// only the field it checks.
SYSINF_INFO FixedRecord() {
    SYSINF_INFO info;
    info.pcVendor = L"Vendor Co";
    info.pcModel = L"Model-X1";
    info.pcSerial = L"SN123";
    info.cpuName = L"Example CPU 3.0GHz";
    info.coreCount = 4;
    info.threadCount = 8;
    info.packageCount = 1;
    info.memoryMB = 16000;
    info.driveCount = 2;
    info.osName = L"Windows 11 Pro [23H2]";
    info.buildNumber = 22631;
    info.computerName = L"PC01";
    info.userName = L"tech";
    return info;
}

// Fills capacity text only for the first `listed` entries, capped at kSummaryDrives, as "100 GB",
// "200 GB" and so on; the other entries keep empty text, which is how the drive tests model a
// drive that was counted but not listed.
struct Drives {
    DRIVE_INFO d[kSummaryDrives];
    explicit Drives(int listed) {
        for (int i = 0; i < listed && i < kSummaryDrives; ++i) d[i].capacityText.Format(L"%d GB", (i + 1) * 100);
    }
};

// Builds a fresh drive array on each call and passes licensed, arch and uefi straight through, so
// tests vary them without touching the record.
CString Summary(const SYSINF_INFO& info, int listed, int licensed, const wchar_t* arch, bool uefi) {
    Drives drives(listed);
    return MakeMainSummaryText(info, drives.d, licensed, arch, uefi);
}

// One compare covers the whole text, so any change to a label, tab, blank line or section order
// fails here; the Japanese maker label keeps a space before its tab, and the Japanese build line
// puts three blanks before the activation word where the English one puts two.
TEST(MainSummary, LanguageOfTheWholeText) {
    const CString text = Summary(FixedRecord(), 2, 1, L"64bit", true);
    const wchar_t* expected =
        Japanese() ? L"メーカー \tVendor Co\n機種\tModel-X1\nシリアル\tSN123\n\n"
                     L"CPU\tExample CPU 3.0GHz\n\t4 コア 8 スレッド  1 ソケット\n"
                     L"メモリー\t15.6 GB\n"
                     L"ドライブ 2台\t100 GB, 200 GB\n\n"
                     L"OS名\tWindows 11 Pro [23H2]\n\tビルド 22631   認証済み\n"
                     L"PC名\tPC01\nユーザー名\ttech\n\n現在のシステム\t64bit UEFI"
                   : L"Manufacturer\tVendor Co\nModel\tModel-X1\nSerial\tSN123\n\n"
                     L"CPU\tExample CPU 3.0GHz\n\t4 Cores 8 Threads  1 Sockets\n"
                     L"Memory\t15.6 GB\n"
                     L"2 drive(s)\t100 GB, 200 GB\n\n"
                     L"OS name\tWindows 11 Pro [23H2]\n\tBuild 22631  Licensed\n"
                     L"PC name\tPC01\nUser name\ttech\n\nWorking on \t64bit UEFI";
    EXPECT_STREQ(expected, text.GetString());
}

// Each case finds the build line anywhere in the text but requires `end` to be the text's exact
// suffix: for a 100-character text and a 20-character end, Find must return 80.
TEST(MainSummary, LanguageOfTheActivationWordAndFirmwareAndArchitecture) {
    const bool jp = Japanese();
    const struct {
        int licensed;
        const wchar_t* arch;
        bool uefi;
        const wchar_t* line;  // the build line
        const wchar_t* end;   // the text's end
    } cases[] = {
        {1, L"64bit", true, jp ? L"\tビルド 22631   認証済み\n" : L"\tBuild 22631  Licensed\n",
         jp ? L"\n現在のシステム\t64bit UEFI" : L"\nWorking on \t64bit UEFI"},
        {0, L"32bit", false, jp ? L"\tビルド 22631  未認証\n" : L"\tBuild 22631  Unlicensed\n",
         jp ? L"\n現在のシステム\t32bit BIOS" : L"\nWorking on \t32bit BIOS"},
        // Unknown (WMI lacks the class or names no Windows product): no word, the blanks stay.
        {-1, L"64bit", false, jp ? L"\tビルド 22631  \n" : L"\tBuild 22631  \n",
         jp ? L"\n現在のシステム\t64bit BIOS" : L"\nWorking on \t64bit BIOS"},
        {-1, L"32bit", true, jp ? L"\tビルド 22631  \n" : L"\tBuild 22631  \n",
         jp ? L"\n現在のシステム\t32bit UEFI" : L"\nWorking on \t32bit UEFI"},
        // Any value other than 0 and 1 is unknown.
        {2, L"64bit", true, jp ? L"\tビルド 22631  \n" : L"\tBuild 22631  \n",
         jp ? L"\n現在のシステム\t64bit UEFI" : L"\nWorking on \t64bit UEFI"},
    };
    for (const auto& c : cases) {
        const CString text = Summary(FixedRecord(), 2, c.licensed, c.arch, c.uefi);
        EXPECT_GE(text.Find(c.line), 0) << c.licensed << "\n" << CStringA(text).GetString();
        EXPECT_EQ(text.GetLength() - static_cast<int>(wcslen(c.end)), text.Find(c.end))
            << c.licensed << "\n" << CStringA(text).GetString();
    }
}

// With build 0 the whole build line is left out, so the OS name line runs straight into the PC
// name line.
TEST(MainSummary, NoBuildLineForBuildZero) {
    SYSINF_INFO info = FixedRecord();
    info.buildNumber = 0;
    info.osName = L"Windows 10 Pro [D:]";
    const CString text = Summary(info, 2, 1, L"64bit", false);
    const CString os = Japanese() ? L"OS名\tWindows 10 Pro [D:]\nPC名\tPC01\n" : L"OS name\tWindows 10 Pro [D:]\nPC name\tPC01\n";
    EXPECT_GE(text.Find(os), 0) << CStringA(text).GetString();
}

// One capacity is listed per counted drive, up to eight, joined by ", "; a counted drive with no
// capacity still gets its separator (3 counted, 2 listed gives "100 GB, 200 GB, "), a zero count
// lists nothing even when a capacity exists, and 11 counted still shows eight capacities.
TEST(MainSummary, DriveCapacitiesByRecordCountAndScan) {
    const bool jp = Japanese();
    const struct {
        const char* what;
        int count;
        int listed;
        const wchar_t* en;
        const wchar_t* jp;
    } cases[] = {
        {"no drive", 0, 0, L"0 drive(s)\t\n\n", L"ドライブ 0台\t\n\n"},
        {"no drive counted, one listed", 0, 1, L"0 drive(s)\t\n\n", L"ドライブ 0台\t\n\n"},
        {"one", 1, 1, L"1 drive(s)\t100 GB\n\n", L"ドライブ 1台\t100 GB\n\n"},
        {"a drive vanished since the count", 3, 2, L"3 drive(s)\t100 GB, 200 GB, \n\n",
         L"ドライブ 3台\t100 GB, 200 GB, \n\n"},
        {"counted but none listed", 1, 0, L"1 drive(s)\t\n\n", L"ドライブ 1台\t\n\n"},
        {"eight", 8, 8, L"8 drive(s)\t100 GB, 200 GB, 300 GB, 400 GB, 500 GB, 600 GB, 700 GB, 800 GB\n\n",
         L"ドライブ 8台\t100 GB, 200 GB, 300 GB, 400 GB, 500 GB, 600 GB, 700 GB, 800 GB\n\n"},
        {"more than eight: eight capacities", 11, 8,
         L"11 drive(s)\t100 GB, 200 GB, 300 GB, 400 GB, 500 GB, 600 GB, 700 GB, 800 GB\n\n",
         L"ドライブ 11台\t100 GB, 200 GB, 300 GB, 400 GB, 500 GB, 600 GB, 700 GB, 800 GB\n\n"},
    };
    for (const auto& c : cases) {
        SYSINF_INFO info = FixedRecord();
        info.driveCount = c.count;
        const CString text = Summary(info, c.listed, 1, L"64bit", true);
        const CString memory = jp ? L"メモリー\t15.6 GB\n" : L"Memory\t15.6 GB\n";
        const CString os = jp ? L"OS名\t" : L"OS name\t";
        // The drive line sits between the memory line and the Windows name.
        const int from = text.Find(memory) + memory.GetLength();
        // The slice runs from the end of the memory line up to the OS label, so it also takes in
        // the blank line that closes the hardware section and any trailing separators.
        EXPECT_STREQ(jp ? c.jp : c.en, text.Mid(from, text.Find(os) - from).GetString()) << c.what;
    }
}

// Megabytes become gigabytes with one decimal, cut off rather than rounded: 16000 MB is 15.625 GB
// and shows 15.6, and 2047 MB is 1.999 GB and shows 1.9; the top DWORD value gives 4194303.999 and
// must show 4194303.9 with no wraparound.
TEST(MainSummary, MemoryInGigabytesAndTenths) {
    const struct {
        DWORD mb;
        const wchar_t* shown;
    } cases[] = {{8192, L"8.0 GB"}, {16000, L"15.6 GB"}, {2047, L"1.9 GB"}, {1023, L"0.9 GB"}, {0, L"0.0 GB"},
                 {0xFFFFFFFF, L"4194303.9 GB"}};
    for (const auto& c : cases) {
        SYSINF_INFO info = FixedRecord();
        info.memoryMB = c.mb;
        // The tab and newline around the value keep "8.0 GB" from matching inside a longer number.
        EXPECT_GE(Summary(info, 2, 1, L"64bit", true).Find(CString(L"\t") + c.shown + L"\n"), 0) << c.mb;
    }
}

// Only the exact upper-case "(R)" and "(TM)" are removed, anywhere in the name, including at its
// end; lower-case forms stay, and in "(TM(R))" removing the inner "(R)" first leaves "(TM)", which
// then goes as well.
TEST(RemoveVendorMarks, EveryMarkAndNothingElse) {
    const struct {
        const wchar_t *from, *to;
    } cases[] = {
        {L"Intel(R) Core(TM) i7-8650U CPU @ 1.90GHz", L"Intel Core i7-8650U CPU @ 1.90GHz"},
        {L"Intel(R) Xeon(R) CPU E5-2680 v4 (R)", L"Intel Xeon CPU E5-2680 v4 "},
        {L"AMD Ryzen 7 PRO 4750U with Radeon Graphics", L"AMD Ryzen 7 PRO 4750U with Radeon Graphics"},
        {L"Brand (r) (tm) (TM(R))", L"Brand (r) (tm) "},  // only the marks as written, the inner first
        {L"", L""},
    };
    for (const auto& c : cases) {
        CString name = c.from;
        RemoveVendorMarks(name);
        EXPECT_STREQ(c.to, name.GetString());
    }
}

// sysinf on a window object that was never created: the record it reads is g_SysInfo.
class MainWindowSummary : public ::testing::Test {
protected:
    // Saves the working directory and the global record, and TearDown puts both back after
    // dropping the dialog, so a test that changes g_SysInfo leaves nothing behind for the next
    // one.
    void SetUp() override {
        wchar_t cwd[MAX_PATH];
        ::GetCurrentDirectoryW(MAX_PATH, cwd);
        cwd_ = cwd;
        saved_ = g_SysInfo;
        dlg_.reset(new CqzlaunchDlg);
    }
    void TearDown() override {
        dlg_.reset();
        g_SysInfo = saved_;
        ::SetCurrentDirectoryW(cwd_);
    }
    CString cwd_;
    SYSINF_INFO saved_;
    std::unique_ptr<CqzlaunchDlg> dlg_;
};

// sysinf copies winPE and the model into the dialog, strips the marks in g_SysInfo.cpuName itself,
// and replaces the given text instead of appending to it, since the maker line must sit at index 0
// despite "left over"; g_MenuBusy must still be 0 afterwards.
TEST_F(MainWindowSummary, SysinfCopiesTheRecordAndStripsTheMarksInIt) {
    g_SysInfo = FixedRecord();
    g_SysInfo.cpuName = L"Intel(R) Core(TM) i5-1135G7 @ 2.40GHz";
    g_SysInfo.winPE = 1;
    g_SysInfo.driveCount = 0;
    CqzlaunchDlg& d = *dlg_;
    d.m_windowsLicensed = 0;
    d.m_archText = L"32bit";
    CString text = L"left over";
    g_MenuBusy = 0;
    d.sysinf(text);
    EXPECT_EQ(0, g_MenuBusy);
    EXPECT_EQ(1, d.m_winPE);
    EXPECT_STREQ(L"Model-X1", d.m_model.GetString());
    EXPECT_STREQ(L"Intel Core i5-1135G7 @ 2.40GHz", g_SysInfo.cpuName.GetString());
    EXPECT_EQ(0, text.Find(Japanese() ? L"メーカー \tVendor Co\n" : L"Manufacturer\tVendor Co\n"));
    EXPECT_GE(text.Find(L"\tIntel Core i5-1135G7 @ 2.40GHz\n"), 0);
    // With m_windowsLicensed at 0 the build line carries the unlicensed word, read from the dialog
    // rather than from the record.
    EXPECT_GE(text.Find(Japanese() ? L"\tビルド 22631  未認証\n" : L"\tBuild 22631  Unlicensed\n"), 0);
    // Wine boots its programs as on a legacy BIOS.
    EXPECT_EQ(text.GetLength() - 11, text.Find(L"\t32bit BIOS"));
}

}  // namespace
