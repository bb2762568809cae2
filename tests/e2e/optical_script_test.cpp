// Scripts with the launcher's optical drive test, run as a technician runs them, over the drive
// letters of the test's own prefix (its end-to-end slot): none at all, and a CD-ROM letter that
// Wine backs with an image file (testkit/optical_letter.h), whose blocks it reads. The detail file
// holds each item's run log and result row.
#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "e2e/e2e_util.h"
#include "testkit/optical_letter.h"
#include "testkit/tempdir.h"

namespace {

using e2e::Program;
using e2e::ShipFolder;

const DWORD kWaitMs = 120000;

bool ResultScreenShown(HWND main) { return ::IsWindowVisible(::GetDlgItem(main, 1004)) != FALSE; }

// Blocks of 2048 bytes.
std::string ImageBytes(int blocks) { return std::string(static_cast<size_t>(blocks) * 2048, 'Q'); }

class OpticalScript : public ::testing::Test {
protected:
    void SetUp() override {
        folder.Copy(L"halvorn.exe");
        folder.WriteIni(L"config.ini", L"[common]\r\nlog_detail=1\r\n[script64]\r\nexec1=internal\r\n[log]\r\nshow=0\r\n");
    }
    // Runs scr640.ini to its result screen; false when it does not get there.
    bool Run(Program& p, HWND* main) {
        if (!p.Start(folder.Path(L"halvorn.exe"), L"/scr:0", folder.Path())) return false;
        *main = p.WaitWindow(L"QZコンソール", kWaitMs);
        return *main != nullptr;
    }
    void End(Program& p, HWND main) {
        e2e::PressCloseButton(main);
        EXPECT_TRUE(p.WaitExit(kWaitMs));
    }
    ShipFolder folder;
};

// A machine without an optical drive: detection makes the item unavailable, so an unattended run
// has nothing to run. It asks nobody to select items (nobody is there), gives the item its row
// and ends as Break: nothing was tested, which is not a pass. (The dialog's own verdict for a
// machine where it finds no drive, Fail with string 169, is tested on recorded drives.)
TEST_F(OpticalScript, NoOpticalDriveLeavesNothingToRunAndTheRunIsBreak) {
    folder.WriteIni(L"scr640.ini",
                    L"[COMMON]\r\nautorun=1\r\nautolog=1\r\nlogfile=odd.log\r\n"
                    L"[ITEM00]\r\ncaption=Optical\r\nselect=1\r\nmodule=tODD\r\noption=1\r\ntype=tODD\r\n"
                    L"ask_result=0\r\n");
    Program p;
    HWND main = nullptr;
    ASSERT_TRUE(Run(p, &main));
    ASSERT_TRUE(e2e::WaitUntil([&] { return ResultScreenShown(main); }, kWaitMs)) << "the run did not end by itself";
    const std::string detail = folder.Read(L"odd.log.detail");
    EXPECT_EQ(std::string::npos, detail.find("Start ODD test")) << detail;
    EXPECT_NE(std::string::npos, detail.find("=== Results ===\r\nOptical,-, tODD\r\n")) << detail;
    // The report follows the result screen: read it once its last row, the item's, is there.
    const std::string report = folder.ReadWhenItHolds(L"odd.log.csv", "\"Optical\",\"-\"\r\n", kWaitMs);
    EXPECT_NE(std::string::npos, report.find("\"Test Results\",\"Break\"\r\n")) << report;
    End(p, main);
}

// A CD-ROM letter over an image of 21 blocks: a read test of 1 x 10 blocks passes, a media-kind
// check alone (empty option) passes, a read test of 3 x 10 blocks runs past the image's end and
// fails.
TEST_F(OpticalScript, ImageLetterIsWalkedAndRead) {
    testkit::TempDir disc(L"odd");
    const CString image = disc.WriteBytes(L"disc.iso", ImageBytes(21));
    testkit::OpticalLetter letter(disc.Folder().str(), L'R', image.str());
    ASSERT_TRUE(letter.ok()) << "the mount manager made no CD-ROM letter";
    folder.WriteIni(L"scr640.ini",
                    L"[COMMON]\r\nautorun=1\r\nautolog=1\r\nlogfile=odd.log\r\n"
                    L"[ITEM00]\r\ncaption=Read\r\nselect=1\r\nmodule=tODD\r\noption=1\r\ntype=tODD\r\nask_result=0\r\n"
                    L"[ITEM01]\r\ncaption=Kind\r\nselect=1\r\nmodule=tODD\r\ntype=tODD\r\nask_result=0\r\n"
                    L"[ITEM02]\r\ncaption=Too long\r\nselect=1\r\nmodule=tODD\r\noption=3\r\ntype=tODD\r\n"
                    L"ask_result=0\r\n");
    Program p;
    HWND main = nullptr;
    ASSERT_TRUE(Run(p, &main));
    ASSERT_TRUE(e2e::WaitUntil([&] { return ResultScreenShown(main); }, kWaitMs));
    const std::string detail = folder.Read(L"odd.log.detail");
    const std::string found = "  " + std::string(1, static_cast<char>(letter.Drive()[0])) + ":  found\r\n";
    EXPECT_NE(std::string::npos,
              detail.find("Start ODD test\r\n" + found + "  Media Read test\r\n  Test Passed\r\n  Finish ODD test\r\n"
                          "Start ODD test\r\n" + found +
                          "Start ODD test\r\n" + found + "  Media Read test\r\n  Media Read error\r\n"
                          "  Finish ODD test\r\n"))
        << detail;
    EXPECT_NE(std::string::npos, detail.find("=== Results ===\r\nRead,Pass, tODD\r\nKind,Pass, tODD\r\n"
                                             "Too long,Fail, tODD\r\n"))
        << detail;
    End(p, main);
}

// An empty image is an empty tray: the dialog shows the drive and asks for a medium in the user's
// language (this test runs in English and, through its own test entry, in Japanese); Cancel breaks
// the item off.
TEST_F(OpticalScript, MediumRequestInTheUsersLanguage) {
    testkit::TempDir disc(L"odd");
    const CString image = disc.WriteBytes(L"disc.iso", std::string());
    testkit::OpticalLetter letter(disc.Folder().str(), L'R', image.str());
    ASSERT_TRUE(letter.ok());
    folder.WriteIni(L"scr640.ini",
                    L"[COMMON]\r\nautorun=1\r\nautolog=1\r\nlogfile=odd.log\r\n"
                    L"[ITEM00]\r\ncaption=Empty\r\nselect=1\r\nmodule=tODD\r\noption=1\r\ntype=tODD\r\nask_result=0\r\n");
    Program p;
    HWND main = nullptr;
    ASSERT_TRUE(Run(p, &main));
    const bool english = ::GetUserDefaultLCID() != 1041;
    HWND box = p.WaitWindow(english ? L"ODD Test" : L"光学ドライブテスト", kWaitMs);
    ASSERT_NE(nullptr, box);
    HWND dialog = e2e::FindWindowWithControl(p, 1031, kWaitMs);
    ASSERT_NE(nullptr, dialog);
    EXPECT_EQ(letter.Drive() + L" ", e2e::ItemText(dialog, 1031));
    EXPECT_EQ(english ? L"CD Drive was detected\nRead media" : L"CDドライブ検出\n読み込みテスト",
              e2e::ItemText(dialog, 1020));
    EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(dialog, IDOK)));
    ::PostMessageW(box, WM_COMMAND, IDCANCEL, 0);
    ASSERT_TRUE(e2e::WaitUntil([&] { return ResultScreenShown(main); }, kWaitMs));
    const std::string detail = folder.Read(L"odd.log.detail");
    const std::string found = "  " + std::string(1, static_cast<char>(letter.Drive()[0])) + ":  found\r\n";
    EXPECT_NE(std::string::npos, detail.find("Start ODD test\r\n" + found + "  Media Read test\r\n  No Media found\r\n"))
        << detail;
    EXPECT_NE(std::string::npos, detail.find("=== Results ===\r\nEmpty,Break, tODD\r\n")) << detail;
    End(p, main);
}

}  // namespace
