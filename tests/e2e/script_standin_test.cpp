// Scripts whose items start the stand-in tester: results handed back, exit codes, the pass/fail
// question, Break during a run and a second run in the same window.
#include <gtest/gtest.h>

#include <regex>

#include "e2e/e2e_util.h"

namespace {

using e2e::Program;
using e2e::ShipFolder;

// Tests of scripts whose items start standin.exe, run by halvorn.exe inside a fresh ShipFolder.
// Each test writes config.ini and a script ini, starts the launcher through the fixture, and
// drives or waits on two windows: the script window, found by its control 8051, and the main
// window's result screen, which is up once control 1004 is visible. It then checks the rows the
// run wrote to the ".detail" and ".csv" files. Close presses the close button and waits for the
// process to end.
const DWORD kWaitMs = 90000;

// Each stamp of the form yyyy/mm/dd hh:mm:ss becomes "T", so a start line compares as "Start T"
// whenever the run happens; this version returns narrow text, because the detail file is compared
// byte for byte.
std::string StripTimes(const std::string& text) {
    return std::regex_replace(text, std::regex(R"(\d{4}/\d{2}/\d{2} \d{2}:\d{2}:\d{2})"), "T");
}

using e2e::FindWindowWithControl;

class StandinScript : public ::testing::Test {
protected:
    // standin.exe has to sit beside the launcher, because the scripts name it by its bare module
    // name and the detail file shows it as ".\standin.exe".
    void SetUp() override {
        folder.Copy(L"halvorn.exe");
        ::CopyFileW((e2e::TestProgramDir() + L"standin.exe").c_str(), folder.Path(L"standin.exe").c_str(), FALSE);
    }
    // Every test here takes the default "/scr:0" except OneRunAtATime, which adds a command-line
    // script. A failure is only recorded with EXPECT, so each caller ASSERTs that the returned
    // window is not null before using it.
    HWND Start(Program& p, const std::wstring& args = L"/scr:0") {
        EXPECT_TRUE(p.Start(folder.Path(L"halvorn.exe"), args, folder.Path()));
        HWND w = p.WaitWindow(L"QZコンソール", kWaitMs);
        EXPECT_NE(nullptr, w);
        return w;
    }
    void Close(Program& p, HWND main) {
        e2e::PressCloseButton(main);
        EXPECT_TRUE(p.WaitExit(kWaitMs));
    }
    ShipFolder folder;
};

// Eight items with every outcome: /w19 passes, /w09 fails, no /w leaves the marker block and
// Break, select 0 and 2 give "-" rows without loading, the tEXT items load as "External file", and
// ask_result=2 is the last item.
const wchar_t kMixedScript[] =
    L"[COMMON]\r\ncaption=Mixed\r\ncaption_eng=Mixed\r\nautorun=1\r\nautolog=1\r\nlogfile=mixed.log\r\n"
    L"[ITEM00]\r\ncaption=Pass\r\nselect=1\r\nmodule=standin.exe\r\noption=/w19\r\ntype=tCPU\r\n"
    L"[ITEM01]\r\ncaption=Fail\r\nselect=1\r\nmodule=standin.exe\r\noption=/w09\r\ntype=tCPU\r\n"
    L"[ITEM02]\r\ncaption=Silent\r\nselect=1\r\nmodule=standin.exe\r\ntype=tCPU\r\n"
    L"[ITEM03]\r\ncaption=Off\r\nselect=0\r\nmodule=standin.exe\r\ntype=tCPU\r\n"
    L"[ITEM04]\r\ncaption=Greyed\r\nselect=2\r\nmodule=standin.exe\r\ntype=tCPU\r\n"
    L"[ITEM05]\r\ncaption=Exit0\r\nselect=1\r\nmodule=standin.exe\r\noption=/w09 /x0\r\ntype=tEXT\r\n"
    L"[ITEM06]\r\ncaption=Exit1\r\nselect=1\r\nmodule=standin.exe\r\noption=/w19 /x1\r\ntype=tEXT\r\n"
    L"[ITEM07]\r\ncaption=Asked\r\nselect=1\r\nmodule=standin.exe\r\noption=/w09\r\ntype=tCPU\r\nask_result=2\r\n";

TEST_F(StandinScript, MixedRunGivesRowsVerdictAndDetailFile) {
    folder.WriteIni(L"config.ini", L"[common]\r\nlog_detail=1\r\n[script64]\r\nexec1=internal\r\n[log]\r\nshow=0\r\n");
    folder.WriteIni(L"scr640.ini", kMixedScript);
    Program p;
    HWND main = Start(p);
    ASSERT_NE(nullptr, main);
    // With autolog=1 and autorun=1 the whole run goes without input; the result screen appearing
    // is the sign that the run has ended.
    ASSERT_TRUE(e2e::WaitUntil([&] { return ::IsWindowVisible(::GetDlgItem(main, 1004)); }, kWaitMs));
    std::string detail = StripTimes(folder.Read(L"mixed.log.detail"));
    // This is the block the run records for the item that got no /w option, whose status is Break;
    // LeftoverChildCannotWriteIntoTheNextItemsBlock expects the same line.
    const std::string marker = "51 5a 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 [5a51]";
    EXPECT_EQ("Script \"Mixed\"\r\n\r\n"
              "Start T\r\n\r\n"
              "Load module standin.exe\r\n"
              "  End module\r\n"
              "19 5a 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 [5a19]\r\n"
              "  status 1:1:0\r\n"
              "Load module standin.exe\r\n"
              "  End module\r\n"
              "09 5a 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 [5a09]\r\n"
              "  status 1:0:0\r\n"
              "Load module standin.exe\r\n"
              "  End module\r\n" +
                  marker + "\r\n"
                  "  status Break\r\n"
                  "Load External file [.\\standin.exe]\r\n"
                  "  End module\r\n"
                  "09 5a 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 [5a09]\r\n"
                  "  status 1:0:0\r\n"
                  "Load External file [.\\standin.exe]\r\n"
                  "  End module\r\n"
                  "19 5a 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 [5a19]\r\n"
                  "  status 1:1:0\r\n"
                  "Load module standin.exe\r\n"
                  "  End module\r\n"
                  "09 5a 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 [5a09]\r\n"
                  "  status 1:0:0\r\n"
                  "Finish T\r\n\r\n"
                  "\r\n=== Results ===\r\n"
                  "Pass,Pass, tCPU\r\n"
                  "Fail,Fail, tCPU\r\n"
                  "Silent,Break, tCPU\r\n"
                  "Off,-, tCPU\r\n"
                  "Greyed,-, tCPU\r\n"
                  "Exit0,Pass, tEXT\r\n"   // the exit code decides, not the block
                  "Exit1,Fail, tEXT\r\n"
                  "Asked,Pass, tCPU\r\n"   // ask_result 2
                  "==============================\r\n",
              detail);
    // The verdict: a Break in the run makes it Break, whatever passed or failed.
    EXPECT_TRUE(e2e::WaitUntil(
        [&] { return folder.Read(L"mixed.log.csv").find("\"Test Results\",\"Break\"\r\n") != std::string::npos; },
        kWaitMs))
        << folder.Read(L"mixed.log.csv");
    Close(p, main);
}

// The pass/fail question after a program (ask_result 1), answered with the keys: Right moves the
// highlight to the problem button, Left back to no problem, Space answers.
TEST_F(StandinScript, PassFailQuestionAnsweredByKeys) {
    folder.WriteIni(L"config.ini", L"[common]\r\nlog_detail=1\r\n[script64]\r\nexec1=internal\r\n[log]\r\nshow=0\r\n");
    folder.WriteIni(L"scr640.ini",
                    L"[COMMON]\r\nautorun=1\r\nautolog=1\r\nlogfile=asked.log\r\n"
                    L"[ITEM00]\r\ncaption=Yes\r\nselect=1\r\nmodule=standin.exe\r\noption=/w09\r\ntype=tCPU\r\n"
                    L"ask_result=1\r\n"
                    L"[ITEM01]\r\ncaption=No\r\nselect=1\r\nmodule=standin.exe\r\noption=/w19\r\ntype=tCPU\r\n"
                    L"ask_result=1\r\n");
    Program p;
    HWND main = Start(p);
    ASSERT_NE(nullptr, main);
    // The answers follow the item order. For "Yes", Right then Left returns to no problem, so the
    // /w09 item ends as Pass. For "No", Right alone picks problem, so the /w19 item ends as Fail:
    // the answer decides over the block.
    const std::vector<std::vector<WPARAM>> answers = {{VK_RIGHT, VK_LEFT, VK_SPACE}, {VK_RIGHT, VK_SPACE}};
    for (const auto& keys : answers) {
        // The search for static 1032 runs again for each item. The wait for the previous question
        // to close comes first, so this search cannot find the first item's window a second time.
        HWND question = FindWindowWithControl(p, 1032, kWaitMs);
        ASSERT_NE(nullptr, question);
        for (WPARAM key : keys) ::PostMessageW(question, WM_KEYDOWN, key, 0);
        ASSERT_TRUE(e2e::WaitUntil([&] { return !::IsWindow(question); }, kWaitMs));
    }
    ASSERT_TRUE(e2e::WaitUntil([&] { return ::IsWindowVisible(::GetDlgItem(main, 1004)); }, kWaitMs));
    std::string detail = folder.Read(L"asked.log.detail");
    EXPECT_NE(std::string::npos, detail.find("=== Results ===\r\nYes,Pass, tCPU\r\nNo,Fail, tCPU\r\n")) << detail;
    Close(p, main);
}

// Break during a run: the running program is stopped, its item ends as Break, later items get no
// row, and the run's verdict is Break.
TEST_F(StandinScript, BreakDuringARun) {
    folder.WriteIni(L"config.ini", L"[common]\r\nlog_detail=1\r\n[script64]\r\nexec1=internal\r\n[log]\r\nshow=0\r\n");
    // The Long item's /o names this file. Waiting for it to exist makes sure the Break lands while
    // Long runs, not during First or before it.
    std::wstring started = folder.Path(L"started.txt");
    folder.WriteIni(L"scr640.ini",
                    L"[COMMON]\r\nautorun=1\r\nautolog=1\r\nlogfile=broken.log\r\n"
                    L"[ITEM00]\r\ncaption=First\r\nselect=1\r\nmodule=standin.exe\r\noption=/w19\r\ntype=tCPU\r\n"
                    L"[ITEM01]\r\ncaption=Long\r\nselect=1\r\nmodule=standin.exe\r\noption=/o\"" + started +
                        L"\" /w19 /s600000\r\ntype=tCPU\r\n"
                    L"[ITEM02]\r\ncaption=Never\r\nselect=1\r\nmodule=standin.exe\r\noption=/w19\r\ntype=tCPU\r\n");
    Program p;
    HWND main = Start(p);
    ASSERT_NE(nullptr, main);
    ASSERT_TRUE(e2e::WaitUntil([&] { return folder.Exists(L"started.txt"); }, kWaitMs));
    HWND script = FindWindowWithControl(p, 8051, kWaitMs);
    ASSERT_NE(nullptr, script);
    ::PostMessageW(script, WM_COMMAND, 8051, 0);  // Break
    ASSERT_TRUE(e2e::WaitUntil([&] { return ::IsWindowVisible(::GetDlgItem(main, 1004)); }, kWaitMs));
    std::string detail = folder.Read(L"broken.log.detail");
    // "Never" gets no row: the Long row is followed directly by the closing "=====" line.
    EXPECT_NE(std::string::npos, detail.find("=== Results ===\r\nFirst,Pass, tCPU\r\nLong,Break, tCPU\r\n=====")) << detail;
    // The csv is polled until the Break verdict row appears, since the result screen can show
    // before the file holds it.
    EXPECT_TRUE(e2e::WaitUntil(
        [&] { return folder.Read(L"broken.log.csv").find("\"Test Results\",\"Break\"\r\n") != std::string::npos; },
        kWaitMs))
        << folder.Read(L"broken.log.csv");
    Close(p, main);
}

// A second run in the same window: items that passed or failed report their result again without
// running; the one that ended as Break runs again.
TEST_F(StandinScript, SecondRunInTheSameWindow) {
    // There is no autolog, so the script window stays open after the first run and can be run
    // again.
    folder.WriteIni(L"config.ini", L"[common]\r\nlog_detail=1\r\n[script64]\r\nexec1=internal\r\n");
    folder.WriteIni(L"scr640.ini",
                    L"[COMMON]\r\nautorun=1\r\nlogfile=twice.log\r\n"
                    L"[ITEM00]\r\ncaption=Good\r\nselect=1\r\nmodule=standin.exe\r\noption=/w19\r\ntype=tCPU\r\n"
                    L"[ITEM01]\r\ncaption=Bad\r\nselect=1\r\nmodule=standin.exe\r\noption=/w09\r\ntype=tCPU\r\n"
                    L"[ITEM02]\r\ncaption=Silent\r\nselect=1\r\nmodule=standin.exe\r\ntype=tCPU\r\n");
    Program p;
    HWND main = Start(p);
    ASSERT_NE(nullptr, main);
    HWND script = FindWindowWithControl(p, 8051, kWaitMs);
    ASSERT_NE(nullptr, script);
    // Runs are counted by the number of "=== Results ===" headers in the detail file, which the
    // second run extends. Searching from at+1 counts each header once.
    auto runsFinished = [&](size_t runs) {
        std::string d = folder.Read(L"twice.log.detail");
        size_t n = 0;
        for (size_t at = d.find("=== Results ==="); at != std::string::npos; at = d.find("=== Results ===", at + 1)) ++n;
        return n >= runs;
    };
    ASSERT_TRUE(e2e::WaitUntil([&] { return runsFinished(1); }, kWaitMs));
    ::PostMessageW(script, WM_COMMAND, 8051, 0);  // Run again
    ASSERT_TRUE(e2e::WaitUntil([&] { return runsFinished(2); }, kWaitMs));
    std::string detail = StripTimes(folder.Read(L"twice.log.detail"));
    // The last "Script \"" marks where the second run begins, so run2 holds only that run's lines.
    size_t second = detail.rfind("Script \"");
    ASSERT_NE(std::string::npos, second);
    std::string run2 = detail.substr(second);
    // Only the item that broke runs again.
    size_t loads = 0;
    // Exactly one "Load module" is expected, the Silent item's, because Good and Bad report their
    // earlier Pass and Fail without starting standin.exe.
    for (size_t at = run2.find("Load module"); at != std::string::npos; at = run2.find("Load module", at + 1)) ++loads;
    EXPECT_EQ(1u, loads) << run2;
    EXPECT_NE(std::string::npos, run2.find("=== Results ===\r\nGood,Pass, tCPU\r\nBad,Fail, tCPU\r\nSilent,Break, tCPU\r\n"))
        << run2;
    ::PostMessageW(script, WM_KEYDOWN, 'Q', 0);
    ASSERT_TRUE(e2e::WaitUntil([&] { return !::IsWindow(script); }, kWaitMs));
    Close(p, main);
}

// The script window's keys: Space focuses the first tile, Down moves to the next, Space toggles
// its selection, R runs; the deselected item gives the row "-".
TEST_F(StandinScript, KeysSelectAndRun) {
    folder.WriteIni(L"config.ini", L"[common]\r\nlog_detail=1\r\n[script64]\r\nexec1=internal\r\n");
    // There is no autorun, so nothing runs until the keys below are handled.
    folder.WriteIni(L"scr640.ini",
                    L"[COMMON]\r\nautolog=1\r\nlogfile=keys.log\r\n"
                    L"[ITEM00]\r\ncaption=A\r\nselect=1\r\nmodule=standin.exe\r\noption=/w19\r\ntype=tCPU\r\n"
                    L"[ITEM01]\r\ncaption=B\r\nselect=1\r\nmodule=standin.exe\r\noption=/w19\r\ntype=tCPU\r\n"
                    L"[ITEM02]\r\ncaption=C\r\nselect=0\r\nmodule=standin.exe\r\noption=/w19\r\ntype=tCPU\r\n");
    Program p;
    HWND main = Start(p);
    ASSERT_NE(nullptr, main);
    HWND script = FindWindowWithControl(p, 8051, kWaitMs);
    ASSERT_NE(nullptr, script);
    // The keys are queued in order. Space focuses A, Down moves to B, Space clears B, Down moves
    // to C, and Space selects C although its select=0. Return and Escape must neither run nor
    // close the window, and R runs. That gives A Pass, B "-" and C Pass.
    for (WPARAM key : {WPARAM(VK_SPACE), WPARAM(VK_DOWN), WPARAM(VK_SPACE), WPARAM(VK_DOWN), WPARAM(VK_SPACE),
                       WPARAM(VK_RETURN), WPARAM(VK_ESCAPE), WPARAM('R')})
        ::PostMessageW(script, WM_KEYDOWN, key, 0);
    ASSERT_TRUE(e2e::WaitUntil([&] { return ::IsWindowVisible(::GetDlgItem(main, 1004)); }, kWaitMs));
    std::string detail = folder.Read(L"keys.log.detail");
    EXPECT_NE(std::string::npos, detail.find("=== Results ===\r\nA,Pass, tCPU\r\nB,-, tCPU\r\nC,Pass, tCPU\r\n"))
        << detail;
    Close(p, main);
}

// A detail file that cannot be written is recorded in the debug log; the run ends normally.
TEST_F(StandinScript, DetailFileThatCannotBeWrittenIsLogged) {
    // The log folder points under a path that does not exist, so the detail file cannot be
    // created. deblog=1 makes the launcher write hvrlog1.txt in the program folder, where the test
    // reads it.
    folder.WriteIni(L"config.ini",
                    L"[common]\r\nlog_detail=1\r\ndeblog=1\r\n[script64]\r\nexec1=internal\r\n"
                    L"[log]\r\nfolder=" + folder.Path(L"no\\such\\folder\\") + L"\r\nshow=0\r\n");
    folder.WriteIni(L"scr640.ini",
                    L"[COMMON]\r\nautorun=1\r\nautolog=1\r\nlogfile=lost.log\r\n"
                    L"[ITEM00]\r\ncaption=A\r\nselect=1\r\nmodule=standin.exe\r\noption=/w19\r\ntype=tCPU\r\n");
    Program p;
    HWND main = Start(p);
    ASSERT_NE(nullptr, main);
    ASSERT_TRUE(e2e::WaitUntil([&] { return ::IsWindowVisible(::GetDlgItem(main, 1004)); }, kWaitMs));
    // The debug log must name the failure and the file. The run still reaching the result screen
    // shows that it ended normally.
    std::string log = folder.Read(L"hvrlog1.txt");
    EXPECT_NE(std::string::npos, log.find("Detail file not written: ")) << log;
    EXPECT_NE(std::string::npos, log.find("lost.log.detail")) << log;
    Close(p, main);
}

// A program that starts another one and returns leaves nothing running into the next item: its
// child ends with its item, so it cannot write a pass into the block of the next item, whose tester
// wrote nothing and crashed.
TEST_F(StandinScript, LeftoverChildCannotWriteIntoTheNextItemsBlock) {
    folder.WriteIni(L"config.ini", L"[common]\r\nlog_detail=1\r\n[script64]\r\nexec1=internal\r\n[log]\r\nshow=0\r\n");
    // The process id makes the name unique to this test process. Both items' options carry it: the
    // Wrapper's child gets /e with it and the Crashing item gets /g.
    const std::wstring go = L"QZ_leftover_go_" + std::to_wstring(::GetCurrentProcessId());
    // Wrapper uses /b to start a child that waits for the go name and would then write a /w19
    // pass; Crashing writes nothing and ends through /c.
    folder.WriteIni(L"scr640.ini",
                    L"[COMMON]\r\nautorun=1\r\nautolog=1\r\nlogfile=leftover.log\r\n"
                    // The child waits for the next item's start, then writes a pass.
                    L"[ITEM00]\r\ncaption=Wrapper\r\nselect=1\r\nmodule=standin.exe\r\noption=/b\"/e" + go +
                        L" /w19\" /x0\r\ntype=tCPU\r\n"
                    L"[ITEM01]\r\ncaption=Crashing\r\nselect=1\r\nmodule=standin.exe\r\noption=/g" + go +
                        L" /s2000 /c\r\ntype=tCPU\r\n");
    Program p;
    HWND main = Start(p);
    ASSERT_NE(nullptr, main);
    ASSERT_TRUE(e2e::WaitUntil([&] { return ::IsWindowVisible(::GetDlgItem(main, 1004)); }, kWaitMs));
    std::string detail = StripTimes(folder.Read(L"leftover.log.detail"));
    const std::string marker = "51 5a 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 [5a51]";
    // Both items must show the marker block and Break in sequence. A pass from the leftover child
    // in Crashing's block would show "19" there instead.
    EXPECT_NE(std::string::npos, detail.find("Load module standin.exe\r\n  End module\r\n" + marker +
                                             "\r\n  status Break\r\nLoad module standin.exe\r\n  End module\r\n" +
                                             marker + "\r\n  status Break\r\n"))
        << detail;
    EXPECT_NE(std::string::npos, detail.find("=== Results ===\r\nWrapper,Break, tCPU\r\nCrashing,Break, tCPU\r\n"))
        << detail;
    Close(p, main);
}

// "/scr:" and a script on the command line: one run at a time, never two script windows.
TEST_F(StandinScript, OneRunAtATime) {
    // This test uses show=1 instead of show=0 and has no log_detail, because only the windows are
    // counted.
    folder.WriteIni(L"config.ini", L"[script64]\r\nexec1=internal\r\n[log]\r\nshow=1\r\n");
    std::wstring started = folder.Path(L"started.txt");
    folder.WriteIni(L"scr640.ini",
                    L"[COMMON]\r\nautorun=1\r\nautolog=1\r\n"
                    L"[ITEM00]\r\ncaption=A\r\nselect=1\r\nmodule=standin.exe\r\noption=/o\"" + started +
                        L"\" /w19 /s3000\r\ntype=tCPU\r\n");
    folder.WriteIni(L"other.ini",
                    L"[COMMON]\r\nautorun=1\r\nautolog=1\r\n"
                    L"[ITEM00]\r\ncaption=B\r\nselect=1\r\nmodule=standin.exe\r\noption=/w19 /s3000\r\ntype=tCPU\r\n");
    Program p;
    // Both starts are on one command line, so the second one asks for a run while the first still
    // runs.
    HWND main = Start(p, L"/scr:0 other.ini");
    ASSERT_NE(nullptr, main);
    // Count the script windows of the process until a run has come and gone (the other start is
    // refused while it goes on, and neither comes back later).
    int most = 0;
    const bool ran = e2e::WaitUntil(
        [&] {
            // The EnumWindows callback is a lambda without captures, so it can convert to a
            // function pointer; the pid and the count reach it through LPARAM instead.
            struct Args {
                DWORD pid;
                int count;
            } args{p.Pid(), 0};
            ::EnumWindows(
                [](HWND h, LPARAM lp) -> BOOL {
                    auto* a = reinterpret_cast<Args*>(lp);
                    DWORD pid = 0;
                    ::GetWindowThreadProcessId(h, &pid);
                    // A top-level window of the launcher's process that has control 8051 is
                    // counted as a script window.
                    if (pid == a->pid && ::GetDlgItem(h, 8051)) ++a->count;
                    return TRUE;
                },
                reinterpret_cast<LPARAM>(&args));
            most = std::max(most, args.count);
            // The wait ends once at least one script window was seen and none remains, that is, a
            // run came and went.
            return most > 0 && args.count == 0;
        },
        kWaitMs);
    EXPECT_TRUE(ran) << "no run came and went";
    // A peak of exactly one script window means the second start was refused rather than run
    // beside the first.
    EXPECT_EQ(1, most);
    // After the refusal the launcher must still be running, so Close can end it through its
    // button.
    EXPECT_TRUE(p.Running());
    Close(p, main);
}

}  // namespace
