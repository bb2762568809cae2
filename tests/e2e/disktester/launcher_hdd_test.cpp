// The disk tester started by the launcher: a tHDD item runs platterun on two images linked as
// drives, one of which cannot be read; each drive's lamp comes from the result block, and the
// item's row, the detail file, the launcher's report and the disk tester's report carry it.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "e2e/disktester/run_util.h"
#include "e2e/e2e_util.h"
#include "testkit/linked_drive.h"

namespace {

using e2e::Program;
using e2e::ShipFolder;
using platterun_e2e::Environment;
using platterun_e2e::Sjis;
using testkit::LinkedDrive;

const DWORD kWaitMs = 120000;

TEST(LauncherDiskItem, EachDrivesLampFromTheResultBlockOneFailsOnePasses) {
    ShipFolder folder;
    folder.Copy(L"halvorn.exe");
    folder.Copy(L"platterun.exe");
    ASSERT_TRUE(::CopyFileW(DISKPROBE_STANDIN, folder.Path(L"diskprobe64.dll").c_str(), FALSE));
    LinkedDrive one(1, 2000000000ull);
    LinkedDrive two(2, 2000000000ull);
    ASSERT_TRUE(one.ok() && two.ok());
    Environment sets(L"DISKPROBE_DRIVES", L"1=hdd;2=ssd");
    Environment unreadable(L"DISKPROBE_UNREADABLE", L"2");

    folder.WriteIni(L"config.ini",
                    L"[common]\r\nlog_detail=1\r\n[script64]\r\nexec1=internal\r\n[log]\r\nshow=0\r\nlog_format=csv\r\n");
    folder.WriteIni(L"scr640.ini",
                    L"[COMMON]\r\ncaption=Disks\r\ncaption_eng=Disks\r\nautorun=1\r\nauto_exit=1\r\nlogfile=hdd\r\n"
                    L"[ITEM00]\r\ncaption=Disk\r\ncaption_eng=Disk\r\nselect=1\r\nmodule=platterun.exe\r\n"
                    L"option=/a1 /s1 /rQZ_TEST_SHARE\r\ntype=tHDD\r\n");
    // The disk tester's report goes into the program folder, under the name the launcher gives.
    folder.WriteIni(L"QZDrive.cfg", L"[GENERAL]\r\nLOG_PATH=\\\r\n");

    Program p;
    ASSERT_TRUE(p.Start(folder.Path(L"halvorn.exe"), L"/scr:0", folder.Path()));
    DWORD code = 99;
    ASSERT_TRUE(p.WaitExit(kWaitMs, &code)) << "the launcher ends by itself after the run";
    EXPECT_EQ(0u, code);

    // The block as the launcher read it, then each tested drive's lamp: drive 1 passed, drive 2
    // failed; drive 0 (Wine's own disk, not listed) has no lamp and no line.
    const std::string detail = folder.Read(L"hdd.detail");
    EXPECT_NE(std::string::npos, detail.find("Load module platterun.exe\r\n  End module\r\n"
                                             "0a 00 c7 83 00 00 00 00 00 00 00 00 00 00 00 00 00 [a]\r\n"
                                             "  status 1:0:0\r\n  Drv 1:PASS\r\n  Drv 2:FAIL\r\n"))
        << detail;
    EXPECT_EQ(std::string::npos, detail.find("Drv 0:")) << detail;
    EXPECT_NE(std::string::npos, detail.find("=== Results ===\r\nDisk,Fail, tHDD\r\n")) << detail;

    const std::vector<std::string> rows = e2e::Lines(folder.Read(L"hdd.csv"));
    auto has = [&](const std::string& row) { return std::find(rows.begin(), rows.end(), row) != rows.end(); };
    EXPECT_TRUE(has("\"Disk\",\"Failed\"")) << folder.Read(L"hdd.csv");
    EXPECT_TRUE(has("\"Test Results\",\"Fail\"")) << folder.Read(L"hdd.csv");

    // The disk tester's own report: the name the launcher gave it ("/l<log name>.hdd").
    const std::string report = folder.Read(L"hdd.hdd");
    EXPECT_NE(std::string::npos, report.find(Sjis(L"[Drive #:1]\r\nテスト結果:PASS\r\n物理リードテスト:PASS\r\n"))) << report;
    EXPECT_NE(std::string::npos,
              report.find(Sjis(L"[Drive #:2]\r\nテスト結果:Fail\r\n物理リードテスト:Physical Read Error\r\n")))
        << report;
}

}  // namespace
