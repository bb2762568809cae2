// The memory tester's memory information: module lists from SMBIOS tables built here (each right
// before an unreadable page), the maker lookup and the paging-file texts.
#include <gtest/gtest.h>

#include "core/meminfo_decode.h"
#include "testkit/smbios_fixture.h"

namespace {

using namespace smbios_fixture;

// Field values for one type 17 structure, defaulting to a populated DDR4 DIMM. A size of 0 is an
// empty slot, listed as "None". A smaller length drops the fields past it.
struct Module {
    uint16_t size = 0;
    uint32_t extended = 0;
    uint8_t form = 9;     // DIMM
    uint8_t type = 26;    // DDR4
    uint16_t speed = 2400;
    std::string device = "DIMM 0";
    std::string bank = "BANK 0";
    std::string maker = "80CE";
    std::string serial = "1234ABCD";
    std::string part = "M378A1K43CB2";
    size_t length = 0x22;  // formatted area (SMBIOS 2.7 layout)
};

// A type 17 structure: strings 1 device locator, 2 bank locator, 3 manufacturer, 4 serial,
// 5 part number.
Bytes MemoryDevice17(const Module& m) {
    // Offsets below are counted from the structure's start, so offset - 4 indexes the formatted
    // bytes after the 4-byte header.
    Bytes fields(0x22 - 4, 0);
    // Writes value least significant byte first over the given number of bytes.
    auto put = [&](size_t offset, uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i) fields[offset - 4 + i] = static_cast<uint8_t>(value >> (8 * i));
    };
    put(12, m.size, 2);
    put(14, m.form, 1);
    // String numbers 1 and 2 name the device and bank locators, matching the order the strings are
    // passed to Structure.
    put(16, 1, 1);
    put(17, 2, 1);
    put(18, m.type, 1);
    put(21, m.speed, 2);
    // Manufacturer, serial and part number refer to strings 3, 4 and 5.
    put(23, 3, 1);
    put(24, 4, 1);
    put(26, 5, 1);
    put(0x1C, m.extended, 4);
    // Truncation removes the later fields. Length 0x1B drops the extended size at 0x1C. Length
    // 0x15 keeps offsets up to 20, so the speed at 21 and the maker, serial and part numbers are
    // gone; this shows as "DDR4-0" and blanks.
    fields.resize(m.length - 4);
    return Structure(17, fields, {m.device, m.bank, m.maker, m.serial, m.part});
}

// The error-correction code is the third formatted byte, offset 6 of the structure.
Bytes MemoryArray16(uint8_t errorCorrection) { return Structure(16, {3, 3, errorCorrection, 0, 0, 0, 0}); }

// Returns the listing text and stores the total in megabytes through total.
std::string List(const Bytes& raw, uint32_t* total) {
    GuardedBytes bytes(raw);
    std::string text;
    *total = ListMemoryModules(bytes.data(), bytes.size(), text);
    return text;
}

// The leading type 0 structure is skipped. The empty slot prints "None" and adds nothing. 0x8200
// has bit 15 set, so 0x200 is read as 512 KB, shown but left out of the megabyte total. The maker
// 80CE gets a name in brackets, while "Kingston" is printed as given.
TEST(MemoryModules, TwoModulesAndAnEmptySlot) {
    Module a;
    a.size = 0x2000;  // 8192 MB
    Module empty;
    empty.device = "DIMM 1";
    empty.bank = "BANK 1";
    Module kb;
    kb.size = 0x8200;  // 512 KB: shown, not added
    kb.device = "DIMM 2";
    kb.bank = "BANK 2";
    kb.maker = "Kingston";
    kb.type = 24;   // DDR3
    kb.form = 13;   // SODIMM
    kb.speed = 1600;
    uint32_t total = 0;
    std::string text = List(Raw(Join({Structure(0, {1}, {"BIOS"}), MemoryArray16(3), MemoryDevice17(a),
                                      MemoryDevice17(empty), MemoryDevice17(kb)})),
                            &total);
    EXPECT_EQ(8192u, total);
    EXPECT_EQ("No ECC\r\n"
              "\r\nBANK 0  DIMM 0 :\r\n  DDR4-2400 DIMM [8192 MB]\r\n"
              "  Manufacturer:80CE[Samsung Electronics]\r\n  SerialNO.:1234ABCD  PartNO.:M378A1K43CB2\r\n"
              "\r\nBANK 1  DIMM 1 : None\r\n"
              "\r\nBANK 2  DIMM 2 :\r\n  DDR3-1600 SODIMM [512 KB]\r\n"
              "  Manufacturer:Kingston\r\n  SerialNO.:1234ABCD  PartNO.:M378A1K43CB2\r\n",
              text);
}

