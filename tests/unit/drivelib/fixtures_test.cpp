// The recorded drive sectors (tests/fixtures/drives, written by make_fixtures.py) are what an ATA
// drive sends: checksums hold, the swapped identify strings read back as the intended texts, and
// the fields that tell a hard disk from an SSD say what each set is meant to be.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "drive_test_util.h"

namespace {

using drivetest::Bytes;

// Reads one recorded page of a set; a missing or wrong-sized file is reported, and resizing to 512
// keeps the fixed offsets that callers index in bounds either way.
Bytes Page(const wchar_t* set, const wchar_t* name) {
    Bytes bytes;
    EXPECT_TRUE(drivetest::ReadBytes(drivetest::FixtureSet(set) + L"\\" + name, &bytes)) << "missing";
    EXPECT_EQ(512u, bytes.size());
    bytes.resize(512);
    return bytes;
}

// Little-endian: the word's low byte comes first, so bytes 0x34 then 0x12 give 0x1234.
unsigned Word(const Bytes& s, int word) { return s[2 * word] | (s[2 * word + 1] << 8); }

// Sum of all bytes modulo 256; the checksum byte of an ATA sector makes all 512 bytes sum to 0.
unsigned ByteSum(const Bytes& s) {
    unsigned sum = 0;
    for (BYTE b : s) sum += b;
    return sum & 0xFF;
}

// An identify string: the two bytes of each word swapped back into reading order, blanks (and the
// zero bytes of an empty field) trimmed.
std::string AtaString(const Bytes& s, int firstWord, int words) {
    std::string text;
    for (int w = firstWord; w < firstWord + words; ++w) {
        // The high byte comes first: a word stored as 'Z','Q' reads "QZ".
        text += static_cast<char>(s[2 * w + 1]);
        text += static_cast<char>(s[2 * w]);
    }
    // The two-character std::string is needed because a plain " \0" literal would end at the zero
    // byte and trim only blanks; an all-zero field yields npos and so the empty string.
    size_t last = text.find_last_not_of(std::string(" \0", 2));
    return last == std::string::npos ? std::string() : text.substr(0, last + 1);
}

// Scans bits 14 down to 1 only, so 0x0100 gives 8, and a word with none of those bits set, such as
// 0 or 0x8001, gives 0.
int HighestMajorVersionBit(unsigned word80) {
    for (int bit = 14; bit >= 1; --bit)
        if (word80 & (1u << bit)) return bit;
    return 0;
}

struct DriveSet {
    const wchar_t* name;
    const char* model;
    const char* serial;
    const char* firmware;
    unsigned long long sectors;
    unsigned rotation;     // word 217: 1 non-rotating, else rpm
    int majorVersionBit;   // of word 80
    std::vector<int> attributes;
};

// gtest prints parameters through this; each wide character is narrowed by value, which leaves the
// ASCII set names unchanged.
void PrintTo(const DriveSet& d, std::ostream* os) {
    std::wstring n = d.name;
    *os << std::string(n.begin(), n.end());
}

class DriveFixture : public ::testing::TestWithParam<DriveSet> {};

TEST_P(DriveFixture, IdentifySectorIsWellFormed) {
    const DriveSet& d = GetParam();
    Bytes s = Page(d.name, L"identify.bin");
    EXPECT_EQ(0xA5, s[510]) << "integrity signature";
    EXPECT_EQ(0u, ByteSum(s)) << "integrity checksum";
    EXPECT_EQ(d.model, AtaString(s, 27, 20));
    EXPECT_EQ(d.serial, AtaString(s, 10, 10));
    EXPECT_EQ(d.firmware, AtaString(s, 23, 4));
    EXPECT_EQ(0u, Word(s, 0) & 0x8080) << "an ATA device, not removable";
    EXPECT_EQ(1u, Word(s, 82) & 1) << "S.M.A.R.T. supported";
    EXPECT_EQ(1u, Word(s, 85) & 1) << "S.M.A.R.T. enabled";
    EXPECT_EQ(0x4000u, Word(s, 83) & 0xC000) << "word 83 valid";
    EXPECT_EQ(0x4000u, Word(s, 84) & 0xC000) << "word 84 valid";
    EXPECT_EQ(0x0400u, Word(s, 83) & 0x0400) << "48-bit addresses";
    unsigned long long sectors = 0;
    // Words 100–103 hold the 48-bit count low word first, so the loop starts at 103 and shifts
    // left: 3907029168 is the words 0x88B0, 0xE8E0, 0, 0.
    for (int w = 103; w >= 100; --w) sectors = (sectors << 16) | Word(s, w);
    EXPECT_EQ(d.sectors, sectors);
    unsigned long long lba28 = Word(s, 60) | (static_cast<unsigned long long>(Word(s, 61)) << 16);
    // Words 60–61 saturate at 0x0FFFFFFF; both sizes used here (3907029168 and 500118192) exceed
    // it, so every set expects the cap.
    EXPECT_EQ(d.sectors < 0x0FFFFFFF ? d.sectors : 0x0FFFFFFF, lba28);
    EXPECT_EQ(0x4000u, Word(s, 106) & 0xC000) << "sector sizes valid";
    EXPECT_EQ(d.rotation, Word(s, 217));
    EXPECT_EQ(d.majorVersionBit, HighestMajorVersionBit(Word(s, 80)));
}

TEST_P(DriveFixture, SmartPagesAreWellFormedAndAgree) {
    const DriveSet& d = GetParam();
    Bytes data = Page(d.name, L"smart.bin");
    Bytes thresholds = Page(d.name, L"thresholds.bin");
    EXPECT_EQ(0u, ByteSum(data)) << "data checksum";
    EXPECT_EQ(0u, ByteSum(thresholds)) << "thresholds checksum";
    std::vector<int> ids, thresholdIds;
    // Thirty 12-byte entries follow a 2-byte header and end at offset 362; byte 0 of each entry is
    // the attribute ID, byte 3 of a data entry is its current value, and byte 1 of a threshold
    // entry is its limit.
    for (int i = 0; i < 30; ++i) {
        const BYTE* entry = &data[2 + 12 * i];
        const BYTE* limit = &thresholds[2 + 12 * i];
        if (entry[0] == 0) {
            EXPECT_EQ(Bytes(12, 0), Bytes(entry, entry + 12)) << "unused entry " << i;
        } else {
            ids.push_back(entry[0]);
            EXPECT_GE(entry[3], 1) << "attribute " << int(entry[0]) << " current value";
            EXPECT_GE(entry[3], limit[1]) << "attribute " << int(entry[0]) << " is above its threshold";
        }
        if (limit[0] != 0) thresholdIds.push_back(limit[0]);
        EXPECT_EQ(Bytes(10, 0), Bytes(limit + 2, limit + 12)) << "threshold entry " << i << " reserved";
    }
    // Order matters: the ssd list runs 231, 5, 194 because that is the order in which the entries
    // sit in its page.
    EXPECT_EQ(d.attributes, ids);
    EXPECT_EQ(ids, thresholdIds) << "same attributes in the same order";
    EXPECT_EQ(0, data[363] >> 4) << "last self-test completed without error";
}

INSTANTIATE_TEST_SUITE_P(
    Sets, DriveFixture,
    ::testing::Values(DriveSet{L"hdd", "QZLAB HD2000A-7K", "QZH4K7201931", "HA21", 3907029168ull, 7200, 8,
                               {1, 3, 4, 5, 7, 9, 10, 12, 194, 197, 198, 199}},
                      DriveSet{L"ssd", "QZLAB SATA SSD 256G", "QZS0256B7731", "S1.0.3", 500118192ull, 1, 9,
                               {9, 12, 173, 177, 231, 5, 194}},
                      DriveSet{L"hdd_noserial", "QZLAB HD2000A-7K", "", "HA21", 3907029168ull, 7200, 8,
                               {1, 3, 4, 5, 7, 9, 10, 12, 194, 197, 198, 199}},
                      DriveSet{L"hdd_nomodel", "", "QZH4K7201931", "HA21", 3907029168ull, 7200, 8,
                               {1, 3, 4, 5, 7, 9, 10, 12, 194, 197, 198, 199}}),
    [](const ::testing::TestParamInfo<DriveSet>& info) {
        // Test names end in the set name, e.g.
        // Sets/DriveFixture.IdentifySectorIsWellFormed/hdd_noserial.
        std::wstring n = info.param.name;
        return std::string(n.begin(), n.end());
    });

// The empty identity fields hold zero bytes only, not blanks.
TEST(DriveFixtures, EmptyIdentityFieldsAreZeroBytes) {
    const Bytes noSerial = Page(L"hdd_noserial", L"identify.bin");
    const Bytes noModel = Page(L"hdd_nomodel", L"identify.bin");
    // Bytes 20–39 are words 10–19, the serial, and bytes 54–93 are words 27–46, the model: the
    // same spans AtaString reads above.
    EXPECT_EQ(Bytes(20, 0), Bytes(noSerial.begin() + 20, noSerial.begin() + 40));
    EXPECT_EQ(Bytes(40, 0), Bytes(noModel.begin() + 54, noModel.begin() + 94));
}

// A drive that answers IDENTIFY (the recorded hard disk's) but no S.M.A.R.T. command.
TEST(DriveFixtures, DriveWithoutSmartHasOnlyItsIdentifySector) {
    // The two identify sectors must match byte for byte; only the SMART pages are absent.
    EXPECT_EQ(Page(L"hdd", L"identify.bin"), Page(L"hdd_nosmart", L"identify.bin"));
    for (const wchar_t* page : {L"smart.bin", L"thresholds.bin"})
        EXPECT_FALSE(drivetest::FileExists(drivetest::FixtureSet(L"hdd_nosmart") + L"\\" + page));
}

TEST(DriveFixtures, UsbStickHasNoSectors) {
    // No page of any kind exists for this set.
    for (const wchar_t* page : {L"identify.bin", L"smart.bin", L"thresholds.bin"})
        EXPECT_FALSE(drivetest::FileExists(drivetest::FixtureSet(L"usbstick") + L"\\" + page)) << "a drive that answers nothing";
}

}  // namespace
