// Decoding of SMBIOS tables built here; every table lies right before an unreadable page.
#include <gtest/gtest.h>

#include "testkit/smbios_fixture.h"
#include "core/smbios_decode.h"

namespace {

using namespace smbios_fixture;

// Type 1: manufacturer at 4, product at 5, version at 6, serial number at 7.
Bytes System(uint8_t maker, uint8_t product, uint8_t serial, const std::vector<std::string>& strings) {
    // System writes 0 at offset 6, so the version field of every structure it builds is string
    // number 0, which means no string.
    return Structure(1, {maker, product, 0, serial}, strings);
}

// Each case builds a table with one structure and reads the string number stored at `offset`. A
// number of 0, a number past the string set, a field past the formatted length, or a set that the
// table's end cuts off all give "Null String". A string cut by the table's end keeps the bytes
// that are present.
TEST(SmbiosDecode, StringLookupByNumber) {
    struct Case {
        const char* what;
        Bytes table;
        size_t offset;
        const char* expected;
    };
    // The raw tables read as type, formatted length, two handle bytes, then the fields. In {1, 5,
    // 0, 0, 1, 'M', 'a', 'k'}, offset 4 holds string number 1, and "Mak" runs to the end with no
    // NUL.
    const Case cases[] = {
        {"number 0", Structure(1, {0, 1}, {"A"}), 4, "Null String"},
        {"first string", Structure(1, {1, 2}, {"Maker", "Model"}), 4, "Maker"},
        {"second string", Structure(1, {1, 2}, {"Maker", "Model"}), 5, "Model"},
        {"number beyond the set", Structure(1, {3, 2}, {"Maker", "Model"}), 4, "Null String"},
        {"number 255 beyond the set", Structure(1, {255}, {"Maker"}), 4, "Null String"},
        {"structure without strings", Structure(1, {1, 2}), 5, "Null String"},
        {"field beyond the formatted area", Structure(1, {1}, {"Maker"}), 5, "Null String"},
        // The table ends inside the last string: the text up to the end, nothing beyond it.
        {"string cut by the table's end", Bytes{1, 5, 0, 0, 1, 'M', 'a', 'k'}, 4, "Mak"},
        {"number beyond a set cut by the table's end", Bytes{1, 6, 0, 0, 1, 2, 'M', 'a', 'k'}, 5, "Null String"},
        {"second string cut after its NUL", Bytes{1, 6, 0, 0, 1, 2, 'M', 0}, 5, "Null String"},
        {"table ends right after the formatted area", Bytes{1, 5, 0, 0, 1}, 4, "Null String"},
    };
    for (const Case& c : cases) {
        GuardedBytes bytes(c.table);
        std::vector<SmbiosStructure> list = WalkSmbiosTable(bytes.data(), bytes.size());
        // Even the cut tables must yield their one structure, so the walker keeps a structure
        // whose string set has no end.
        ASSERT_EQ(1u, list.size()) << c.what;
        EXPECT_EQ(c.expected, SmbiosString(list[0], c.offset)) << c.what;
    }
}

TEST(SmbiosDecode, SystemAndBoardIdentity) {
    // Type-2 fields {1, 2, 3, 4} cover offsets 4 to 7. The board serial comes from offset 7
    // ("BSN-7") and the product from offset 5, so "v1" at offset 6 is skipped.
    Bytes table = Join({Structure(0, {1, 2}, {"BiosMaker", "1.02"}),
                        System(1, 2, 0, {"Maker", "Model X"}),
                        Structure(2, {1, 2, 3, 4}, {"Board Maker", "Board", "v1", "BSN-7"}),
                        System(2, 2, 2, {"Other", "Second"})});
    GuardedBytes bytes(table);
    // The outputs start non-empty, so each check shows they were written and not just left empty.
    std::string serial = "s", product = "p", maker = "m";
    ASSERT_TRUE(GetSmbiosSystemStrings(bytes.data(), bytes.size(), serial, product, maker));
    EXPECT_EQ("Null String", serial);  // serial number field 0
    EXPECT_EQ("Model X", product);
    EXPECT_EQ("Maker", maker);  // the first type-1 structure counts
    ASSERT_TRUE(GetSmbiosBoardStrings(bytes.data(), bytes.size(), serial, product, maker));
    EXPECT_EQ("BSN-7", serial);
    EXPECT_EQ("Board", product);
    EXPECT_EQ("Board Maker", maker);

    // No such structure: the outputs stay as they were.
    GuardedBytes biosOnly(Structure(0, {1, 2}, {"BiosMaker", "1.02"}));
    // Reset, because the board call overwrote serial with "BSN-7". Only "s" can show that a failed
    // call left it alone.
    serial = "s";
    EXPECT_FALSE(GetSmbiosBoardStrings(biosOnly.data(), biosOnly.size(), serial, product, maker));
    EXPECT_FALSE(GetSmbiosSystemStrings(biosOnly.data(), biosOnly.size(), serial, product, maker));
    EXPECT_EQ("s", serial);
}

// The vendor is read from offset 4 and the version from offset 5. The last type-0 structure has
// fields {2, 1}, giving vendor "Second" and version "2.0", so the field values pick the strings,
// not their order. With no BIOS structure the result is empty text, not "Null String".
TEST(SmbiosDecode, BiosFromTheLastBiosStructure) {
    struct Case {
        const char* what;
        Bytes table;
        const char* vendor;
        const char* version;
    };
    const Case cases[] = {
        {"two BIOS structures", Join({Structure(0, {1, 2}, {"First", "1.0"}), Structure(1, {1}, {"PC"}),
                                      Structure(0, {2, 1}, {"2.0", "Second"})}),
         "Second", "2.0"},
        {"vendor number 0", Structure(0, {0, 1}, {"1.0"}), "Null String", "1.0"},
        {"BIOS structure without strings", Structure(0, {1, 2}), "Null String", "Null String"},
        {"no BIOS structure", Structure(1, {1}, {"PC"}), "", ""},
        {"empty table", Bytes{}, "", ""},
    };
    for (const Case& c : cases) {
        GuardedBytes bytes(c.table);
        SmbiosBiosStrings bios = DecodeSmbiosBios(bytes.data(), bytes.size());
        EXPECT_EQ(c.vendor, bios.vendor) << c.what;
        EXPECT_EQ(c.version, bios.version) << c.what;
    }
}

TEST(SmbiosDecode, MemoryDevices) {
    struct Case {
        const char* what;
        Bytes table;
        uint32_t total, devices, populated;
    };
    // In the first case, 8192 + 8192 = 16384. The two size-0 sockets count as devices but not as
    // populated, and 0xFFFF is not counted at all. With 0x7FFF the extended value is used: 65536 +
    // 16384 = 81920. With bit 31 set, 0x80000000 | 32768 still gives 32768. A length of 0x1C keeps
    // the 0x7FFF itself, 32767, and a length of 0x0D counts nothing.
    const Case cases[] = {
        {"two modules, two empty sockets, one unknown",
         Join({MemoryDevice(8192), MemoryDevice(8192), MemoryDevice(0), MemoryDevice(0), MemoryDevice(0xFFFF)}), 16384,
         4, 2},
        {"size in kilobytes is not counted", MemoryDevice(0x8000 | 512), 0, 0, 0},
        {"0x7FFF takes the extended size", Join({MemoryDevice(0x7FFF, 65536), MemoryDevice(16384)}), 81920, 2, 2},
        {"extended size bit 31 is reserved", MemoryDevice(0x7FFF, 0x80000000u | 32768), 32768, 1, 1},
        {"0x7FFF without room for the extended size", MemoryDevice(0x7FFF, 65536, 0x1C), 32767, 1, 1},
        {"structure too short for the size", MemoryDevice(4096, 0, 0x0D), 0, 0, 0},
        {"other structures only", Join({Structure(0, {1, 2}), Structure(16, {0, 0, 0})}), 0, 0, 0},
    };
    for (const Case& c : cases) {
        GuardedBytes bytes(c.table);
        SmbiosMemorySizes m = DecodeSmbiosMemory(bytes.data(), bytes.size());
        EXPECT_EQ(c.total, m.totalMB) << c.what;
        EXPECT_EQ(c.devices, m.deviceCount) << c.what;
        EXPECT_EQ(c.populated, m.populatedCount) << c.what;
    }
}

// The walk stops at the first broken structure and drops it and everything after it. A structure
// whose string set lacks its final terminator still counts, as the last case shows.
TEST(SmbiosDecode, WalkEndsAtBrokenStructures) {
    Bytes bios = Structure(0, {1, 2}, {"BiosMaker", "1.02"});
    Bytes board = Structure(2, {1, 2, 0, 0}, {"Board Maker", "Board"});
    struct Case {
        const char* what;
        Bytes table;
        std::vector<uint8_t> types;
    };
    const Case cases[] = {
        {"whole table", Join({bios, board, MemoryDevice(4096)}), {0, 2, 17}},
        {"formatted length below 4", Join({bios, Bytes{5, 3, 0, 0, 0}, board}), {0}},
        {"formatted length 0", Join({bios, Bytes{5, 0, 0, 0, 0, 0}, board}), {0}},
        {"formatted area past the end", Join({bios, Bytes{2, 40, 0, 0, 1, 0, 0, 0}}), {0}},
        {"header cut by the end", Join({bios, Bytes{2, 8, 0}}), {0}},
        {"string set without its end", Join({bios, Bytes{2, 5, 0, 0, 1, 'A', 0, 'B'}}), {0, 2}},
    };
    for (const Case& c : cases) {
        GuardedBytes bytes(c.table);
        std::vector<SmbiosStructure> list = WalkSmbiosTable(bytes.data(), bytes.size());
        std::vector<uint8_t> types;
        for (const SmbiosStructure& s : list) {
            types.push_back(s.type);
            // These bounds hold for every structure returned: at least the 4-byte header, a
            // formatted length within the structure's size, and no byte past the table.
            EXPECT_GE(s.length, 4u) << c.what;
            EXPECT_LE(s.length, s.size) << c.what;
            EXPECT_LE(s.data + s.size, bytes.data() + bytes.size()) << c.what;
        }
        EXPECT_EQ(c.types, types) << c.what;
        // The results are ignored here. These readers run over each broken table so that any read
        // past its end hits the unreadable page.
        std::string serial, product, maker;
        DecodeSmbiosBios(bytes.data(), bytes.size());
        DecodeSmbiosMemory(bytes.data(), bytes.size());
        GetSmbiosBoardStrings(bytes.data(), bytes.size(), serial, product, maker);
    }
}

TEST(SmbiosDecode, EveryCutOfATableIsReadInsideIt) {
    // Every reader over every prefix of a table: a read past the cut hits the unreadable page.
    Bytes table = Join({Structure(0, {1, 2}, {"BiosMaker", "1.02"}), System(1, 2, 3, {"Maker", "Model", "SN"}),
                        Structure(2, {1, 2, 0, 3}, {"Board Maker", "Board", "BSN"}),
                        MemoryDevice(0x7FFF, 65536), MemoryDevice(8192), Structure(127, {})});
    // n runs from 0 to the full size inclusive, so both the empty table and the whole table are
    // read.
    for (size_t n = 0; n <= table.size(); ++n) {
        GuardedBytes bytes(Bytes(table.begin(), table.begin() + static_cast<std::ptrdiff_t>(n)));
        std::string serial, product, maker;
        GetSmbiosSystemStrings(bytes.data(), bytes.size(), serial, product, maker);
        GetSmbiosBoardStrings(bytes.data(), bytes.size(), serial, product, maker);
        SmbiosBiosStrings bios = DecodeSmbiosBios(bytes.data(), bytes.size());
        SmbiosMemorySizes memory = DecodeSmbiosMemory(bytes.data(), bytes.size());
        // Only the whole table has known answers. maker and serial come from the board call, which
        // ran after the system call and overwrote its values. "BSN" is string 3 at offset 7. The
        // memory total is the 0x7FFF device's extended 65536 plus 8192.
        if (n == table.size()) {
            EXPECT_EQ("BiosMaker", bios.vendor);
            EXPECT_EQ("Board Maker", maker);
            EXPECT_EQ("BSN", serial);
            EXPECT_EQ(65536u + 8192u, memory.totalMB);
        }
    }
}

// The located table always starts 8 bytes into the raw block. The size is the header's length at
// byte 4, cut to the bytes that follow: 255 gives table.size(), and 4 gives 4.
TEST(SmbiosDecode, RawHeaderLengthIsCutToTheBytesThere) {
    Bytes table = Structure(1, {1}, {"PC"});
    struct Case {
        Bytes raw;
        bool ok;
        size_t size;
    };
    Bytes longer = Raw(table);
    longer[4] = 0xFF;  // claims 255 bytes
    Bytes shorter = Raw(table);
    shorter[4] = 4;
    // The seven-byte input ends before offset 8, where a table would start, and fails like the
    // empty one.
    const Case cases[] = {
        {Raw(table), true, table.size()},
        {longer, true, table.size()},
        {shorter, true, 4},
        {Bytes{0, 2, 8, 0, 9, 0, 0}, false, 0},
        {Bytes{}, false, 0},
    };
    for (const Case& c : cases) {
        GuardedBytes bytes(c.raw);
        const uint8_t* start = nullptr;
        size_t size = 0;
        // Case has no name, so the raw size tells the cases apart in a failure message.
        EXPECT_EQ(c.ok, SmbiosStructureTable(bytes.data(), bytes.size(), &start, &size)) << c.raw.size();
        if (c.ok) {
            EXPECT_EQ(bytes.data() + 8, start);
            EXPECT_EQ(c.size, size);
        }
    }
}

}  // namespace