TEST(MemoryModules, SizeFields) {
    struct Case {
        const char* what;
        uint16_t size;
        uint32_t extended;
        size_t length;
        const char* shown;
        uint32_t total;
    };
    // 0x7FFF defers to the extended field. Bit 31 of the extended field is ignored, so 0x80004000
    // reads as 0x4000 = 16384 MB. 0xFFFF is unknown.
    const Case cases[] = {
        {"size in MB", 0x2000, 0, 0x22, "[8192 MB]", 8192},
        {"size in KB", 0x8200, 0, 0x22, "[512 KB]", 0},
        {"extended size", 0x7FFF, 65536, 0x22, "[65536 MB]", 65536},
        {"extended size, bit 31 reserved", 0x7FFF, 0x80004000, 0x22, "[16384 MB]", 16384},
        {"unknown size", 0xFFFF, 0, 0x22, "[Unknown]", 0},
        // SMBIOS 2.3: no extended size field in the structure.
        {"0x7FFF without the extended field", 0x7FFF, 123, 0x1B, "[Unknown]", 0},
    };
    for (const Case& c : cases) {
        Module m;
        m.size = c.size;
        m.extended = c.extended;
        m.length = c.length;
        // Starting at 99 shows that cases expecting 0 really had the total written.
        uint32_t total = 99;
        std::string text = List(Raw(MemoryDevice17(m)), &total);
        EXPECT_NE(std::string::npos, text.find(c.shown)) << c.what << "\n" << text;
        EXPECT_EQ(c.total, total) << c.what;
    }
}

TEST(MemoryModules, CutAndMalformedTables) {
    Module m;
    m.size = 0x1000;
    Bytes device = MemoryDevice17(m);
    struct Case {
        const char* what;
        Bytes raw;
        const char* text;
        uint32_t total;
    };
    Bytes shortDevice = Structure(17, Bytes(8, 0));  // length 12: no size field
    Bytes oldDevice = device;                        // SMBIOS 2.1: 0x15 bytes, no speed, maker or serial
    Module old = m;
    old.length = 0x15;
    // With no type 16 structure the error-correction line is a single blank, so " \r\n" is the
    // whole output when no module is listed.
    const Case cases[] = {
        {"no raw table", Bytes{}, " \r\n", 0},
        {"header only", Raw(Bytes{}), " \r\n", 0},
        {"table without memory", Raw(Structure(0, {1}, {"BIOS"})), " \r\n", 0},
        {"device too short for its size", Raw(shortDevice), " \r\n", 0},
        {"SMBIOS 2.1 device", Raw(MemoryDevice17(old)),
         " \r\n\r\nBANK 0  DIMM 0 :\r\n  DDR4-0 DIMM [4096 MB]\r\n  Manufacturer: \r\n  SerialNO.:   PartNO.: \r\n", 4096},
        // The table's length says more than there is: the walk stops at the bytes present.
        {"length beyond the bytes", [&] {
             Bytes raw = Raw(device);
             // Bytes 4 and 5 of the Raw output are both set to 0xFF, so the length reads 0xFFFF
             // whatever the byte order.
             raw[4] = 0xFF;
             raw[5] = 0xFF;
             return raw;
         }(),
         nullptr, 4096},
        // The formatted area runs past the table's end: no structure.
        {"formatted area cut", Raw(Bytes(device.begin(), device.begin() + 20)), " \r\n", 0},
        // The strings are cut: the fields whose strings are missing give a blank.
        {"strings cut", Raw(Bytes(device.begin(), device.begin() + 0x22 + 9)), nullptr, 4096},
        {"unknown codes", [&] {
             // Type 31 and form factor 0 have no names and print as blanks, and array code 8 gives
             // a blank error-correction line.
             Module u = m;
             u.type = 31;
             u.form = 0;
             return Raw(Join({MemoryArray16(8), MemoryDevice17(u)}));
         }(),
         " \r\n\r\nBANK 0  DIMM 0 :\r\n   -2400   [4096 MB]\r\n  Manufacturer:80CE[Samsung Electronics]\r\n"
         "  SerialNO.:1234ABCD  PartNO.:M378A1K43CB2\r\n",
         4096},
    };
    // A null text means only the total is checked for that case.
    for (const Case& c : cases) {
        uint32_t total = 99;
        std::string text = List(c.raw, &total);
        if (c.text) {
            EXPECT_EQ(c.text, text) << c.what;
        }
        EXPECT_EQ(c.total, total) << c.what;
    }
    // Strings cut after the device locator: bank locator and the rest are blank.
    uint32_t total = 0;
    // "DIMM 0" and its NUL fill exactly 7 bytes, so only the first string is complete. The bank
    // locator prints blank, which gives the line starting "   DIMM 0".
    std::string cut = List(Raw(Bytes(device.begin(), device.begin() + 0x22 + 7)), &total);
    EXPECT_EQ(" \r\n\r\n   DIMM 0 :\r\n  DDR4-2400 DIMM [4096 MB]\r\n  Manufacturer: \r\n  SerialNO.:   PartNO.: \r\n",
              cut);
}

