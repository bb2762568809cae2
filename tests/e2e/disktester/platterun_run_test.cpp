// The disk tester's runs as a technician and the launcher start them: an automatic run that hands
// its result back, writes its report and closes by itself; a report that cannot be written in an
// unattended run; a run with no drive; closing during a run; runs from the buttons.
#include <gtest/gtest.h>
#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "e2e/disktester/run_util.h"
#include "e2e/e2e_util.h"
#include "testkit/linked_drive.h"
#include "testkit/tempdir.h"

namespace {

using e2e::Program;
using e2e::ShipFolder;
using platterun_e2e::Environment;
using platterun_e2e::Hex;
using platterun_e2e::ResultBlock;
using platterun_e2e::Sjis;
using platterun_e2e::Utf8;
using testkit::LinkedDrive;

const wchar_t kTitle[] = L"QZ ディスクテスト";
const DWORD kWaitMs = 90000;
const ULONGLONG kGB = 1000000000ull;
const int kFirstTile = 8176;
const int kStatus = 1007, kInformation = 1008, kFullTest = 1009, kQuickTest = 1010, kClose = 1011;

const std::string kZeros13(13, '\0');

class PlatterunRun : public ::testing::Test {
protected:
    void SetUp() override {
        folder.Copy(L"platterun.exe");
        ASSERT_TRUE(::CopyFileW(DISKPROBE_STANDIN, folder.Path(L"diskprobe64.dll").c_str(), FALSE));
    }
    // Drives 1, 2, ... of the given sizes; odd ones answer as the recorded hard disk, even ones
    // as the SSD.
    void LinkDrives(const std::vector<ULONGLONG>& sizes) {
        std::wstring map;
        for (size_t i = 0; i < sizes.size(); ++i) {
            BYTE n = static_cast<BYTE>(i + 1);
            drives.emplace_back(new LinkedDrive(n, sizes[i]));
            ASSERT_TRUE(drives.back()->ok()) << "drive " << int(n);
            map += std::to_wstring(n) + (i % 2 ? L"=ssd;" : L"=hdd;");
        }
        sets.reset(new Environment(L"DISKPROBE_DRIVES", map));
    }
    HWND Start(Program& p, const std::wstring& args) {
        EXPECT_TRUE(p.Start(folder.Path(L"platterun.exe"), args, folder.Path()));
        HWND w = p.WaitWindow(kTitle, kWaitMs);
        EXPECT_NE(nullptr, w) << "no main window";
        return w;
    }
    bool StatusBecomes(HWND w, const std::wstring& text) {
        return e2e::WaitUntil([&] { return e2e::ItemText(w, kStatus) == text; }, kWaitMs);
    }
    // The program ends by itself with exit code 0.
    void ExpectEndsByItself(Program& p) {
        DWORD code = 1;
        EXPECT_TRUE(p.WaitExit(kWaitMs, &code)) << "the run closes the window by itself";
        EXPECT_EQ(0u, code);
    }
    // The program's top-level windows other than its main window (a dialog nobody answers).
    std::vector<std::wstring> OtherWindows(const Program& p, HWND main) {
        struct Args {
            DWORD pid;
            HWND main;
            std::vector<std::wstring> titles;
        } args{p.Pid(), main, {}};
        ::EnumWindows(
            [](HWND h, LPARAM lp) -> BOOL {
                auto* a = reinterpret_cast<Args*>(lp);
                DWORD pid = 0;
                ::GetWindowThreadProcessId(h, &pid);
                if (pid == a->pid && h != a->main && ::IsWindowVisible(h)) a->titles.push_back(e2e::WindowText(h));
                return TRUE;
            },
            reinterpret_cast<LPARAM>(&args));
        return args.titles;
    }

