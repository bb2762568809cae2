// A script run ends in a report file, written at once when the script asks for it.
#include <gtest/gtest.h>

#include "e2e/e2e_util.h"

namespace {

using e2e::Program;
using e2e::ShipFolder;

const DWORD kWaitMs = 60000;

// auto_exit: the report is written on the result screen and the launcher ends by itself.
TEST(ReportRun, AutoExitWritesTheReportAndEndsTheLauncher) {
    ShipFolder folder;
    folder.Copy(L"halvorn.exe");
    folder.WriteIni(L"config.ini",
                    L"[script64]\r\nexec1=internal\r\n[log]\r\nshow=0\r\nlog_format=csv\r\n"
                    L"[log_eng]\r\nadd1=Asset\r\n");
    folder.WriteIni(L"scr640.ini",
                    L"[COMMON]\r\ncaption=Quick\r\ncaption_eng=Quick\r\nautorun=1\r\nauto_exit=1\r\nlogfile=quick\r\n"
                    L"[ITEM00]\r\ncaption=Missing, tester\r\nselect=1\r\nmodule=no_such.exe\r\ntype=tCPU\r\n"
                    L"[ITEM01]\r\ncaption=Off\r\nselect=0\r\nmodule=x.exe\r\ntype=tCPU\r\n");
    Program p;
    ASSERT_TRUE(p.Start(folder.Path(L"halvorn.exe"), L"/scr:0 /r:A-17", folder.Path()));
    DWORD code = 99;
    ASSERT_TRUE(p.WaitExit(kWaitMs, &code)) << "the launcher did not end by itself";
    EXPECT_EQ(0u, code);

    std::vector<std::string> lines = e2e::Lines(folder.Read(L"quick.csv"));
    ASSERT_GE(lines.size(), 6u);
    EXPECT_EQ("\"Asset\",\"A-17\"", lines[0]);
    auto has = [&](const std::string& l) { return std::find(lines.begin(), lines.end(), l) != lines.end(); };
    // Summary rows, then one row per item with its result word; the caption's comma stays inside
    // its quoted field (the full-width comma of the row becomes "," in code page 1252).
    EXPECT_TRUE(has("\"Test Results\",\"Break\"")) << folder.Read(L"quick.csv");
    EXPECT_TRUE(has("\"Test results\",\"Quick\"")) << folder.Read(L"quick.csv");
    EXPECT_EQ("\"Off\",\"-\"", lines.back());
    EXPECT_EQ("\"Missing, tester\",\"Break\"", lines[lines.size() - 2]);
}

// auto_exit with a report that cannot be written (a folder stands where the file would go): no
// box holds up the unattended end. The result screen says which report is missing, the debug log
// says why, and the launcher ends by itself with exit code 1.
TEST(ReportRun, AutoExitWithAnUnwritableReportEndsWithExitCode1) {
    ShipFolder folder;
    folder.Copy(L"halvorn.exe");
    folder.WriteIni(L"config.ini", L"[common]\r\ndeblog=1\r\n[script64]\r\nexec1=internal\r\n[log]\r\nshow=0\r\n"
                                   L"log_format=csv\r\n");
    folder.WriteIni(L"scr640.ini",
                    L"[COMMON]\r\nautorun=1\r\nauto_exit=1\r\nlogfile=blocked\r\n"
                    L"[ITEM00]\r\ncaption=Missing\r\nselect=1\r\nmodule=no_such.exe\r\ntype=tCPU\r\n");
    ASSERT_TRUE(::CreateDirectoryW(folder.Path(L"blocked.csv").c_str(), nullptr));
    Program p;
    ASSERT_TRUE(p.Start(folder.Path(L"halvorn.exe"), L"/scr:0", folder.Path()));
    HWND main = p.WaitWindow(L"QZコンソール", kWaitMs);
    ASSERT_NE(nullptr, main);
    const int kReportNote = 8112;
    std::wstring note;
    EXPECT_TRUE(e2e::WaitUntil(
        [&] {
            if (::IsWindowVisible(::GetDlgItem(main, kReportNote))) note = e2e::ItemText(main, kReportNote);
            return !note.empty() || !::IsWindow(main);
        },
        kWaitMs));
    EXPECT_EQ(L"The report could not be saved.\nblocked.csv", note);
    DWORD code = 99;
    ASSERT_TRUE(p.WaitExit(kWaitMs, &code)) << "the launcher did not end by itself";
    EXPECT_EQ(1u, code);

    std::string log = folder.Read(L"hvrlog1.txt");
    EXPECT_NE(std::string::npos, log.find("Report not opened: blocked.csv (")) << log;
    EXPECT_NE(std::string::npos, log.find("Automatic report not written: blocked.csv")) << log;
}

// autolog without auto_exit: the technician is there, so a report that cannot be written is said
// in a box, and the result screen stays for a save by hand.
TEST(ReportRun, AutologWithAnUnwritableReportAsksTheTechnician) {
    ShipFolder folder;
    folder.Copy(L"halvorn.exe");
    folder.WriteIni(L"config.ini", L"[script64]\r\nexec1=internal\r\n[log]\r\nlog_format=txt\r\n");
    folder.WriteIni(L"scr640.ini",
                    L"[COMMON]\r\nautorun=1\r\nautolog=1\r\nlogfile=blocked\r\n"
                    L"[ITEM00]\r\ncaption=Missing\r\nselect=1\r\nmodule=no_such.exe\r\ntype=tCPU\r\n");
    ASSERT_TRUE(::CreateDirectoryW(folder.Path(L"blocked.txt").c_str(), nullptr));
    Program p;
    ASSERT_TRUE(p.Start(folder.Path(L"halvorn.exe"), L"/scr:0", folder.Path()));
    HWND main = p.WaitWindow(L"QZコンソール", kWaitMs);
    ASSERT_NE(nullptr, main);
    HWND box = p.WaitWindow(L"halvorn", kWaitMs);
    ASSERT_NE(nullptr, box) << "no message box";
    EXPECT_TRUE(::IsWindowVisible(::GetDlgItem(main, 1004)));
    EXPECT_FALSE(::IsWindowVisible(::GetDlgItem(main, 8112)));
    ::PostMessageW(box, WM_COMMAND, IDOK, 0);
    EXPECT_TRUE(e2e::WaitUntil([&] { return !::IsWindow(box); }, kWaitMs));
    EXPECT_TRUE(p.Running());
    e2e::PressCloseButton(main);
    DWORD code = 99;
    EXPECT_TRUE(p.WaitExit(kWaitMs, &code));
    EXPECT_EQ(0u, code);
}

// autolog alone: the report is written and the result screen stays up.
TEST(ReportRun, AutologKeepsTheResultScreen) {
    ShipFolder folder;
    folder.Copy(L"halvorn.exe");
    folder.WriteIni(L"config.ini", L"[script64]\r\nexec1=internal\r\n[log]\r\nlog_format=txt\r\n");
    folder.WriteIni(L"scr640.ini",
                    L"[COMMON]\r\nautorun=1\r\nautolog=1\r\nlogfile=kept\r\n"
                    L"[ITEM00]\r\ncaption=Off\r\nselect=0\r\nmodule=x.exe\r\ntype=tCPU\r\n"
                    L"[ITEM01]\r\ncaption=Missing\r\nselect=1\r\nmodule=no_such.exe\r\ntype=tCPU\r\n");
    Program p;
    ASSERT_TRUE(p.Start(folder.Path(L"halvorn.exe"), L"/scr:0", folder.Path()));
    HWND main = p.WaitWindow(L"QZコンソール", kWaitMs);
    ASSERT_NE(nullptr, main);
    const std::string last = std::string("Missing") + std::string(23, ' ') + "Break\r\n";
    ASSERT_TRUE(e2e::WaitUntil([&] { return folder.Read(L"kept.txt").find(last) != std::string::npos; }, kWaitMs));
    std::vector<std::string> lines = e2e::Lines(folder.Read(L"kept.txt"));
    ASSERT_GE(lines.size(), 2u);
    // Text form: labels padded to 30 bytes.
    EXPECT_EQ(std::string("Off") + std::string(27, ' ') + "-", lines[lines.size() - 2]);
    EXPECT_EQ(std::string("Missing") + std::string(23, ' ') + "Break", lines.back());
    EXPECT_TRUE(::IsWindowVisible(::GetDlgItem(main, 1004)));
    EXPECT_TRUE(p.Running());
    e2e::PressCloseButton(main);
    EXPECT_TRUE(p.WaitExit(kWaitMs));
}

// Enter on the result screen does nothing; Esc goes back to the menu, and the launcher stays.
TEST(ReportRun, EscOnTheResultScreenGoesBackToTheMenu) {
    ShipFolder folder;
    folder.Copy(L"halvorn.exe");
    folder.WriteIni(L"config.ini", L"[script64]\r\nexec1=internal\r\n[log]\r\nlog_format=txt\r\n");
    folder.WriteIni(L"scr640.ini",
                    L"[COMMON]\r\nautorun=1\r\nautolog=1\r\nlogfile=back\r\n"
                    L"[ITEM00]\r\ncaption=Missing\r\nselect=1\r\nmodule=no_such.exe\r\ntype=tCPU\r\n");
    Program p;
    ASSERT_TRUE(p.Start(folder.Path(L"halvorn.exe"), L"/scr:0", folder.Path()));
    HWND main = p.WaitWindow(L"QZコンソール", kWaitMs);
    ASSERT_NE(nullptr, main);
    HWND list = ::GetDlgItem(main, 1004);
    ASSERT_TRUE(e2e::WaitUntil([&] { return folder.Exists(L"back.txt") && ::IsWindowVisible(list); }, kWaitMs));

    ::PostMessageW(main, WM_KEYDOWN, VK_RETURN, 0);
    ::PostMessageW(main, WM_KEYDOWN, VK_ESCAPE, 0);
    HWND summary = ::GetDlgItem(main, 1042);  // the summary field of the menu
    EXPECT_TRUE(e2e::WaitUntil([&] { return !::IsWindow(main) || ::IsWindowVisible(summary); }, kWaitMs));
    ASSERT_TRUE(::IsWindow(main)) << "the launcher ended";
    EXPECT_FALSE(::IsWindowVisible(list));
    e2e::PressCloseButton(main);
    EXPECT_TRUE(p.WaitExit(kWaitMs));
}

}  // namespace