TEST(MemoryModules, LastArrayGivesTheErrorCorrection) {
    uint32_t total = 0;
    // Code 3 from the first array is replaced by code 6 from the later one.
    EXPECT_EQ("Multi-bit ECC\r\n", List(Raw(Join({MemoryArray16(3), MemoryArray16(6)})), &total));
    EXPECT_EQ("CRC\r\n", List(Raw(MemoryArray16(7)), &total));
    // A type 16 structure too short for byte 6.
    EXPECT_EQ(" \r\n", List(Raw(Structure(16, {3, 3})), &total));
}

TEST(MemoryModules, NameTables) {
    // Codes outside each table give " ", and code 23 of the type table is "Reserved".
    EXPECT_STREQ("Other", MemoryErrorCorrectionName(1));
    EXPECT_STREQ(" ", MemoryErrorCorrectionName(0));
    EXPECT_STREQ(" ", MemoryErrorCorrectionName(8));
    EXPECT_STREQ("DDR2 FB-DIMM", MemoryTypeName(20));
    EXPECT_STREQ("Reserved", MemoryTypeName(23));
    EXPECT_STREQ("DDR3", MemoryTypeName(24));
    EXPECT_STREQ("LPDDR4", MemoryTypeName(30));
    EXPECT_STREQ(" ", MemoryTypeName(31));
    EXPECT_STREQ("FB-DIMM", MemoryFormFactorName(15));
    EXPECT_STREQ(" ", MemoryFormFactorName(16));
}

// Lookup accepts a "0x" or "0X" prefix and both byte orders ("CE00" and "80CE"). It is
// case-sensitive and needs more than two characters after any prefix.
TEST(MemoryModules, JedecMakers) {
    struct Case {
        const char* text;
        const char* maker;
    };
    const Case cases[] = {
        {"80CE", "Samsung Electronics"},
        {"0x80AD", "Hynix Semiconductor"},
        {"0X80AD", "Hynix Semiconductor"},
        {"CE00", "Samsung Electronics"},
        {"2C00", "Micron Technology"},
        {"802C", "Micron Technology"},
        {"Kingston", " "},
        {"0x80", "AMD"},        // the first code that holds "80", in table order ("8001")
        {"80", " "},            // two characters or fewer
        {"0x8", " "},           // one character after the prefix
        {"0C", " "},            // two characters or fewer
        {"", " "},
        {"80ce", " "},          // codes are upper case
        {"014F", "Transcend Information"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.maker, LookupJedecVendor(c.text)) << c.text;
}

// The bytes of a literal with its inner NULs (but not the one the compiler adds).
template <size_t N>
std::string S(const char (&text)[N]) {
    // N - 1 leaves out only the final terminator, so embedded NULs stay in the string.
    return std::string(text, N - 1);
}

TEST(PagingFiles, MaximumSizes) {
    struct Case {
        const char* what;
        std::string value;
        int32_t expected;
    };
    // Entries are NUL-separated and the walk stops at an empty string. A "?:" system-managed entry
    // first gives 0, while a later one leaves the earlier maximum. Text without a final NUL is
    // still read up to the buffer's end, and large sums clamp at INT32_MAX.
    const Case cases[] = {
        {"two files (multi-string)", S("C:\\pagefile.sys 1024 2048\0D:\\pagefile.sys 512\0\0"), 2610},
        {"one file (REG_SZ)", S("C:\\pagefile.sys 27 77\0"), 77},
        {"system managed first", S("?:\\pagefile.sys\0C:\\pagefile.sys 10 20\0\0"), 0},
        {"system managed later", S("C:\\pagefile.sys 10 20\0?:\\pagefile.sys\0\0"), 20},
        {"no sizes", S("C:\\pagefile.sys\0\0"), 0},
        {"no terminator at the end", S("C:\\pagefile.sys 1024 2048"), 2048},
        {"text cut in its number", S("C:\\pagefile.sys 1024 20"), 20},
        {"empty", std::string(), 0},
        {"empty text first", S("\0C:\\pagefile.sys 1 2\0"), 0},
        {"a sign as atoi reads it", S("C:\\p -5\0"), 45},
        {"huge numbers saturate", S("C:\\p 1 99999999999\0D:\\p 1 99999999999\0"), 2147483647},
    };
    for (const Case& c : cases) {
        // The value is passed without an added terminator, so the unterminated cases end exactly
        // at the buffer's last byte.
        GuardedBytes bytes(Bytes(c.value.begin(), c.value.end()));
        EXPECT_EQ(c.expected, PagingFilesMaxMB(reinterpret_cast<const char*>(bytes.data()), bytes.size())) << c.what;
    }
    // A null buffer gives 0 even with a non-zero length.
    EXPECT_EQ(0, PagingFilesMaxMB(nullptr, 10));
}

}  // namespace