    // A run of drives 1 (readable) and 2 (not readable) with /a1 /s3 /r /l: the window, the block,
    // the report.
    void AutomaticRun(Program& p, ResultBlock& block) {
        HWND w = Start(p, L"/a1 /s3 /r" + block.name + L" /lrun.txt");
        ASSERT_NE(nullptr, w);
        ASSERT_TRUE(e2e::WaitUntil([&] { return e2e::ItemText(w, kStatus) == L"Fail"; }, kWaitMs))
            << Utf8(e2e::ItemText(w, kStatus));
        const std::wstring information = e2e::ItemText(w, kInformation);
        EXPECT_EQ(L"[Information]\r\n[#2] - ディスクアクセスエラーが検出されました。\r\n"
                  L"[#2] - リードエラーが検出されました。\r\n",
                  information)
            << Utf8(information);
        DWORD code = 1;
        EXPECT_TRUE(p.WaitExit(kWaitMs, &code)) << "/s3 closes the window three seconds after the run";
        EXPECT_EQ(0u, code);

        // Two drives started, the run ended normally, a read failed; drive 0 (Wine's own) has no
        // tile, drive 1 passed, drive 2 failed.
        EXPECT_EQ(std::string("\x0A\x00\xC7\x83", 4) + kZeros13, block.Bytes()) << Hex(block.Bytes());

        const std::string report = folder.Read(L"reports\\run.txt");
        EXPECT_EQ(0u, report.find(Sjis(L"[Drive #:1]\r\nテスト結果:PASS\r\n物理リードテスト:PASS\r\n"
                                       L"ファイルアクセステスト:PASS\r\nS.M.A.R.T.結果:OK\r\n")))
            << report;
        EXPECT_NE(std::string::npos, report.find(Sjis(L"モデル名:QZLAB HD2000A-7K\r\nシリアル番号:QZH4K7201931\r\n"
                                                      L"ボリューム:( )\r\n\r\n[Drive #:2]\r\nテスト結果:Fail\r\n"
                                                      L"物理リードテスト:Physical Read Error\r\n")))
            << report;
        EXPECT_NE(std::string::npos, report.find(Sjis(L"サイズ:2.00 GB (2000000000 Bytes)\r\n")));
        EXPECT_NE(std::string::npos, report.find(Sjis(L"モデル名:QZLAB SATA SSD 256G\r\n")));
        EXPECT_EQ(report.size() - 4, report.rfind("\r\n\r\n")) << "an empty line after the last drive";
    }

    // An unattended run whose report cannot be written (no LOG_PATH; a folder that is a file).
    void UnattendedReportNotWritten() {
        LinkDrives({2 * kGB});
        const struct {
            std::wstring config;
            std::wstring start;  // the line that the information box gets, up to the error
            std::wstring end;
        } cases[] = {
            {L"[GENERAL]\r\nSAVE_LOG=1\r\n",
             L"レポートファイルは保存されませんでした (LOG_PATH に保存先がありません)。\r\n", L""},
            // A folder that is a file: the report's file cannot be created.
            {L"[GENERAL]\r\nSAVE_LOG=1\r\nLOG_NAME=r.txt\r\nLOG_PATH=\\platterun.exe\\\r\n",
             L"レポートファイルを書き込めませんでした (エラー ", L"): " + folder.Path(L"platterun.exe\\r.txt") + L"\r\n"},
        };
        for (const auto& c : cases) {
            folder.WriteIni(L"QZDrive.cfg", c.config);
            ResultBlock block;
            Program p;
            HWND w = Start(p, L"/a2 /s2 /r" + block.name);
            ASSERT_NE(nullptr, w);
            ASSERT_TRUE(StatusBecomes(w, L"PASS")) << Utf8(c.config);
            // The clean run's line, then the report's on a line of its own.
            const std::wstring head = L"[Information]\r\nエラーは検出されませんでした。\r\n" + c.start;
            auto complete = [&](const std::wstring& information) {
                return information.find(head) == 0 && information.size() >= head.size() + c.end.size() &&
                       information.compare(information.size() - c.end.size(), c.end.size(), c.end) == 0 &&
                       information.back() == L'\n';
            };
            ASSERT_TRUE(e2e::WaitUntil([&] { return complete(e2e::ItemText(w, kInformation)); }, kWaitMs))
                << Utf8(e2e::ItemText(w, kInformation));
            EXPECT_TRUE(OtherWindows(p, w).empty()) << "no save dialog";
            ExpectEndsByItself(p);
            EXPECT_EQ(std::string("\x19\x00\xC7", 3) + std::string(14, '\0'), block.Bytes()) << Hex(block.Bytes());
        }
    }

