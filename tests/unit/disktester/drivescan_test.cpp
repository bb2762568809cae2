// The drive scan under Wine: images linked as drives, IDENTIFY and S.M.A.R.T. answered by the
// stand-in library from the recorded sectors, the size from the image itself.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "disktester_test_util.h"
#include "drivescan.h"
#include "drivetile.h"
#include "testkit/linked_drive.h"

namespace {

using disktest::ScopedEnvironment;
using testkit::LinkedDrive;

const ULONGLONG kGB = 1000000000ull;

std::string Narrow(const CString& text) { return std::string(CStringA(text).GetString()); }

class DriveScan : public disktest::StandinTest {};

TEST_F(DriveScan, HardDiskTileTextFromItsRecordedSectors) {
    LinkedDrive image(1, 3 * kGB);
    ASSERT_TRUE(image.ok());
    ScopedEnvironment sets(L"DISKPROBE_DRIVES", L"1=hdd");
    CString text;
    BYTE kind = 0xEE, verdict = 0xEE;
    ScanDrive(text, 1, &kind, &verdict, 0, nullptr);
    EXPECT_EQ(L"#1   3 GB\nQZLAB HD2000A-7K\nQZH4K7201931\n( )", text) << Narrow(text);
    EXPECT_EQ(1, kind);
    EXPECT_EQ(0, verdict);
}

// The size needs only reading; read and write access is asked only for the S.M.A.R.T. commands,
// which follow IDENTIFY on the same handle; every handle is closed.
TEST_F(DriveScan, AccessAndOrderOfTheLibraryCalls) {
    LinkedDrive image(2, 3 * kGB);
    ASSERT_TRUE(image.ok());
    ScopedEnvironment sets(L"DISKPROBE_DRIVES", L"2=ssd");
    CString text;
    ScanDrive(text, 2, nullptr, nullptr, 0, nullptr);
    ASSERT_FALSE(text.IsEmpty());
    std::vector<std::string> calls = Calls();
    ASSERT_EQ(7u, calls.size());
    EXPECT_EQ(0u, calls[0].find("DriveInit 2 80000000 -> ")) << calls[0];  // GENERIC_READ
    EXPECT_EQ(0u, calls[1].find("DriveSafeClose ")) << calls[1];
    EXPECT_EQ(0u, calls[2].find("DriveInit 2 C0000000 -> ")) << calls[2];  // GENERIC_READ | GENERIC_WRITE
    EXPECT_NE(std::string::npos, calls[3].find(" 2 1 -> 1")) << calls[3];
    EXPECT_EQ(0u, calls[3].find("GetIdentify ")) << calls[3];
    EXPECT_EQ(0u, calls[4].find("GetSMART ")) << calls[4];
    EXPECT_NE(std::string::npos, calls[4].find(" 2 1 D0 -> 1")) << calls[4];
    EXPECT_NE(std::string::npos, calls[5].find(" 2 1 D1 -> 1")) << calls[5];
    EXPECT_EQ(0u, calls[6].find("DriveSafeClose ")) << calls[6];
}

TEST_F(DriveScan, ThresholdsAreNotReadWhenTheDataPageFails) {
    LinkedDrive image(1, 3 * kGB);
    ASSERT_TRUE(image.ok());
    // A set with only the identify sector: the S.M.A.R.T. data page does not answer.
    testkit::TempDir set(L"onlyidentify");
    std::string identify;
    {
        fw::Handle f(::CreateFileW((std::wstring(FIXTURES_DIR) + L"\\drives\\hdd\\identify.bin").c_str(), GENERIC_READ,
                                   FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
        ASSERT_TRUE(f);
        char buffer[512];
        DWORD got = 0;
        ASSERT_TRUE(::ReadFile(f.Get(), buffer, 512, &got, nullptr) && got == 512);
        identify.assign(buffer, 512);
    }
    set.WriteBytes(L"identify.bin", identify);
    ScopedEnvironment sets(L"DISKPROBE_DRIVES", (L"1=" + set.Folder()).GetString());
    CString text;
    ScanDrive(text, 1, nullptr, nullptr, 0, nullptr);
    EXPECT_EQ(L"#1   3 GB\nQZLAB HD2000A-7K\nQZH4K7201931\n( )", text) << Narrow(text);
    EXPECT_EQ(1u, CallsStartingWith("GetSMART ").size()) << "no threshold page after a failed data page";
}

TEST_F(DriveScan, DrivesBelowTwoBillionBytesAreNotListed) {
    const struct {
        ULONGLONG bytes;
        const wchar_t* text;
    } cases[] = {
        {2000000000ull, L"#1   2 GB\nQZLAB HD2000A-7K\nQZH4K7201931\n( )"},
        {1999999999ull, L""},
        {512ull, L""},
    };
    ScopedEnvironment sets(L"DISKPROBE_DRIVES", L"1=hdd");
    for (const auto& c : cases) {
        LinkedDrive image(1, c.bytes);
        ASSERT_TRUE(image.ok());
        ClearCalls();
        CString text;
        ScanDrive(text, 1, nullptr, nullptr, 0, nullptr);
        EXPECT_EQ(CString(c.text), text) << c.bytes;
        if (text.IsEmpty()) {
            EXPECT_TRUE(CallsStartingWith("GetIdentify").empty()) << "a small drive is not identified";
        }
    }
}

TEST_F(DriveScan, DrivesThatAnswerNoIdentifyAndNoDescriptorAreNotListed) {
    LinkedDrive image(1, 3 * kGB);
    ASSERT_TRUE(image.ok());
    // The USB stick answers no ATA command, and Wine gives no storage descriptor: nothing names it.
    for (const wchar_t* sets : {L"1=usbstick", L""}) {
        ScopedEnvironment env(L"DISKPROBE_DRIVES", sets);
        CString text;
        BYTE kind = 0xEE;
        ScanDrive(text, 1, &kind, nullptr, 0, nullptr);
        EXPECT_TRUE(text.IsEmpty()) << Narrow(text);
        EXPECT_EQ(0, kind) << "not determined";
    }
}

TEST_F(DriveScan, SizeOfAnImageIsItsFileSize) {
    LinkedDrive image(3, 5 * kGB + 12345);
    ASSERT_TRUE(image.ok());
    EXPECT_EQ(5 * kGB + 12345, GetDiskSizeBytes(3, GENERIC_READ));
    EXPECT_EQ(0u, GetDiskSizeBytes(200, GENERIC_READ)) << "no such drive";
    g_settings.isAdmin = false;
    EXPECT_EQ(5 * kGB + 12345, GetDiskSizeBytes(3, GENERIC_READ)) << "opened for its attributes only";
    EXPECT_EQ(0u, GetDiskSizeBytes(200, GENERIC_READ));
}

// Without administrator rights the drive is neither opened through the library nor identified;
// its identity could only come from the storage descriptor, which Wine does not give.
TEST_F(DriveScan, UserWithoutRightsIdentifiesNothingThroughTheLibrary) {
    LinkedDrive image(1, 3 * kGB);
    ASSERT_TRUE(image.ok());
    ScopedEnvironment sets(L"DISKPROBE_DRIVES", L"1=hdd");
    g_settings.isAdmin = false;
    CString text;
    ScanDrive(text, 1, nullptr, nullptr, 0, nullptr);
    EXPECT_TRUE(text.IsEmpty());
    EXPECT_TRUE(Calls().empty()) << Calls().size() << " calls";
}

TEST_F(DriveScan, NineDrivesListTheFirstEightAndLookNoFurther) {
    std::vector<std::unique_ptr<LinkedDrive>> images;
    std::wstring sets;
    for (BYTE n = 1; n <= 9; ++n) {
        images.emplace_back(new LinkedDrive(n, (2 + n) * kGB));
        ASSERT_TRUE(images.back()->ok());
        sets += std::to_wstring(n) + (n % 2 ? L"=hdd;" : L"=ssd;");
    }
    ScopedEnvironment env(L"DISKPROBE_DRIVES", sets);
    DRIVE_SLOT table[kMaxListedDrives];
    EXPECT_EQ(8, EnumerateDrives(table));
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(i + 1, table[i].driveNumber);
        // Verdict 0 in the high four bits; the kind in the low four: a hard disk, an SSD, ...
        EXPECT_EQ((i + 1) % 2 ? 1 : 2, table[i].kindAndSmart) << i;
        EXPECT_EQ(nullptr, table[i].tile);
        CString first;
        first.Format(L"#%d   %d GB\n", i + 1, i + 3);
        EXPECT_EQ(0, table[i].text.Find(first)) << Narrow(table[i].text);
    }
    EXPECT_TRUE(CallsStartingWith("DriveInit 9 ").empty()) << "the ninth drive is never looked at";
    EXPECT_TRUE(CallsStartingWith("DriveInit 10 ").empty());
}

TEST_F(DriveScan, DrivesUpToTwentyThreeAreLookedAt) {
    LinkedDrive last(23, 3 * kGB);
    LinkedDrive past(24, 3 * kGB);
    ASSERT_TRUE(last.ok() && past.ok());
    ScopedEnvironment env(L"DISKPROBE_DRIVES", L"23=ssd;24=hdd");
    DRIVE_SLOT table[kMaxListedDrives];
    ASSERT_EQ(1, EnumerateDrives(table));
    EXPECT_EQ(23, table[0].driveNumber);
    EXPECT_EQ(0, table[0].text.Find(L"#23   3 GB\nQZLAB SATA SSD 256G\n"));
    EXPECT_TRUE(table[1].text.IsEmpty());
    EXPECT_TRUE(CallsStartingWith("DriveInit 24 ").empty());
}

// Wine's own PhysicalDrive0 is a made-up disk: a geometry but no length, no reads, no ATA answers
// and no descriptor. It is never listed, unless the stand-in is told to answer for it.
TEST_F(DriveScan, WinesDriveZero) {
    const ULONGLONG size = GetDiskSizeBytes(0, GENERIC_READ);
    EXPECT_GE(size, 2000000000ull) << "the geometry's size";
    ScopedEnvironment none(L"DISKPROBE_DRIVES", L"");
    CString text;
    ScanDrive(text, 0, nullptr, nullptr, 0, nullptr);
    EXPECT_TRUE(text.IsEmpty());
    std::printf("Wine's drive 0: %llu bytes by its geometry\n", size);
    CString letters;
    ListDriveLetters(letters, 0);
    std::printf("Volumes of drive 0: \"%s\"\n", Narrow(letters).c_str());
}

TEST_F(DriveScan, VolumeListStartsWithABlank) {
    CString letters;
    ListDriveLetters(letters, 1);
    EXPECT_EQ(L" ", letters) << "no volume of Wine lies on a linked image";
    ListDriveLetters(letters, 0);
    EXPECT_EQ(L' ', letters[0]);
    EXPECT_NE(-1, letters.Find(L"C:")) << Narrow(letters);
}

TEST_F(DriveScan, DetailsRescanRefreshesTheTilesSmartState) {
    LinkedDrive image(1, 3 * kGB);
    ASSERT_TRUE(image.ok());
    ScopedEnvironment sets(L"DISKPROBE_DRIVES", L"1=hdd");
    CDriveStatic tile;
    tile.driveNumber = 1;
    tile.smartState = 3;
    RescanDriveCallback(&tile);
    EXPECT_EQ(0, tile.smartState);
    EXPECT_EQ(2u, CallsStartingWith("GetSMART ").size());
}

}  // namespace
