// The System information report made from a fixed record and fixed scanner answers.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "common/language.h"
#include "sysinfo/ui/systeminformation.h"
#include "sysinfo_ui_fixture.h"

namespace {

using sysinfo_ui_fixture::FullLists;
using sysinfo_ui_fixture::FullRecord;

// Counts the line feeds in a report, so the count that MakeSystemInfoText returns can be checked
// against the text it wrote.
int LineFeeds(const CString& text) { return static_cast<int>(std::count(text.str().begin(), text.str().end(), L'\n')); }

// Builds the options from the two switches and fills a fresh text. It then returns the text as a
// wide string for substring checks. By default the storage detail is off and the battery line is
// on.
std::wstring Report(const SYSINF_INFO& info, const SysInfoReportLists& lists, int storageDetail = 0, int batteryLine = 1) {
    SysInfoReportOptions options;
    options.storageDetail = storageDetail;
    options.batteryLine = batteryLine;
    CString text;
    int lines = MakeSystemInfoText(text, info, lists, options);
    // EXPECT rather than ASSERT, so a wrong line count is recorded and the caller still gets the
    // text to check further.
    EXPECT_EQ(LineFeeds(text), lines);
    return text.str();
}

bool Has(const std::wstring& text, const std::wstring& part) { return text.find(part) != std::wstring::npos; }

TEST(SystemInfoReport, EveryLineOfAFullMachineInEnglish) {
    // Every expected string below is in English, so a Japanese-language run skips this test.
    if (IsJapaneseUser()) GTEST_SKIP() << "the English texts";
    // The whole report for the fixture machine, worked from its numbers. The memory label carries
    // " Slow Proc." because slowMachine is set. 16896 MB shows as 16.5 GB. Battery:
    // 50400*100/56000 gives 90%, and slot 2 has no full-charge capacity, so only its designed
    // 42000 appears. The second display is 3840-1920 = 1920 wide. The Hyper-V and loopback
    // adapters are absent, and the OS line shows osName, not productName.
    const std::wstring expected =
        L"Manufacturer\tQZ Computers\n"
        L"Model\tQZ-Book 14/G2\n"
        L"Serial\tSN0042\n\n"
        L"CPU\tIntel(R) Core(TM) i7-1165G7 CPU @ 2.80GHz\n"
        L"\t4 Cores 8 Threads  1 Sockets\n"
        L" Slow Proc.Memory\t16.5 GB    2/4 Dimm\n\n"
        L"Drive0\t1000 GB (Samsung SSD 980 PRO 1TB / S5GXNF0R123456 / NVMe SSD)\n"
        L"Drive1\t2000 GB (WDC WD20EZRZ / WD-WCC4M1234567 / SATA HDD)\n"
        L"Drive(s)\t2 (1 SSD)\n\n"
        L"Drive E:\tDVD+-RW GU90N\n"
        L"ODD(s)\t1\n\n"
        L"NIC\tIntel(R) Ethernet Connection I219-V (00:1b:21:aa:bb:cc)\n"
        L"WiFi\tIntel(R) Wi-Fi 6 AX201 160MHz (a0:b1:c2:d3:e4:f5)\n"
        L"GPU1\tIntel(R) Iris(R) Xe Graphics\n"
        L"GPU2\tNVIDIA GeForce MX450\n"
        L"Display\t1: 1920 x 1080, 2: 1920 x 1440, \n"
        L"Battery\tDELL 7FJ9265  [Deterioration 90% Full:50400mWh/Designed56000mWh]\n"
        L"\t  [Designed Capacity 42000mWh]\n"
        L"Digitizer\tTouch Screen + Pen Device (10 points)\n"
        L"USBCam\tIntegrated Webcam  (1 units)\n\n"
        L"COM port\tCOM1 [Communications Port]\n"
        L"\tCOM3 [USB Serial Device]\n"
        L"COM ports\t2\n\n"
        L"Board Vendor\tQZ Computers\n"
        L"Board Model\t0X1234\n"
        L"Board Serial\t/ABC123/\n"
        L"BIOS\tQZ Firmware  (version:1.12.0)\n"
        L"OS name\tWindows 11 Pro [23H2]  (Build 22631)\n"
        L"PC name\tQZ-LAB-07\n"
        L"User name\ttechnician\n";
    SysInfoReportLists lists = FullLists();
    // Turns the memory label into its slow form, and storageDetail 1 below adds the bus and
    // SSD/HDD to each drive line.
    lists.slowMachine = true;
    EXPECT_EQ(expected, Report(FullRecord(), lists, 1));
}

TEST(SystemInfoReport, JapaneseLanguageTexts) {
    if (!IsJapaneseUser()) GTEST_SKIP() << "the Japanese texts (LC_ALL=ja_JP.UTF-8)";
    // Run with the fixture lists, where slowMachine stays false, so the plain memory label is
    // expected.
    std::wstring text = Report(FullRecord(), FullLists(), 1);
    // The Japanese run checks fragments rather than the full text. A missing fragment is printed
    // in UTF-8 so the failure message is readable.
    for (const wchar_t* line : {
             L"メーカー \tQZ Computers\n", L"機種\tQZ-Book 14/G2\n", L"シリアル\tSN0042\n\n",
             L"\t4 コア 8 スレッド  1 ソケット\n", L"メモリー\t16.5 GB    2/4 スロット使用\n\n",
             L"ドライブ0\t1000 GB (Samsung SSD 980 PRO 1TB / S5GXNF0R123456 / NVMe SSD)\n",
             L"ドライブ\t2台 (1 SSD)\n\n", L"ドライブE:\tDVD+-RW GU90N\n", L"ODD\t1台\n\n",
             L"モニタ\t1: 1920 x 1080, 2: 1920 x 1440, \n",
             L"バッテリー\tDELL 7FJ9265  [劣化状態 90% フル充電:50400 mWh/初期56000 mWh]\n\t  [初期容量42000mWh]\n",
             L"デジタイザ\t", L"USBCam\tIntegrated Webcam  (1 台)\n\n",
             L"COMポート\tCOM1 [Communications Port]\n\tCOM3 [USB Serial Device]\nCOMポート数\t2\n\n",
             L"BIOS\tQZ Firmware  (バージョン:1.12.0)\n", L"OS名\tWindows 11 Pro [23H2]  (Build 22631)\nPC名\tQZ-LAB-07\n",
             L"ユーザー名\ttechnician\n"})
        EXPECT_TRUE(Has(text, line)) << fw::Narrow(line, -1, CP_UTF8);
}

TEST(SystemInfoReport, Drives) {
    if (IsJapaneseUser()) GTEST_SKIP() << "the English texts";
    // The record and lists are shared by the scoped cases below. Each case starts from the changes
    // the earlier ones made.
    SYSINF_INFO info = FullRecord();
    SysInfoReportLists lists = FullLists();
    {
        SCOPED_TRACE("no drive");
        // With a count of zero, no drive line appears even though the lists still hold two drives.
        // The count line then follows the memory line directly.
        info.driveCount = 0;
        std::wstring text = Report(info, lists, 1);
        EXPECT_FALSE(Has(text, L"Drive0"));
        EXPECT_TRUE(Has(text, L" 2/4 Dimm\n\nDrive(s)\t0\n\n"));
    }
    {
        SCOPED_TRACE("two NVMe SSDs, with and without the storage detail");
        info.driveCount = 2;
        // Copies the NVMe SSD into the second slot so both drives count as SSDs, giving "2 (2
        // SSD)".
        lists.drives[1] = lists.drives[0];
        lists.drives[1].serial = L"S5GXNF0R999999";
        std::wstring detail = Report(info, lists, 1);
        EXPECT_TRUE(Has(detail, L"Drive1\t1000 GB (Samsung SSD 980 PRO 1TB / S5GXNF0R999999 / NVMe SSD)\n"));
        EXPECT_TRUE(Has(detail, L"Drive(s)\t2 (2 SSD)\n\n"));
        // Without the storage detail, each drive line loses its bus and kind, and the count loses
        // its SSD tally.
        std::wstring plain = Report(info, lists, 0);
        EXPECT_TRUE(Has(plain, L"Drive0\t1000 GB (Samsung SSD 980 PRO 1TB / S5GXNF0R123456)\n"));
        EXPECT_TRUE(Has(plain, L"Drive1\t1000 GB (Samsung SSD 980 PRO 1TB / S5GXNF0R999999)\n"));
        EXPECT_TRUE(Has(plain, L"Drive(s)\t2\n\n"));
        EXPECT_FALSE(Has(plain, L"SSD)"));
    }
    {
        SCOPED_TRACE("only hard disks: no SSD count");
        // With no SSD listed, the count shows no parenthesised tally, even with the detail on.
        lists.drives[0].isSsd = 0;
        lists.drives[1].isSsd = 0;
        EXPECT_TRUE(Has(Report(info, lists, 1), L"Drive(s)\t2\n\n"));
    }
    {
        SCOPED_TRACE("ten drives: eight lines, the full count");
        // Ten drives counted but only eight listed: lines stop at Drive7, while the count line
        // still reports all ten.
        info.driveCount = 10;
        lists.drives.assign(8, lists.drives[0]);
        std::wstring text = Report(info, lists, 0);
        EXPECT_TRUE(Has(text, L"Drive7\t"));
        EXPECT_FALSE(Has(text, L"Drive8\t"));
        EXPECT_TRUE(Has(text, L"Drive(s)\t10\n\n"));
    }
    {
        SCOPED_TRACE("fewer listed than counted: no empty lines");
        // The count (3) exceeds the listed drives (1). Only the listed drive gets a line, and the
        // count is shown as counted.
        info.driveCount = 3;
        lists.drives.resize(1);
        std::wstring text = Report(info, lists, 0);
        EXPECT_TRUE(Has(text, L"Drive0\t"));
        EXPECT_FALSE(Has(text, L"Drive1\t"));
        EXPECT_TRUE(Has(text, L"Drive(s)\t3\n\n"));
    }
    {
        SCOPED_TRACE("no optical drive counted: no optical lines");
        // The optical list still holds a drive, but a count of zero leaves out both the drive line
        // and the ODD(s) line.
        info.opticalDriveCount = 0;
        std::wstring text = Report(info, lists, 0);
        EXPECT_FALSE(Has(text, L"Drive E:"));
        EXPECT_FALSE(Has(text, L"ODD(s)"));
    }
}

// Types 6, 71, 24 and 1 are the standard interface types ethernet, IEEE 802.11, software loopback
// and other. Only types 6 and 71 are kept, and adapters named as virtual with a capital V are
// dropped. The lower-case "virtual switch" and the Bluetooth adapter of type 6 stay. Input order
// is kept.
TEST(SystemInfoReport, OnlyRealEthernetAndWirelessAdapters) {
    if (IsJapaneseUser()) GTEST_SKIP() << "the English texts";
    SysInfoReportLists lists;
    const struct {
        const wchar_t* description;
        DWORD type;
    } adapters[] = {
        {L"Realtek PCIe GbE Family Controller", 6},
        {L"VirtualBox Host-Only Ethernet Adapter", 6},
        {L"Microsoft Wi-Fi Direct Virtual Adapter", 71},
        {L"Qualcomm Atheros QCA9377 Wireless Network Adapter", 71},
        {L"Software Loopback Interface 1", 24},
        {L"Bluetooth Device (Personal Area Network)", 6},
        {L"Intel(R) Ethernet Connection (7) I219-LM #2", 6},
        {L"Microsoft Kernel Debug Network Adapter", 1},
        {L"virtual switch (lower case)", 6},
    };
    for (const auto& a : adapters) {
        NIC_INFO nic;
        nic.description = a.description;
        nic.adapterType = a.type;
        nic.macText = L"02:00:00:00:00:01";
        lists.adapters.push_back(nic);
    }
    // A default record has no drives, so the adapter lines sit between "Drive(s)\t0\n\n" and the
    // "Display\t" line. The substring between them is exactly the adapter block.
    std::wstring text = Report(SYSINF_INFO(), lists);
    size_t from = text.find(L"Drive(s)\t0\n\n") + wcslen(L"Drive(s)\t0\n\n");
    size_t to = text.find(L"Display\t");
    EXPECT_EQ(L"NIC\tRealtek PCIe GbE Family Controller (02:00:00:00:00:01)\n"
              L"WiFi\tQualcomm Atheros QCA9377 Wireless Network Adapter (02:00:00:00:00:01)\n"
              L"NIC\tBluetooth Device (Personal Area Network) (02:00:00:00:00:01)\n"
              L"NIC\tIntel(R) Ethernet Connection (7) I219-LM #2 (02:00:00:00:00:01)\n"
              L"NIC\tvirtual switch (lower case) (02:00:00:00:00:01)\n",
              text.substr(from, to - from));
}

TEST(SystemInfoReport, BatterySlots) {
    if (IsJapaneseUser()) GTEST_SKIP() << "the English texts";
    struct Case {
        const char* what;
        int designed[4];
        int full[4];
        int batteryLine;
        std::wstring line;  // from "Battery" to the digitizer line; empty: no battery line
    } cases[] = {
        {"slots 0 and 2", {50000, 0, 40000, 0}, {45000, 0, 20000, 0}, 1,
         L"Battery\tB0  [Deterioration 90% Full:45000mWh/Designed50000mWh]\n\tB2  [Deterioration 50% Full:20000mWh/Designed40000mWh]\n"},
        {"slot 2 alone", {0, 0, 40000, 0}, {0, 0, 39999, 0}, 1,
         L"Battery\t\n\tB2  [Deterioration 99% Full:39999mWh/Designed40000mWh]\n"},
        {"no full-charge capacity: no name", {50000, 0, 0, 0}, {0, 0, 0, 0}, 1,
         L"Battery\t  [Designed Capacity 50000mWh]\n"},
        {"no battery", {0, 0, 0, 0}, {0, 0, 0, 0}, 1, L"Battery\t\n"},
        {"battery line off", {50000, 0, 0, 0}, {45000, 0, 0, 0}, 0, L""},
        // Capacities whose hundredfold passes 32 bits.
        {"large capacities", {48000000, 0, 0, 0}, {45600000, 0, 0, 0}, 1,
         L"Battery\tB0  [Deterioration 95% Full:45600000mWh/Designed48000000mWh]\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SYSINF_INFO info;
        for (int b = 0; b < 4; ++b) {
            info.batteries[b].designedCapacity = static_cast<DWORD>(c.designed[b]);
            info.batteries[b].fullChargedCapacity = static_cast<DWORD>(c.full[b]);
            // Names each slot B0..B3 so the text shows which slot a line came from.
            info.batteries[b].name = L"B" + CString(std::to_wstring(b));
        }
        // Empty lists give an empty "Display\t" line. The battery block runs from the line after
        // it up to "Board Vendor".
        std::wstring text = Report(info, SysInfoReportLists(), 0, c.batteryLine);
        size_t from = text.find(L"Display\t");
        from = text.find(L"\n", from) + 1;
        EXPECT_EQ(c.line, text.substr(from, text.find(L"Board Vendor") - from));
    }
}

TEST(SystemInfoReport, AbsentSectionsAreLeftOut) {
    // A default record with the battery line off. Sections without data, such as adapters, GPUs,
    // optical drives, COM ports, camera and digitizer, produce no lines. The fixed lines keep
    // their labels with empty values, and the drive count still shows 0.
    if (IsJapaneseUser()) GTEST_SKIP() << "the English texts";
    SYSINF_INFO info;
    info.osName = L"Windows 10 Pro";
    std::wstring text = Report(info, SysInfoReportLists(), 0, 0);
    EXPECT_EQ(L"Manufacturer\t\nModel\t\nSerial\t\n\nCPU\t\n\t0 Cores 0 Threads  0 Sockets\n"
              L"Memory\t0.0 GB    0/0 Dimm\n\nDrive(s)\t0\n\nDisplay\t\n"
              L"Board Vendor\t\nBoard Model\t\nBoard Serial\t\nBIOS\t  (version:)\n"
              L"OS name\tWindows 10 Pro  \nPC name\t\nUser name\t\n",
              text);
}

// Megabytes are shown in tenths of a gigabyte, truncated. 8191/1024 = 7.999 shows as 7.9, and
// 102/1024 = 0.0996 shows as 0.0. The DWORD maximum gives 4194303.9 without wrapping.
TEST(SystemInfoReport, MemoryInTenthsOfAGigabyte) {
    if (IsJapaneseUser()) GTEST_SKIP() << "the English texts";
    const struct {
        DWORD mb;
        const wchar_t* shown;
    } cases[] = {{8192, L"8.0 GB"}, {16384 + 512, L"16.5 GB"}, {8191, L"7.9 GB"}, {1023, L"0.9 GB"}, {102, L"0.0 GB"},
                 {4294967295u, L"4194303.9 GB"}};
    for (const auto& c : cases) {
        SYSINF_INFO info;
        info.memoryMB = c.mb;
        // The trailing spaces anchor the end of the memory value, so "8.0 GB" cannot match inside
        // a longer number.
        EXPECT_TRUE(Has(Report(info, SysInfoReportLists()), std::wstring(L"Memory\t") + c.shown + L"   ")) << c.mb;
    }
}

}  // namespace