    // A run of a drive that answers IDENTIFY but no S.M.A.R.T. command (drive 1) and one that
    // answers both (drive 2): drive 1's S.M.A.R.T. was not read, so it is not "OK" but "N/A" in
    // the report and on its tile; the verdict, the information and the block come from the reads.
    void RunWithoutSmart() {
        LinkDrives({2 * kGB, 2 * kGB});
        sets.reset();  // the old value back first, then the new one
        sets.reset(new Environment(L"DISKPROBE_DRIVES", L"1=hdd_nosmart;2=hdd"));
        folder.WriteIni(L"QZDrive.cfg", L"[GENERAL]\r\nLOG_PATH=\\reports\\\r\n");
        ResultBlock block;
        Program p;
        HWND w = Start(p, L"/a1 /s1 /r" + block.name + L" /lrun.txt");
        ASSERT_NE(nullptr, w);
        ASSERT_TRUE(StatusBecomes(w, L"PASS")) << Utf8(e2e::ItemText(w, kStatus));
        EXPECT_EQ(L"[Information]\r\nエラーは検出されませんでした。", e2e::ItemText(w, kInformation));
        ExpectEndsByItself(p);
        EXPECT_EQ(std::string("\x1A\x00\xC7\xC7", 4) + kZeros13, block.Bytes()) << Hex(block.Bytes());
        const std::string report = folder.Read(L"reports\\run.txt");
        EXPECT_EQ(0u, report.find(Sjis(L"[Drive #:1]\r\nテスト結果:PASS\r\n物理リードテスト:PASS\r\n"
                                       L"ファイルアクセステスト:PASS\r\nS.M.A.R.T.結果:N/A\r\n")))
            << report;
        EXPECT_NE(std::string::npos, report.find(Sjis(L"[Drive #:2]\r\nテスト結果:PASS\r\n物理リードテスト:PASS\r\n"
                                                      L"ファイルアクセステスト:PASS\r\nS.M.A.R.T.結果:OK\r\n")))
            << report;
    }

