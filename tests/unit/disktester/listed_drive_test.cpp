// A listed drive's own fields: the scan keeps the model, the serial number, the volume list and
// whether S.M.A.R.T. was read beside the tile text, and the file test's plan and the report take
// them from there. A field may be empty (a serial of zero bytes, a model of zero bytes, a USB
// device without product id): nothing after it moves.
#include <gtest/gtest.h>
#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "disktester_test_util.h"
#include "drivescan.h"
#include "drivetile.h"
#include "filetest.h"
#include "report.h"
#include "testkit/linked_drive.h"

namespace {

using disktest::ScopedEnvironment;
using testkit::LinkedDrive;

const ULONGLONG kGB = 1000000000ull;

std::string Utf8(const std::wstring& text) { return fw::Narrow(text.c_str(), static_cast<int>(text.size()), CP_UTF8); }
std::string Sjis(const std::wstring& text) { return fw::Narrow(text.c_str(), static_cast<int>(text.size()), 932); }

class ListedDrive : public disktest::StandinTest {
protected:
    void TearDown() override {
        for (DRIVE_SLOT& slot : g_driveTable) slot = DRIVE_SLOT();
        g_fileTestPlan = FileTestPlan();
        StandinTest::TearDown();
    }
    // A slot of the drive table as the start-up scan fills it, with a tile that was tested.
    void Slot(int index, BYTE number, const std::wstring& model, const std::wstring& serial,
              const std::wstring& letters, bool smartRead) {
        DRIVE_SLOT& slot = g_driveTable[index];
        slot.driveNumber = number;
        slot.kindAndSmart = DRIVE_KIND_HDD;
        slot.fields.model = model;
        slot.fields.serial = serial;
        slot.fields.letters = letters;
        slot.fields.smartRead = smartRead;
        slot.text = DriveTileText(number, 3 * kGB, model, serial, letters).c_str();
        tiles.emplace_back(new CDriveStatic);
        CDriveStatic* tile = tiles.back().get();
        tile->driveNumber = number;
        tile->driveKind = DRIVE_KIND_HDD;
        tile->selected = 1;
        tile->testState = TEST_PASSED;
        tile->smartRead = smartRead ? 1 : 0;
        slot.tile = tile;
    }
    std::vector<std::unique_ptr<CDriveStatic>> tiles;
};

TEST_F(ListedDrive, TheScanKeepsEachFieldEvenWhenOneIsEmpty) {
    const struct {
        const wchar_t* set;
        const wchar_t* text;
        const wchar_t* model;
        const wchar_t* serial;
        bool smartRead;
    } cases[] = {
        {L"hdd", L"#1   3 GB\nQZLAB HD2000A-7K\nQZH4K7201931\n( )", L"QZLAB HD2000A-7K", L"QZH4K7201931", true},
        {L"hdd_noserial", L"#1   3 GB\nQZLAB HD2000A-7K\n\n( )", L"QZLAB HD2000A-7K", L"", true},
        {L"hdd_nomodel", L"#1   3 GB\n\nQZH4K7201931\n( )", L"", L"QZH4K7201931", true},
        {L"hdd_nosmart", L"#1   3 GB\nQZLAB HD2000A-7K\nQZH4K7201931\n( )", L"QZLAB HD2000A-7K", L"QZH4K7201931",
         false},
    };
    LinkedDrive image(1, 3 * kGB);
    ASSERT_TRUE(image.ok());
    for (const auto& c : cases) {
        SCOPED_TRACE(Utf8(c.set));
        ScopedEnvironment sets(L"DISKPROBE_DRIVES", std::wstring(L"1=") + c.set);
        DRIVE_SLOT table[kMaxListedDrives];
        ASSERT_EQ(1, EnumerateDrives(table));
        EXPECT_EQ(c.text, table[0].text.str()) << Utf8(table[0].text.str());
        EXPECT_EQ(c.model, table[0].fields.model);
        EXPECT_EQ(c.serial, table[0].fields.serial);
        EXPECT_EQ(L" ", table[0].fields.letters) << "no volume of Wine lies on a linked image";
        EXPECT_EQ(c.smartRead, table[0].fields.smartRead);
        EXPECT_EQ(DRIVE_KIND_HDD, table[0].kindAndSmart) << "verdict 0 either way";

        // A scan for a tile tells the tile as well.
        CDriveStatic tile;
        tile.driveNumber = 1;
        tile.smartRead = c.smartRead ? 0 : 1;
        CString text;
        ScanDrive(text, 1, nullptr, nullptr, 0, &tile);
        EXPECT_EQ(c.smartRead ? 1 : 0, tile.smartRead);
    }
}

// FILE_WRITE_DRIVE names a volume of each drive: each is planned on its drive, whichever of its
// fields are empty.
TEST_F(ListedDrive, ThePlanTakesEachDrivesOwnVolumeList) {
    Slot(0, 1, L"QZLAB HD2000A-7K", L"", L" D:", true);
    Slot(1, 2, L"", L"QZH4K7201931", L" E:", true);
    Slot(2, 3, L"", L"", L" F:G:", true);
    g_settings.fileWriteDrives = L"DEFG";
    PlanFileTest();
    const struct {
        const wchar_t* volume;
        int drive;
    } expected[] = {{L"D:", 1}, {L"E:", 2}, {L"F:", 3}, {L"G:", 3}};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(expected[i].volume, g_fileTestPlan[i].volume) << i;
        EXPECT_EQ(expected[i].drive, g_fileTestPlan[i].driveNumber) << i;
    }
    EXPECT_TRUE(g_fileTestPlan[4].Free());
}

// The report's identity lines: each drive's own model, serial number (empty when it is) and
// volume list; a drive whose S.M.A.R.T. was not read says "N/A", never "OK".
TEST_F(ListedDrive, TheReportTakesEachDrivesOwnFields) {
    Slot(0, 1, L"QZLAB HD2000A-7K", L"", L" D:", true);
    Slot(1, 2, L"", L"QZH4K7201931", L" E:", false);
    const std::string report = BuildDriveReport();
    const std::string first = Sjis(L"[Drive #:1]\r\nテスト結果:PASS\r\n物理リードテスト:PASS\r\n"
                                   L"ファイルアクセステスト:PASS\r\nS.M.A.R.T.結果:OK\r\n");
    EXPECT_EQ(0u, report.find(first)) << report;
    EXPECT_NE(std::string::npos,
              report.find(Sjis(L"モデル名:QZLAB HD2000A-7K\r\nシリアル番号:\r\nボリューム:( D:)\r\n\r\n[Drive #:2]\r\n")))
        << report;
    EXPECT_NE(std::string::npos, report.find(Sjis(L"ファイルアクセステスト:PASS\r\nS.M.A.R.T.結果:N/A\r\n"))) << report;
    EXPECT_NE(std::string::npos, report.find(Sjis(L"モデル名:\r\nシリアル番号:QZH4K7201931\r\nボリューム:( E:)\r\n\r\n")))
        << report;
}

}  // namespace