namespace {

// The report in the user's language and in the ANSI code page: 932 on a Japanese system. Runs in
// English and, through its own test entry, under LC_ALL=ja_JP.UTF-8.
TEST(ReportRun, LanguageOfTheReport) {
    ShipFolder folder;
    folder.Copy(L"halvorn.exe");
    folder.WriteIni(L"config.ini",
                    L"[script64]\r\nexec1=internal\r\n[log]\r\nshow=0\r\nadd1=管理番号\r\n[log_eng]\r\nadd1=Asset\r\n");
    folder.WriteIni(L"scr640.ini",
                    L"[COMMON]\r\nautorun=1\r\nauto_exit=1\r\nlogfile=lang\r\n"
                    L"[ITEM00]\r\ncaption=Missing\r\ncaption_eng=Missing\r\nselect=1\r\nmodule=no_such.exe\r\n"
                    L"type=tCPU\r\n");
    Program p;
    ASSERT_TRUE(p.Start(folder.Path(L"halvorn.exe"), L"/scr:0 /r:N1", folder.Path()));
    ASSERT_TRUE(p.WaitExit(kWaitMs));
    std::vector<std::string> lines = e2e::Lines(folder.Read(L"lang.csv"));
    ASSERT_GE(lines.size(), 2u);
    if (::GetUserDefaultLCID() == 1041) {
        EXPECT_EQ(932u, ::GetACP());
        EXPECT_EQ("\"\x8a\xc7\x97\x9d\x94\xd4\x8d\x86\",\"N1\"", lines[0]);  // 管理番号 in code page 932
        EXPECT_EQ("\"Missing\",\"\x92\x86\x92\x66\"", lines.back());          // 中断
    } else {
        EXPECT_EQ("\"Asset\",\"N1\"", lines[0]);
        EXPECT_EQ("\"Missing\",\"Break\"", lines.back());
    }
}

}  // namespace