    ShipFolder folder;
    testkit::TempDir logs{L"platterun_run"};
    Environment log{L"DISKPROBE_LOG", (logs.path + L"calls.log").GetString()};
    std::vector<std::unique_ptr<LinkedDrive>> drives;
    std::unique_ptr<Environment> sets;
};

// The launcher's way: /a1 runs every drive, /s closes after the run, /r names the block, /l the
// report (in LOG_PATH, here below the program folder). Drive 2 cannot be read.
TEST_F(PlatterunRun, AutomaticRunHandsBackWritesTheReportAndCloses) {
    LinkDrives({2000000000ull, 2 * kGB});
    Environment unreadable(L"DISKPROBE_UNREADABLE", L"2");
    folder.WriteIni(L"QZDrive.cfg", L"[GENERAL]\r\nLOG_PATH=\\reports\\\r\n");
    ResultBlock block;
    Program p;
    AutomaticRun(p, block);
}

TEST_F(PlatterunRun, AutomaticRunOnAJapaneseSystem) {
    LinkDrives({2000000000ull, 2 * kGB});
    Environment unreadable(L"DISKPROBE_UNREADABLE", L"2");
    folder.WriteIni(L"QZDrive.cfg", L"[GENERAL]\r\nLOG_PATH=\\reports\\\r\n");
    ResultBlock block;
    Program p;
    AutomaticRun(p, block);
}

// Nobody answers a save dialog in an unattended run: a report that cannot be written is said in
// the information box, on a line of its own after the verdict's, and the run hands back and
// closes as usual.
TEST_F(PlatterunRun, UnattendedReportThatCannotBeWrittenAsksNothing) { UnattendedReportNotWritten(); }

TEST_F(PlatterunRun, UnattendedReportThatCannotBeWrittenOnAJapaneseSystem) { UnattendedReportNotWritten(); }

TEST_F(PlatterunRun, SmartThatCouldNotBeReadIsNotApplicableNeverOk) { RunWithoutSmart(); }

TEST_F(PlatterunRun, SmartThatCouldNotBeReadOnAJapaneseSystem) { RunWithoutSmart(); }

// /a5 is a quick run in which no drive is selected: it still ends, hands back "nothing tested"
// (never a pass) and closes, with one worker per drive and with one for all.
TEST_F(PlatterunRun, RunOfNoDriveStillHandsBackAndCloses) {
    LinkDrives({2 * kGB});
    for (const wchar_t* multitask : {L"1", L"0"}) {
        folder.WriteIni(L"QZDrive.cfg", std::wstring(L"[GENERAL]\r\nMULTITASK=") + multitask + L"\r\n");
        ResultBlock block;
        Program p;
        HWND w = Start(p, L"/a5 /s1 /r" + block.name);
        ASSERT_NE(nullptr, w);
        ExpectEndsByItself(p);
        EXPECT_EQ(std::string("\x28", 1) + std::string(16, '\0'), block.Bytes())
            << "MULTITASK=" << Utf8(multitask) << ": " << Hex(block.Bytes());
    }
}

// Closing the window during a run: the read stops, the window waits for it, and the block says
// that the run did not end normally (the launcher's Break).
TEST_F(PlatterunRun, ClosingDuringARunStopsItAndHandsBackABreak) {
    LinkDrives({2000 * kGB});
    folder.WriteIni(L"QZDrive.cfg", L"[GENERAL]\r\n");
    ResultBlock block;
    Program p;
    HWND w = Start(p, L"/a1 /r" + block.name);
    ASSERT_NE(nullptr, w);
    EXPECT_EQ(L"Testing...", e2e::ItemText(w, kStatus));
    // The engine has opened the drive (the scan opened it for its size before).
    auto opens = [&] {
        std::string calls = logs.Read(L"calls.log");
        size_t n = 0;
        for (size_t at = calls.find("DriveInit 1 80000000"); at != std::string::npos;
             at = calls.find("DriveInit 1 80000000", at + 1))
            ++n;
        return n;
    };
    ASSERT_TRUE(e2e::WaitUntil([&] { return opens() >= 2; }, kWaitMs));
    EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(w, kFullTest))) << "no second run meanwhile";
    ::PostMessageW(w, WM_COMMAND, MAKEWPARAM(kClose, BN_CLICKED), 0);
    DWORD code = 1;
    EXPECT_TRUE(p.WaitExit(kWaitMs, &code));
    EXPECT_EQ(0u, code);
    EXPECT_EQ(std::string("\x01\x00\x81", 3) + std::string(14, '\0'), block.Bytes()) << Hex(block.Bytes());
    std::string calls = logs.Read(L"calls.log");
    size_t opened = 0, closes = 0;
    for (const std::string& line : e2e::Lines(calls)) {
        if (line.compare(0, 10, "DriveInit ") == 0 && line.find("-> 0000000000000000") == std::string::npos) ++opened;
        if (line.compare(0, 15, "DriveSafeClose ") == 0) ++closes;
    }
    EXPECT_EQ(opened, closes) << "every handle closed before the program ended\n" << calls;
}

