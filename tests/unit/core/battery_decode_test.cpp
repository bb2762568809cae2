// A battery driver's answers, the firmware's portable batteries and the health figure; every
// buffer lies right before an unreadable page.
#include <gtest/gtest.h>

#include "core/battery_decode.h"
#include "testkit/battery_fixture.h"
#include "testkit/smbios_fixture.h"

namespace {

using battery_fixture::Information;
using battery_fixture::NameBuffer;
using battery_fixture::PortableBattery;
using battery_fixture::Status;
using smbios_fixture::Bytes;
using smbios_fixture::GuardedBytes;
using smbios_fixture::Join;
using smbios_fixture::Structure;

// Cuts a record to a given length, so the decoder can be shown a reply shorter than it needs.
Bytes Cut(Bytes bytes, size_t size) {
    bytes.resize(size);
    return bytes;
}

// The information record needs at least 36 bytes and the status record at least 16, since the
// cases one byte shorter fail; a capacity of 0xFFFFFFFF decodes as 0.
TEST(BatteryDecode, InformationAndStatusRecords) {
    struct Case {
        const char* what;
        Bytes information;
        bool ok;
        uint32_t designed, full, cycles;
    };
    const Case cases[] = {
        {"whole record", Information(50000, 42000, 123), true, 50000, 42000, 123},
        {"both capacities unknown", Information(0xFFFFFFFF, 0xFFFFFFFF, 7), true, 0, 0, 7},
        {"full-charge capacity unknown", Information(50000, 0xFFFFFFFF, 0), true, 50000, 0, 0},
        {"one byte short", Cut(Information(1, 2, 3), 35), false, 9, 9, 9},
        {"nothing returned", Bytes{}, false, 9, 9, 9},
    };
    for (const Case& c : cases) {
        GuardedBytes bytes(c.information);
        BatteryInformationFields f;
        // The 9s are sentinels: a failed decode must leave every field untouched, while a
        // successful one overwrites all three.
        f.designedCapacity = f.fullChargedCapacity = f.cycleCount = 9;
        EXPECT_EQ(c.ok, DecodeBatteryInformation(bytes.data(), bytes.size(), &f)) << c.what;
        EXPECT_EQ(c.designed, f.designedCapacity) << c.what;
        EXPECT_EQ(c.full, f.fullChargedCapacity) << c.what;
        EXPECT_EQ(c.cycles, f.cycleCount) << c.what;
    }

    struct StatusCase {
        Bytes status;
        bool ok;
        uint32_t remaining;
    };
    const StatusCase statuses[] = {
        {Status(31337), true, 31337},
        {Status(0xFFFFFFFF), true, 0},
        {Cut(Status(5), 15), false, 9},
    };
    for (const StatusCase& c : statuses) {
        GuardedBytes bytes(c.status);
        // The same sentinel for the status: 9 survives only the cut record.
        uint32_t remaining = 9;
        EXPECT_EQ(c.ok, DecodeBatteryStatusCapacity(bytes.data(), bytes.size(), &remaining)) << c.status.size();
        EXPECT_EQ(c.remaining, remaining) << c.status.size();
    }
}

TEST(BatteryDecode, NameEndsAtItsNulOrAtTheBuffersEnd) {
    // 200 UTF-16 code units fill 400 bytes, which leaves no room for a NUL.
    const std::u16string full(200, u'W');  // 400 bytes: no room for a NUL
    Bytes past = NameBuffer(full);
    // Bytes past the 400-byte name buffer are never read, so the 'X' does not appear in the name.
    past.insert(past.end(), {'X', 0, 0, 0});  // more bytes than the name buffer holds
    Bytes odd = NameBuffer(u"AB");
    // Keeping five bytes leaves 'A', 0, 'B', 0 and one odd byte, set to 'C'; the odd half of a
    // code unit is dropped, which gives "AB".
    odd.resize(5);
    odd[4] = 'C';
    struct Case {
        const char* what;
        Bytes buffer;
        std::wstring name;
    };
    const Case cases[] = {
        {"name with its NUL", NameBuffer(u"DELL 7FJ9265"), L"DELL 7FJ9265"},
        {"Japanese name", NameBuffer(u"\u30D0\u30C3\u30C6\u30EA\u30FC"), L"\u30D0\u30C3\u30C6\u30EA\u30FC"},
        {"the whole buffer without a NUL", NameBuffer(full), std::wstring(200, L'W')},
        {"never beyond 400 bytes", past, std::wstring(200, L'W')},
        {"half a code unit at the end", odd, L"AB"},
        {"empty name", NameBuffer(u""), L""},
        {"nothing returned", Bytes{}, L""},
    };
    for (const Case& c : cases) {
        GuardedBytes bytes(c.buffer);
        EXPECT_EQ(c.name, DecodeBatteryName(bytes.data(), bytes.size())) << c.what;
    }
}

// The health is full times 100 over designed, truncated and worked out in 64 bits; when either
// capacity is 0 the call returns false and leaves the out value at its sentinel 7.
TEST(BatteryDecode, HealthInSixtyFourBitArithmetic) {
    struct Case {
        uint32_t designed, full;
        bool known;
        uint64_t percent;
    };
    // For example, 24000 x 100 / 50000 = 48, and 1 with 0xFFFFFFFE gives 4294967294 x 100 =
    // 429496729400.
    const Case cases[] = {
        {50000, 24000, true, 48},
        {50000, 25000, true, 50},
        {50000, 60000, true, 120},  // above 100 is shown unchanged
        {3, 2, true, 66},           // truncated
        // 32-bit arithmetic would wrap: 45000000 x 100 is beyond 2^32.
        {50000000, 45000000, true, 90},
        {1, 0xFFFFFFFE, true, 429496729400ull},
        {0, 42000, false, 7},
        {50000, 0, false, 7},
    };
    for (const Case& c : cases) {
        uint64_t percent = 7;
        EXPECT_EQ(c.known, BatteryHealthPercent(c.designed, c.full, &percent)) << c.designed << " " << c.full;
        EXPECT_EQ(c.percent, percent) << c.designed << " " << c.full;
    }
    // An unknown capacity is never multiplied: it reads as 0 first.
    uint64_t percent = 7;
    // KnownBatteryCapacity maps 0xFFFFFFFF to 0, so either unknown capacity makes the health
    // unknown.
    EXPECT_FALSE(BatteryHealthPercent(KnownBatteryCapacity(0xFFFFFFFF), 42000, &percent));
    EXPECT_FALSE(BatteryHealthPercent(50000, KnownBatteryCapacity(0xFFFFFFFF), &percent));
    EXPECT_EQ(7u, percent);
}

// A battery is worn when its health is below the threshold; the text is the health in decimal, "-"
// when it is unknown, and empty when there is no battery.
TEST(BatteryDecode, IndicatorFaceByHealthAndThreshold) {
    struct Case {
        const char* what;
        bool present;
        uint32_t designed, full;
        int threshold;
        int state;
        const wchar_t* text;
    };
    // A threshold of -1 read as unsigned is larger than any health, so 120 counts as worn;
    // threshold 101 makes 100 worn but leaves 102 not worn.
    const Case cases[] = {
        {"no battery", false, 50000, 24000, 50, kBatteryNone, L""},
        {"below the threshold", true, 50000, 24000, 50, kBatteryWorn, L"48"},
        {"at the threshold", true, 50000, 25000, 50, kBatteryPresent, L"50"},
        {"threshold 0: never worn", true, 50000, 400, 0, kBatteryPresent, L"0"},
        {"threshold 101: worn at 100", true, 50000, 50000, 101, kBatteryWorn, L"100"},
        {"threshold 101: not worn above 100", true, 50000, 51000, 101, kBatteryPresent, L"102"},
        {"negative threshold, compared unsigned", true, 50000, 60000, -1, kBatteryWorn, L"120"},
        {"capacities unknown", true, 0, 0, 50, kBatteryPresent, L"-"},
        {"designed capacity unknown", true, 0, 42000, 50, kBatteryPresent, L"-"},
        {"health beyond 32 bits", true, 1, 0xFFFFFFFE, 50, kBatteryPresent, L"429496729400"},
    };
    for (const Case& c : cases) {
        BatteryFace face = DecideBatteryFace(c.present, c.designed, c.full, c.threshold);
        EXPECT_EQ(c.state, face.state) << c.what;
        EXPECT_EQ(std::wstring(c.text), face.text) << c.what;
    }
}

TEST(BatteryDecode, PortableBatteriesOfTheSmbiosTable) {
    // The first argument picks which string is the device name: 0 names none, and 3 picks the
    // third string, "QZ-PACK 6C".
    Bytes unnamed = PortableBattery(0, {"Front", "QZ Cells"});
    Bytes named = PortableBattery(3, {"Rear", "QZ Cells", "QZ-PACK 6C"});
    // This type-0 structure is not counted as a battery, so the count covers the portable
    // batteries alone.
    Bytes bios = Structure(0, {1, 2}, {"Firmware", "1.0"});
    struct Case {
        const char* what;
        Bytes table;
        int index;
        uint32_t count;
        bool found;
        const char* name;
    };
    // count is the number of portable batteries in the table, and found says whether index falls
    // among them; "Null String" stands for a device name that cannot be read.
    const Case cases[] = {
        {"first of two has no device name", Join({bios, unnamed, named}), 0, 2, true, "Null String"},
        {"second of two", Join({bios, unnamed, named}), 1, 2, true, "QZ-PACK 6C"},
        {"index beyond the batteries", Join({unnamed, named}), 2, 2, false, ""},
        {"negative index", Join({unnamed, named}), -1, 2, false, ""},
        {"no portable battery", bios, 0, 0, false, ""},
        {"empty table", Bytes{}, 0, 0, false, ""},
        {"device name beyond the string set", PortableBattery(9, {"Front"}), 0, 1, true, "Null String"},
        {"structure without strings", PortableBattery(1, {}), 0, 1, true, "Null String"},
        // SMBIOS 2.0 structures may end before the device-name field.
        {"formatted area ends before the field", PortableBattery(1, {"Front"}, 8), 0, 1, true, "Null String"},
        {"formatted area ends at the field", PortableBattery(1, {"Front"}, 9), 0, 1, true, "Front"},
    };
    for (const Case& c : cases) {
        GuardedBytes bytes(c.table);
        SmbiosBatteries b = DecodeSmbiosBatteries(bytes.data(), bytes.size(), c.index);
        EXPECT_EQ(c.count, b.count) << c.what;
        EXPECT_EQ(c.found, b.found) << c.what;
        EXPECT_EQ(c.name, b.name) << c.what;
    }
}

TEST(BatteryDecode, TruncatedPortableBatteryIsReadInsideTheTable) {
    // Every cut of a table of two batteries: a read past the cut hits the unreadable page; the
    // count never exceeds the structures that begin inside it.
    Bytes table = Join({Structure(0, {1, 2}, {"Firmware", "1.0"}), PortableBattery(3, {"Rear", "QZ", "PACK-A"}),
                        PortableBattery(1, {"PACK-B"})});
    // The offset where the second battery begins; a cut at or before it leaves that battery
    // without a byte inside the buffer.
    const size_t secondStart = table.size() - PortableBattery(1, {"PACK-B"}).size();
    for (size_t n = 0; n <= table.size(); ++n) {
        GuardedBytes bytes(Bytes(table.begin(), table.begin() + static_cast<std::ptrdiff_t>(n)));
        for (int index = 0; index < 3; ++index) {
            SmbiosBatteries b = DecodeSmbiosBatteries(bytes.data(), bytes.size(), index);
            // A battery only counts once at least one of its bytes lies within the cut, so the
            // count is at most 1 up to secondStart and at most 2 after it.
            EXPECT_LE(b.count, n > secondStart ? 2u : 1u) << n;
            if (n == table.size()) {
                EXPECT_EQ(2u, b.count);
                EXPECT_EQ(index < 2, b.found);
                // The first battery's third string is "PACK-A" and the second's first string is
                // "PACK-B"; index 2 finds nothing and leaves the name empty.
                EXPECT_EQ(index == 0 ? "PACK-A" : index == 1 ? "PACK-B" : "", b.name);
            }
        }
    }
    // The second battery's string set cut in its middle: the name up to the cut.
    Bytes cut(table.begin(), table.end() - 4);
    GuardedBytes bytes(cut);
    SmbiosBatteries b = DecodeSmbiosBatteries(bytes.data(), bytes.size(), 1);
    EXPECT_EQ(2u, b.count);
    // The name runs up to the table's end even though it lacks a terminating NUL, and the second
    // battery still counts.
    EXPECT_EQ("PACK", b.name);
}

}  // namespace
