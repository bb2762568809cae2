// The scan of one drive apart from the drive: the record filled from the recorded sectors of a
// hard disk and an SSD, which drives are listed, their tile texts, the result byte of a drive.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/drive_scan.h"

namespace {

// Reads exactly one ATA sector from CORE_FIXTURES_DIR/drives/<set>/<page>. It returns false for a
// missing file or one shorter than kAtaSectorBytes, so a cut fixture fails the EXPECT in Scanned
// instead of passing unnoticed.
bool Sector(const char* set, const char* page, uint8_t (&out)[kAtaSectorBytes]) {
    std::string path = std::string(CORE_FIXTURES_DIR) + "/drives/" + set + "/" + page;
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    size_t got = std::fread(out, 1, kAtaSectorBytes, f);
    std::fclose(f);
    return got == kAtaSectorBytes;
}

// Fills a record in the scan's order. The IDENTIFY sector is swapped before CopyIdentityTexts so
// the texts come out in reading order. The data page is read before the threshold page, because
// thresholds are matched to entries already present. The one page buffer is reused, so
// ReadSmartData must take its entries before the threshold page overwrites it.
DriveScanRecord Scanned(const char* set) {
    DriveScanRecord r;
    uint8_t page[kAtaSectorBytes];
    EXPECT_TRUE(Sector(set, "identify.bin", r.identify)) << set;
    SwapIdentifyTexts(r);
    CopyIdentityTexts(r);
    EXPECT_TRUE(Sector(set, "smart.bin", page));
    ReadSmartData(r, page);
    EXPECT_TRUE(Sector(set, "thresholds.bin", page));
    ReadSmartThresholds(r, page);
    return r;
}

TEST(DriveScanRecord, HardDiskIdentityAndAttributesFromItsSectors) {
    DriveScanRecord r = Scanned("hdd");
    EXPECT_STREQ("QZLAB HD2000A-7K", r.modelText);
    EXPECT_STREQ("QZH4K7201931", r.serialText);
    // Compared with memcmp over the 8-byte field because firmware has no text copy; the blanks are
    // the field's padding.
    EXPECT_EQ(0, std::memcmp(r.identify + kIdentifyFirmwareOffset, "HA21    ", 8)) << "firmware in reading order";
    // Each entry keeps the identifier at byte 0, current at 3, worst at 4, raw from byte 5 and the
    // matched threshold at byte 12.
    ASSERT_EQ(12, r.attributeCount);
    const uint8_t ids[] = {1, 3, 4, 5, 7, 9, 10, 12, 194, 197, 198, 199};
    const uint8_t thresholds[] = {51, 21, 0, 140, 0, 0, 0, 0, 0, 0, 0, 0};
    for (int i = 0; i < 12; ++i) {
        EXPECT_EQ(ids[i], r.attributes[i][0]) << i;
        EXPECT_EQ(thresholds[i], r.attributes[i][12]) << "threshold of " << int(ids[i]);
    }
    // Power-on hours: current 85, worst 85, raw 11234 with the least significant byte first.
    EXPECT_EQ(85, r.attributes[5][3]);
    EXPECT_EQ(85, r.attributes[5][4]);
    // 11234 is 0x2BE2, so byte 5 holds 0xE2 and byte 6 holds 0x2B.
    EXPECT_EQ(11234 & 0xFF, r.attributes[5][5]);
    EXPECT_EQ(11234 >> 8, r.attributes[5][6]);
    EXPECT_EQ(0, r.selfTestStatus);
}

// Identifier 231 comes before 5 here, so the record keeps the page's order and does not sort.
TEST(DriveScanRecord, SsdKeepsTheDrivesAttributeOrder) {
    DriveScanRecord r = Scanned("ssd");
    EXPECT_STREQ("QZLAB SATA SSD 256G", r.modelText);
    EXPECT_STREQ("QZS0256B7731", r.serialText);
    ASSERT_EQ(7, r.attributeCount);
    const uint8_t ids[] = {9, 12, 173, 177, 231, 5, 194};
    const uint8_t thresholds[] = {0, 0, 0, 5, 10, 10, 0};
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(ids[i], r.attributes[i][0]) << i;
        EXPECT_EQ(thresholds[i], r.attributes[i][12]) << i;
    }
}