// Runs from the buttons in one process: the selection box, the full test, then the quick test;
// the information box starts again with each run, the report keeps its generated name.
TEST_F(PlatterunRun, RunsFromTheButtonsInOneProcess) {
    LinkDrives({2 * kGB});
    folder.WriteIni(L"QZDrive.cfg", L"[GENERAL]\r\nLOG_PATH=\\logs\\\r\n");
    ResultBlock block;
    Program p;
    HWND w = Start(p, L"/l /r" + block.name);
    ASSERT_NE(nullptr, w);
    HWND tile = ::GetDlgItem(w, kFirstTile);
    ASSERT_NE(nullptr, tile);
    RECT r{};
    ::GetClientRect(tile, &r);
    const int side = r.bottom / 3;
    ::PostMessageW(tile, WM_LBUTTONUP, 0, MAKELPARAM(5 + side / 2, side + side / 2));
    for (int button : {kFullTest, kQuickTest}) {
        ::SetWindowTextW(::GetDlgItem(w, kStatus), L"-");
        ::PostMessageW(w, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), 0);
        ASSERT_TRUE(StatusBecomes(w, L"PASS")) << button << " " << Utf8(e2e::ItemText(w, kStatus));
        ASSERT_TRUE(e2e::WaitUntil([&] { return ::IsWindowEnabled(::GetDlgItem(w, kFullTest)) != FALSE; }, kWaitMs));
        EXPECT_EQ(L"[Information]\r\nエラーは検出されませんでした。", e2e::ItemText(w, kInformation)) << button;
        EXPECT_EQ(std::string("\x19\x00\xC7", 3) + std::string(14, '\0'), block.Bytes()) << button << ": " << Hex(block.Bytes());
    }
    WIN32_FIND_DATAW found;
    HANDLE find = ::FindFirstFileW(folder.Path(L"logs\\QZ_DriveTest*.txt").c_str(), &found);
    ASSERT_NE(INVALID_HANDLE_VALUE, find) << "the report with its generated name";
    int reports = 1;
    while (::FindNextFileW(find, &found)) ++reports;
    ::FindClose(find);
    EXPECT_EQ(1, reports) << "the second run writes the same file";
    EXPECT_EQ(31u, std::wstring(found.cFileName).size()) << Utf8(found.cFileName);
    ::PostMessageW(w, WM_COMMAND, MAKEWPARAM(kClose, BN_CLICKED), 0);
    DWORD code = 1;
    EXPECT_TRUE(p.WaitExit(kWaitMs, &code));
}

// A run from the button with no report folder asks where to save; cancelling is said.
TEST_F(PlatterunRun, SaveDialogWhenThereIsNoReportFolder) {
    LinkDrives({2 * kGB});
    folder.WriteIni(L"QZDrive.cfg", L"[GENERAL]\r\nSAVE_LOG=1\r\n");
    Program p;
    HWND w = Start(p, L"");
    ASSERT_NE(nullptr, w);
    HWND tile = ::GetDlgItem(w, kFirstTile);
    RECT r{};
    ::GetClientRect(tile, &r);
    const int side = r.bottom / 3;
    ::PostMessageW(tile, WM_LBUTTONUP, 0, MAKELPARAM(5 + side / 2, side + side / 2));
    ::PostMessageW(w, WM_COMMAND, MAKEWPARAM(kFullTest, BN_CLICKED), 0);
    HWND dialog = p.WaitWindow(L"ファイル保存", kWaitMs);
    ASSERT_NE(nullptr, dialog) << "the save dialog";
    ::PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
    ASSERT_TRUE(e2e::WaitUntil(
        [&] {
            return e2e::ItemText(w, kInformation) ==
                   L"[Information]\r\nエラーは検出されませんでした。\r\nレポートファイルは保存されませんでした。\r\n";
        },
        kWaitMs))
        << Utf8(e2e::ItemText(w, kInformation));
    ::PostMessageW(w, WM_COMMAND, MAKEWPARAM(kClose, BN_CLICKED), 0);
    EXPECT_TRUE(p.WaitExit(kWaitMs));
}

}  // namespace
