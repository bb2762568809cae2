// The texts of the drive details window: title and file name from a fixed time, the speeds, and the
// identity and attribute rows of a decoded drive's details text, and the saved listing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/drive_details.h"
#include "core/smart_decode.h"
#include "drive_fixture.h"

namespace {

std::wstring Wide(const std::string& ascii) { return std::wstring(ascii.begin(), ascii.end()); }

// The details text of a recorded drive as the scan makes it.
std::wstring Details(const char* set, const SmartLimits& limits) {
    DriveScanRecord r = drivefixture::Scanned(set);
    return Wide(DetailsText(BuildIdentifyText(r, true, limits)));
}

TEST(DriveDetails, TitleAndFileNameFromTheClock) {
    const LocalDateTime t{2024, 3, 5, 9, 7, 2};
    EXPECT_EQ(L"ドライブ# 1 詳細情報(SSD) [2024/03/05 09:07:02]", DriveDetailsTitle(1, 2, t));
    EXPECT_EQ(L"ドライブ# 1 詳細情報(SSD) [2024_03_05 09_07_02]", DetailsFileName(DriveDetailsTitle(1, 2, t)));
    EXPECT_EQ(L"ドライブ# 12 詳細情報 [1999/12/31 23:59:59]", DriveDetailsTitle(12, 1, {1999, 12, 31, 23, 59, 59}));
    EXPECT_EQ(L"a_b_c_d_e_f_g_h_i_j", DetailsFileName(L"a\\b/c:d*e?f\"g<h>i|j"));
}

TEST(DriveDetails, ReadSpeeds) {
    const std::wstring na = L"     \t読み込み速度\r\n\r\n最大 :\tN/A\r\n最小 :\tN/A\r\n平均 :\tN/A";
    EXPECT_EQ(na, ReadSpeedText(0.0f, 65535.0f, 0.0f)) << "never tested";
    EXPECT_EQ(na, ReadSpeedText(120.0f, 120.0f, 120.0f)) << "one speed only";
    EXPECT_EQ(na, ReadSpeedText(-1.0f, 5.0f, 3.0f));
    EXPECT_EQ(L"     \t読み込み速度\r\n\r\n最大 :\t143.50 MB/s\r\n最小 :\t98.25 MB/s\r\n平均 :\t120.13 MB/s",
              ReadSpeedText(143.5f, 98.25f, 120.126f));
}

TEST(DriveDetails, IdentityAndRowsOfADecodedDrive) {
    const std::wstring details = Details("hdd_worn", SmartLimitsFromKeys({1, 5, 0, 1, 0, 0, 0, 0}));
    EXPECT_EQ(L"ModelName    :  QZLAB HD1000B-5K\r\nSerialNo        :  QZW5K0001\r\nFirmwareVer   :  WB07\r\n"
              L"Features        :  ATA/ATAPI-7(ATA/ATAPI-7 T13 1532D version 1)\r\nTemperature   :  41\r\n"
              L"Power Cycle   :  2500\r\nPower-On Hs :  40000\r\n\rThere was an error in the previous self-test.0x4\r\n\t",
              DetailsIdentityPart(details));
    const std::vector<DetailsRow> rows = DetailsAttributeRows(details);
    ASSERT_EQ(13u, rows.size());
    EXPECT_EQ((DetailsRow{L"0", L"01", L"Raw Read Error Rate", L"50", L"50", L"51", L"000000000100"}), rows[0]);
    EXPECT_EQ((DetailsRow{L"1", L"05", L"Reallocated Sectors Count", L"100", L"100", L"36", L"000000000003"}), rows[1]);
    EXPECT_EQ((DetailsRow{L"0", L"0E", L"Undefined", L"100", L"100", L"0", L"000000000000"}), rows[5]);
    EXPECT_EQ((DetailsRow{L"2", L"C7", L"UltraDMA CRC Error Count", L"200", L"200", L"0", L"000000000005"}), rows[12]);
    int cautions = 0;
    for (const DetailsRow& row : rows) cautions += row[0] == L"1";
    EXPECT_EQ(1, cautions);
}

TEST(DriveDetails, TextsWithoutTheirParts) {
    EXPECT_EQ(L"", DetailsIdentityPart(L"ModelName    :  X\r\n"));
    EXPECT_TRUE(DetailsAttributeRows(L"ModelName    :  X\r\n").empty());
    EXPECT_TRUE(DetailsAttributeRows(L"ID\tName\tCurrent\tWorst\tThreshold\tRaw Value\r\n").empty());
    // A row cut short keeps the fields it has.
    const std::vector<DetailsRow> rows = DetailsAttributeRows(L"Raw Value\r\n\a09\tPower-On Hours\t 85\r\n");
    ASSERT_EQ(1u, rows.size());
    EXPECT_EQ((DetailsRow{L"1", L"09", L"Power-On Hours", L"85", L"", L"", L""}), rows[0]);
}

TEST(DriveDetails, Listing) {
    const std::vector<DetailsRow> rows = {
        {L"1", L"05", L"Reallocated Sectors Count", L"100", L"100", L"36", L"000000000003"},
        {L"0", L"C2", L"Temperature", L"30", L"40", L"40", L"000000000000"},
    };
    EXPECT_EQ(L"T\r\n\r\nI\r\nS\r\nS.M.A.R.T.  INFORMATION\r\n"
              L"05,Reallocated Sectors Count,100,100,36,000000000003\r\n"
              L"C2,Temperature,30,40,40,000000000000\r\n",
              DetailsListing(L"T", L"I", L"S", rows));
    EXPECT_EQ(L"T\r\n\r\n\r\n\r\nS.M.A.R.T.  INFORMATION\r\n", DetailsListing(L"T", L"", L"", {}));
}

// A drive whose S.M.A.R.T. could not be read: the heading says so, in the window and in the
// listing, as the speeds of a drive never tested say "N/A".
TEST(DriveDetails, SmartNotReadIsSaidInTheHeading) {
    EXPECT_EQ(L"S.M.A.R.T.  INFORMATION", DetailsSmartHeading(true));
    EXPECT_EQ(L"S.M.A.R.T.  INFORMATION:  N/A", DetailsSmartHeading(false));
    EXPECT_EQ(L"T\r\n\r\nI\r\nS\r\nS.M.A.R.T.  INFORMATION:  N/A\r\n", DetailsListing(L"T", L"I", L"S", {}, false));
}

}  // namespace