// Data entries are 12 bytes starting at byte 2, with the identifier first and current at +3. Entry
// 29 starts at 2 + 348 = 350, and byte 363 is the self-test status. The threshold page has the
// same layout with the threshold at +1. Identifier 194 takes its 7 from slot 0 and identifier 5
// takes its 36 from slot 3.
TEST(DriveScanRecord, EmptyEntriesAreSkippedAndThresholdsMatchByIdentifier) {
    uint8_t data[kAtaSectorBytes] = {};
    uint8_t limits[kAtaSectorBytes] = {};
    // Entries 0 and 29 used, the ones between empty; the thresholds in another order.
    data[2] = 5;
    data[2 + 3] = 100;
    data[2 + 12 * 29] = 194;
    data[363] = 0x41;
    limits[2] = 194;
    limits[3] = 7;
    limits[2 + 12 * 3] = 5;
    limits[3 + 12 * 3] = 36;
    limits[2 + 12 * 4] = 9;  // no such attribute: changes nothing
    limits[3 + 12 * 4] = 99;
    DriveScanRecord r;
    ReadSmartData(r, data);
    ReadSmartThresholds(r, limits);
    // Entries 1 to 28 have identifier 0 and are not counted, so entry 29 lands at index 1.
    ASSERT_EQ(2, r.attributeCount);
    EXPECT_EQ(5, r.attributes[0][0]);
    EXPECT_EQ(100, r.attributes[0][3]);
    EXPECT_EQ(36, r.attributes[0][12]);
    EXPECT_EQ(194, r.attributes[1][0]);
    EXPECT_EQ(7, r.attributes[1][12]);
    EXPECT_EQ(0x41, r.selfTestStatus);
}

// Identifiers i + 1 keep every entry non-zero. The last entry starts at 2 + 12 * 29 = 350, still
// inside the page.
TEST(DriveScanRecord, ThirtyEntriesFillTheRecord) {
    uint8_t data[kAtaSectorBytes] = {};
    for (int i = 0; i < kSmartEntryCount; ++i) data[2 + 12 * i] = static_cast<uint8_t>(i + 1);
    DriveScanRecord r;
    ReadSmartData(r, data);
    EXPECT_EQ(30, r.attributeCount);
    EXPECT_EQ(30, r.attributes[29][0]);
}

TEST(DriveScanRecord, DescriptorIdentityIsCutToItsFields) {
    DriveScanRecord r;
    std::memset(r.identify, 'x', sizeof(r.identify));
    // A 60-byte model is cut to the 40-byte field and a 30-byte serial to the 20-byte field.
    UseDescriptorIdentity(r, std::string(60, 'M'), std::string(30, 'S'));
    CopyIdentityTexts(r);
    EXPECT_EQ(std::string(40, 'M'), r.modelText);
    EXPECT_EQ(std::string(20, 'S'), r.serialText);
    // Leading and trailing blanks are dropped from the text. An empty serial overwrites the 'x'
    // bytes, so serialText comes out empty.
    UseDescriptorIdentity(r, "  Short Model ", "");
    CopyIdentityTexts(r);
    EXPECT_STREQ("Short Model", r.modelText);
    EXPECT_STREQ("", r.serialText) << "no serial text stays empty";
    EXPECT_EQ('x', r.identify[kIdentifyFirmwareOffset]) << "the firmware field is not touched";
}

TEST(DriveScanRecord, IdentityFieldsWithoutTerminatorOrWithHighBytes) {
    DriveScanRecord r;
    // No terminator in 40 bytes still yields exactly 40 characters, so the copy is bounded by the
    // field length.
    std::memset(r.identify + kIdentifyModelOffset, 'M', kIdentifyModelBytes);   // all 40 bytes, no zero
    std::memset(r.identify + kIdentifySerialOffset, 0xA0, kIdentifySerialBytes);  // nothing printable
    CopyIdentityTexts(r);
    EXPECT_EQ(std::string(40, 'M'), r.modelText);
    EXPECT_STREQ(" ", r.serialText);
}

