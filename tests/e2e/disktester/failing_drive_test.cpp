// A drive that really fails in the middle: tests/helpers/failingdrive/failing_drive.sh links drive
// 1 to an image on a loop volume whose device was cut short, so that the disk tester's own reads
// go well for the first half of the disk and then fail with an I/O error from the kernel. The
// drive's identity is recorded (the stand-in library); its surface read is real. Started as the
// launcher starts it, the full and the quick test, one worker per drive and one for all, end Fail,
// never Pass, and the result block, the information box and the report say so.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "e2e/disktester/run_util.h"
#include "e2e/e2e_util.h"
#include "testkit/tempdir.h"

namespace {

using e2e::Program;
using e2e::ShipFolder;
using platterun_e2e::Environment;
using platterun_e2e::FromEnvironment;
using platterun_e2e::Hex;
using platterun_e2e::ResultBlock;
using platterun_e2e::Sjis;
using platterun_e2e::Utf8;

const wchar_t kTitle[] = L"QZ ディスクテスト";
const DWORD kWaitMs = 300000;
const int kStatus = 1007, kInformation = 1008, kFirstTile = 8176;

class PlatterunFailingDrive : public ::testing::Test {
protected:
    void SetUp() override {
        if (FromEnvironment(L"QZ_FAILING_DRIVE").empty())
            GTEST_SKIP() << "no failing drive (" << Utf8(FromEnvironment(L"QZ_FAILING_REASON"))
                         << "): the test runs through tests/helpers/failingdrive/failing_drive.sh";
        folder.Copy(L"platterun.exe");
        ASSERT_TRUE(::CopyFileW(DISKPROBE_STANDIN, folder.Path(L"diskprobe64.dll").c_str(), FALSE));
    }

    ShipFolder folder;
    testkit::TempDir logs{L"platterun_failing"};
    Environment log{L"DISKPROBE_LOG", (logs.path + L"calls.log").GetString()};
    Environment identities{L"DISKPROBE_DRIVES", L"1=hdd"};
};

TEST_F(PlatterunFailingDrive, FullAndQuickTestFailInBothModes) {
    const struct {
        const wchar_t* run;
        const wchar_t* multitask;
    } cases[] = {
        {L"/a1", L"1"},
        {L"/a1", L"0"},
        {L"/a2", L"1"},
        {L"/a2", L"0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Utf8(std::wstring(c.run) + L" MULTITASK=" + c.multitask));
        folder.WriteIni(L"QZDrive.cfg",
                        std::wstring(L"[GENERAL]\r\nLOG_PATH=\\reports\\\r\nMULTITASK=") + c.multitask + L"\r\n");
        ::DeleteFileW(folder.Path(L"reports\\run.txt").c_str());
        ResultBlock block;
        Program p;
        ASSERT_TRUE(p.Start(folder.Path(L"platterun.exe"), std::wstring(c.run) + L" /s1 /r" + block.name + L" /lrun.txt",
                            folder.Path()));
        HWND w = p.WaitWindow(kTitle, kWaitMs);
        ASSERT_NE(nullptr, w) << "no main window";
        EXPECT_EQ(0u, e2e::ItemText(w, kFirstTile).find(L"#1   2 GB\nQZLAB HD2000A-7K\n")) << "the failing drive's tile";
        ASSERT_TRUE(e2e::WaitUntil(
            [&] { return platterun_e2e::IsVerdict(e2e::ItemText(w, kStatus)); },
            kWaitMs))
            << "the run's verdict: " << Utf8(e2e::ItemText(w, kStatus));
        EXPECT_EQ(L"Fail", e2e::ItemText(w, kStatus));
        const std::wstring information = e2e::ItemText(w, kInformation);
        EXPECT_EQ(L"[Information]\r\n[#1] - ディスクアクセスエラーが検出されました。\r\n"
                  L"[#1] - リードエラーが検出されました。\r\n",
                  information)
            << Utf8(information);
        DWORD code = 1;
        ASSERT_TRUE(p.WaitExit(kWaitMs, &code)) << "/s1 closes the window after the run";
        EXPECT_EQ(0u, code);

        // One drive started, the run ended normally, the read failed: drive 1 selected, ended,
        // read result 0, file test not failed.
        EXPECT_EQ(std::string("\x09\x00\x83", 3) + std::string(14, '\0'), block.Bytes()) << Hex(block.Bytes());
        const std::string report = folder.Read(L"reports\\run.txt");
        EXPECT_EQ(0u, report.find(Sjis(L"[Drive #:1]\r\nテスト結果:Fail\r\n物理リードテスト:Physical Read Error\r\n")))
            << report;
        // The drive read its first part before the bad area: a speed was measured.
        EXPECT_NE(std::string::npos, report.find(Sjis(L"平均読み込み速度:"))) << report;
        EXPECT_EQ(std::string::npos, report.find(Sjis(L"平均読み込み速度:0.00 MB"))) << report;
    }
}

}  // namespace
