// Scripts with the launcher's battery test, run as a technician runs them. Wine has no battery
// (its items are unavailable and never run, see main_summary_test.cpp), so the items run in
// halvorn_battery.exe, the test build of the launcher with a recorded battery named by
// QZ_RECORDED_BATTERY (see battery_indicator_test.cpp). The detail file holds each item's run log
// and result row.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "e2e/e2e_util.h"

namespace {

using e2e::Program;
using e2e::ShipFolder;

const DWORD kWaitMs = 120000;

bool ResultScreenShown(HWND main) { return ::IsWindowVisible(::GetDlgItem(main, 1004)) != FALSE; }

std::wstring Item(int n, const wchar_t* caption, const wchar_t* option, int askResult) {
    wchar_t text[256];
    swprintf(text, 256,
             L"[ITEM%02d]\r\ncaption=%ls\r\nselect=1\r\nmodule=tBATTERY\r\noption=%ls\r\ntype=tBATTERY\r\n"
             L"ask_result=%d\r\n",
             n, caption, option, askResult);
    return text;
}

class BatteryScript : public ::testing::Test {
protected:
    void SetUp() override {
        ::CopyFileW((e2e::TestProgramDir() + L"halvorn_battery.exe").c_str(), folder.Path(L"halvorn_battery.exe").c_str(),
                    FALSE);
        folder.WriteIni(L"config.ini", L"[common]\r\nlog_detail=1\r\n[script64]\r\nexec1=internal\r\n[log]\r\nshow=0\r\n");
    }
    void TearDown() override { ::SetEnvironmentVariableW(L"QZ_RECORDED_BATTERY", nullptr); }
    // Starts the test build over the recorded machine with scr640.ini holding the items.
    HWND Run(Program& p, const wchar_t* recorded, const std::wstring& items) {
        folder.WriteIni(L"scr640.ini", L"[COMMON]\r\nautorun=1\r\nautolog=1\r\nlogfile=bat.log\r\n" + items);
        ::SetEnvironmentVariableW(L"QZ_RECORDED_BATTERY", recorded);
        if (!p.Start(folder.Path(L"halvorn_battery.exe"), L"/scr:0", folder.Path())) return nullptr;
        return p.WaitWindow(L"QZコンソール", kWaitMs);
    }
    void End(Program& p, HWND main) {
        e2e::PressCloseButton(main);
        EXPECT_TRUE(p.WaitExit(kWaitMs));
    }
    ShipFolder folder;
};

// A worn battery (48 % of its designed capacity) charging at 38 %: the charge window from the
// option, the wear check by "/d".
TEST_F(BatteryScript, WornBatteryCharging) {
    Program p;
    HWND main = Run(p, L"worn",
                    Item(0, L"Window", L"20 /u90", 0) + Item(1, L"Worn", L"/d50", 0) + Item(2, L"Wear", L"/d40", 0) +
                        Item(3, L"Low", L"40", 0));
    ASSERT_NE(nullptr, main);
    ASSERT_TRUE(e2e::WaitUntil([&] { return ResultScreenShown(main); }, kWaitMs));
    const std::string detail = folder.Read(L"bat.log.detail");
    EXPECT_NE(std::string::npos,
              detail.find("Start Battery test\r\n  Get BAttery state\r\n"
                          "  Check battery life 38% : (Threshold 20% < 90%)\r\n  Finish Battery test(0)\r\n"
                          "Start Battery test\r\n  Get BAttery state\r\n"
                          "  Check battery life 38% : (Threshold 0% < 100%)\r\n  Deterioration: Error\r\n"
                          "  Finish Battery test(1)\r\n"
                          "Start Battery test\r\n  Get BAttery state\r\n"
                          "  Check battery life 38% : (Threshold 0% < 100%)\r\n  Deterioration: Pass\r\n"
                          "  Finish Battery test(0)\r\n"
                          "Start Battery test\r\n  Get BAttery state\r\n"
                          "  Check battery life 38% : (Threshold 40% < 100%)\r\n  Finish Battery test(1)\r\n"))
        << detail;
    EXPECT_NE(std::string::npos, detail.find("=== Results ===\r\nWindow,Pass, tBATTERY\r\nWorn,Fail, tBATTERY\r\n"
                                             "Wear,Pass, tBATTERY\r\nLow,Fail, tBATTERY\r\n"))
        << detail;
    End(p, main);
}

// A driver that knows no capacity: the wear check has no information (the item's row "-"), or
// passes with "/a1"; a charge failure stays a failure.
TEST_F(BatteryScript, NoCapacityData) {
    Program p;
    HWND main = Run(p, L"nocapacity",
                    Item(0, L"No info", L"/d80", 0) + Item(1, L"Skip", L"/d80 /a1", 0) +
                        Item(2, L"Charge", L"80 /d80", 0));
    ASSERT_NE(nullptr, main);
    ASSERT_TRUE(e2e::WaitUntil([&] { return ResultScreenShown(main); }, kWaitMs));
    const std::string detail = folder.Read(L"bat.log.detail");
    EXPECT_NE(std::string::npos,
              detail.find("  Check battery life 60% : (Threshold 0% < 100%)\r\n"
                          "  Deterioration: No Battery Infomation error\r\n  Finish Battery test(2)\r\n"
                          "Start Battery test\r\n  Get BAttery state\r\n"
                          "  Check battery life 60% : (Threshold 0% < 100%)\r\n"
                          "  Deterioration: No Battery Infomation skip\r\n  Finish Battery test(0)\r\n"
                          "Start Battery test\r\n  Get BAttery state\r\n"
                          "  Check battery life 60% : (Threshold 80% < 100%)\r\n"
                          "  Deterioration: No Battery Infomation error\r\n  Finish Battery test(1)\r\n"))
        << detail;
    EXPECT_NE(std::string::npos, detail.find("=== Results ===\r\nNo info,-, tBATTERY\r\nSkip,Pass, tBATTERY\r\n"
                                             "Charge,Fail, tBATTERY\r\n"))
        << detail;
    End(p, main);
}

// A battery on its own power: the technician is asked, in the user's language, to plug in the AC
// power (this test runs in English and, through its own test entry, in Japanese); closing the
// request without doing so fails the item. Unattended (ask_result 0) nobody is asked.
TEST_F(BatteryScript, AcPowerRequestInTheUsersLanguage) {
    Program p;
    HWND main = Run(p, L"healthy", Item(0, L"Asked", L"", 1) + Item(1, L"Unattended", L"", 0));
    ASSERT_NE(nullptr, main);
    const bool english = ::GetUserDefaultLCID() != 1041;
    HWND box = p.WaitWindow(english ? L"Battery test" : L"バッテリーテスト", kWaitMs);
    ASSERT_NE(nullptr, box);
    const int kText = 1020, kProgress = 1019;
    HWND dialog = e2e::FindWindowWithControl(p, kProgress, kWaitMs);
    ASSERT_NE(nullptr, dialog);
    EXPECT_EQ(english ? L"Battery remain：76% (Thres. >0% <100%)\nChecking"
                      : L"バッテリー残量：76% (比較値 <0% >100%)\n確認中",
              e2e::ItemText(dialog, kText));
    bool boxText = false;
    for (HWND c = ::GetWindow(box, GW_CHILD); c; c = ::GetWindow(c, GW_HWNDNEXT))
        boxText |= e2e::WindowText(c) == (english ? L"Plug the AC power" : L"ACアダプターを接続してください");
    EXPECT_TRUE(boxText);
    EXPECT_EQ(nullptr, ::GetDlgItem(box, IDCANCEL));
    ::PostMessageW(box, WM_COMMAND, IDOK, 0);
    ASSERT_TRUE(e2e::WaitUntil([&] { return ResultScreenShown(main); }, kWaitMs));
    const std::string detail = folder.Read(L"bat.log.detail");
    const std::string run = "Start Battery test\r\n  Get BAttery state\r\n"
                            "  Check battery life 76% : (Threshold 0% < 100%)\r\n  AC offline\r\n  No charging\r\n"
                            "  Finish Battery test(1)\r\n";
    EXPECT_NE(std::string::npos, detail.find(run + run)) << detail;
    EXPECT_NE(std::string::npos, detail.find("=== Results ===\r\nAsked,Fail, tBATTERY\r\nUnattended,Fail, tBATTERY\r\n"))
        << detail;
    End(p, main);
}

// The shipped launcher on Wine's own answers (no battery: AC online, battery flag 128, 255 %): the
// battery items are unavailable from the start, so the run passes them by whatever their options
// (nobody is asked to plug in the AC power, no test starts) and reports them without a result. An
// item of a program that is not there gives the run something to do.
TEST(BatteryScriptNoBattery, ItemsWithoutBatteryAreNotRun) {
    ShipFolder folder;
    folder.Copy(L"halvorn.exe");
    folder.WriteIni(L"config.ini", L"[common]\r\nlog_detail=1\r\n[script64]\r\nexec1=internal\r\n[log]\r\nshow=0\r\n");
    folder.WriteIni(L"scr640.ini", L"[COMMON]\r\nautorun=1\r\nautolog=1\r\nlogfile=bat.log\r\n" +
                                       Item(0, L"Asked", L"50 /u90", 1) + Item(1, L"Wear", L"/d80", 0) +
                                       Item(2, L"Skip", L"/d80 /a1", 0) +
                                       L"[ITEM03]\r\ncaption=Processor\r\nselect=1\r\nmodule=no_cpu_tester.exe\r\n"
                                       L"type=tCPU\r\n");
    Program p;
    ASSERT_TRUE(p.Start(folder.Path(L"halvorn.exe"), L"/scr:0", folder.Path()));
    HWND main = p.WaitWindow(L"QZコンソール", kWaitMs);
    ASSERT_NE(nullptr, main);
    ASSERT_TRUE(e2e::WaitUntil([&] { return ResultScreenShown(main); }, kWaitMs));
    const std::string detail = folder.Read(L"bat.log.detail");
    EXPECT_EQ(std::string::npos, detail.find("Battery test")) << detail;
    EXPECT_NE(std::string::npos, detail.find("=== Results ===\r\nAsked,-, tBATTERY\r\nWear,-, tBATTERY\r\n"
                                             "Skip,-, tBATTERY\r\nProcessor,Break, tCPU\r\n"))
        << detail;
    e2e::PressCloseButton(main);
    EXPECT_TRUE(p.WaitExit(kWaitMs));
}

}  // namespace