// Every line gets CRLF, including the last and empty ones. A CRLF inside an item is kept once, and
// an empty list gives an empty text.
TEST(DriveScanRecord, DetailsTextEndsEveryLineWithCrLf) {
    EXPECT_EQ("", DetailsText({}));
    EXPECT_EQ("a\r\nb\r\n", DetailsText({"a", "b"}));
    EXPECT_EQ("a\r\nb\r\nc\r\n", DetailsText({"a\r\nb", "c"}));
    EXPECT_EQ("\r\n\r\n", DetailsText({"", ""}));
    EXPECT_EQ("x\ry\r\n", DetailsText({"x\ry"})) << "a lone CR stays";
}

// The listing limit of 2,000,000,000 bytes is inclusive. Two rows start at 5. KindAndSmart puts
// the first argument in the low four bits and the second in the high four: 0x11 and 0x13 give
// 0x31.
TEST(DriveListing, SizeLimitAndRows) {
    EXPECT_TRUE(IsListedDriveSize(2000000000ull));
    EXPECT_FALSE(IsListedDriveSize(1999999999ull));
    EXPECT_FALSE(IsListedDriveSize(0));
    EXPECT_FALSE(UsesTwoRows(4));
    EXPECT_TRUE(UsesTwoRows(5));
    EXPECT_TRUE(UsesTwoRows(8));
    EXPECT_EQ(0x25, KindAndSmart(5, 2));
    EXPECT_EQ(0x31, KindAndSmart(0x11, 0x13)) << "four bits each";
}

// A tile is "#n   <GB> GB", then the model, the serial and the letters in parentheses.
// 2000398934016 bytes show as 2000 GB, and the USB name's own newline splits its two lines.
TEST(DriveListing, TileTexts) {
    EXPECT_EQ(L"#1   2 GB\nQZLAB HD2000A-7K\nQZH4K7201931\n( )",
              DriveTileText(1, 2000000000ull, L"QZLAB HD2000A-7K", L"QZH4K7201931", L" "));
    EXPECT_EQ(L"#12   2000 GB\nM\nS\n( C:D:)", DriveTileText(12, 2000398934016ull, L"M", L"S", L" C:D:"));
    EXPECT_EQ(L"#3   16 GB\nGENERIC\nCruzer Blade\n( E:)", UsbTileText(3, 16008609792ull, L"GENERIC\nCruzer Blade", L" E:"));
}

// Rounding is half up on decimal gigabytes: 2,499,999,999 gives 2 and 2,500,000,000 gives 3.
// 3221225472 gives 3, and the largest uint64 gives 18446744074 without overflowing.
TEST(DriveListing, GigabytesRoundToWholeNumbers) {
    const struct {
        uint64_t bytes;
        const wchar_t* text;
    } cases[] = {{2000000000ull, L"2"},     {2499999999ull, L"2"},        {2500000000ull, L"3"},
                 {3221225472ull, L"3"},     {256060514304ull, L"256"},    {18446744073709551615ull, L"18446744074"},
                 {999999999999ull, L"1000"}};
    for (const auto& c : cases) EXPECT_EQ(std::wstring(c.text), GigabytesText(c.bytes)) << c.bytes;
}

// Drive n maps to byte n + 1 for 0 to 7 and to -1 otherwise, including negatives. No index reaches
// kDriveResultBlockBytes.
TEST(DriveResultBlock, OnlyDrivesZeroToSevenHaveAByte) {
    EXPECT_EQ(1, DriveResultByteIndex(0));
    EXPECT_EQ(8, DriveResultByteIndex(7));
    for (int n : {8, 9, 15, 23, 255, -1}) EXPECT_EQ(-1, DriveResultByteIndex(n)) << n;
    for (int n = 0; n < 24; ++n) EXPECT_LT(DriveResultByteIndex(n), static_cast<int>(kDriveResultBlockBytes)) << n;
}

}  // namespace
