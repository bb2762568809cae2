// The battery readers: on what Wine gives (no battery), and on recorded drivers, power states and
// SMBIOS tables.
#include <gtest/gtest.h>

#include <string>

#include "sysinfo/battery.h"
#include "sysinfo/sysinfo.h"
#include "testkit/recorded_battery.h"

namespace {

using namespace recorded_battery;
using battery_fixture::PortableBattery;
using smbios_fixture::Join;
using smbios_fixture::Raw;
using smbios_fixture::Structure;

bool Japanese() { return ::GetUserDefaultLCID() == 1041; }

// Runs with no recorder in place, so these are the real readers on what Wine answers; each call is
// expected to report no battery.
TEST(BatteryReaders, WhatWineGives) {
    // No battery interface, and a power status without a battery.
    BatteryDriverAnswers answers;
    // Set to true first so the test can see that QueryBatteryDriver clears it when it finds no
    // battery interface and returns 0.
    answers.opened = true;
    EXPECT_EQ(0, QueryBatteryDriver(0, &answers));
    EXPECT_FALSE(answers.opened);
    SYSTEM_POWER_STATUS power{};
    ASSERT_TRUE(ReadPowerStatus(&power));
    // 128 is the Win32 BatteryFlag value for no system battery.
    EXPECT_EQ(128, power.BatteryFlag);

    // Stale values go in first, so a result of 0 must also clear the designed capacity and empty
    // the device name.
    BATTERY_DETAIL detail;
    detail.designedCapacity = 9;
    detail.deviceName = L"old";
    EXPECT_EQ(0, GetBatteryInfo(&detail, 0));
    EXPECT_EQ(0u, detail.designedCapacity);
    EXPECT_TRUE(detail.deviceName.IsEmpty());
    CString text;
    EXPECT_EQ(0, GetBatteryDescription(text, 0));
    EXPECT_STREQ(Japanese() ? L"バッテリー無し" : L"No Battery", text.GetString());
}

TEST(BatteryReaders, RecordedBatteries) {
    // The arguments run designed, full-charged, cycles, remaining, then the name, as the "name
    // fills the whole buffer" case shows: 42000, 41000, 3, 20000.
    Battery cannotOpen = MakeBattery(50000, 40000, 1, 1, u"Locked");
    cannotOpen.opens = false;
    Battery silent = MakeBattery(50000, 40000, 1, 1, u"Silent");
    // The battery still counts (result 1) while every field stays 0 and the name stays empty: a
    // 20-byte information answer is not read, and the status and name requests fail.
    silent.information = Bytes(20, 0xAB);  // a short answer is not read
    silent.status.clear();                 // failed requests
    silent.nameBuffer.clear();
    // All 200 characters are expected back, so a name that fills the buffer loses no character to
    // a terminator.
    Battery longName = MakeBattery(42000, 41000, 3, 20000, std::u16string(200, u'N'));

    struct Case {
        const char* what;
        Machine machine;
        int number;
        int result;
        DWORD designed, full, cycles, remaining;
        std::wstring name;
    };
    Machine several;
    several.batteries = {OneHealthy().batteries[0], OneWorn().batteries[0]};
    Machine locked;
    locked.batteries = {cannotOpen};
    Machine quiet;
    quiet.batteries = {silent};
    Machine filled;
    filled.batteries = {longName};
    // Numbers past the last battery or below zero give 0, as does a battery that cannot be opened,
    // and the fields are cleared all the same.
    const Case cases[] = {
        {"no battery", NoBattery(), 0, 0, 0, 0, 0, 0, L""},
        {"healthy", OneHealthy(), 0, 1, 56000, 47040, 12, 35750, L"DELL 7FJ9265"},
        {"worn", OneWorn(), 0, 1, 50000, 24000, 731, 9120, L"QZ-PACK 6C"},
        {"capacities unknown", UnknownCapacities(), 0, 1, 0, 0, 0, 0, L"Generic Battery"},
        {"second of two", several, 1, 1, 50000, 24000, 731, 9120, L"QZ-PACK 6C"},
        {"beyond the last", several, 2, 0, 0, 0, 0, 0, L""},
        {"negative number", several, -1, 0, 0, 0, 0, 0, L""},
        {"cannot be opened: absent", locked, 0, 0, 0, 0, 0, 0, L""},
        {"requests fail: fields stay 0", quiet, 0, 1, 0, 0, 0, 0, L""},
        {"name fills the whole buffer", filled, 0, 1, 42000, 41000, 3, 20000, std::wstring(200, L'N')},
    };
    for (const Case& c : cases) {
        Recorded recorded(c.machine);
        BATTERY_DETAIL d;
        // 77 and "stale" in every field show that each case writes every field, even when it
        // returns 0.
        d.designedCapacity = d.fullChargedCapacity = d.cycleCount = d.remainingCapacity = 77;
        d.deviceName = L"stale";
        EXPECT_EQ(c.result, GetBatteryInfo(&d, c.number)) << c.what;
        EXPECT_EQ(c.designed, d.designedCapacity) << c.what;
        EXPECT_EQ(c.full, d.fullChargedCapacity) << c.what;
        EXPECT_EQ(c.cycles, d.cycleCount) << c.what;
        EXPECT_EQ(c.remaining, d.remainingCapacity) << c.what;
        EXPECT_EQ(c.name, d.deviceName.str()) << c.what;
    }
}

// Runs in English and, through its own test entry, under LC_ALL=ja_JP.UTF-8.
TEST(BatteryReaders, DescriptionLanguage) {
    const bool ja = Japanese();
    // The first argument picks the name string: 0 picks none, which reads as "Null String"; 2
    // picks the second string, "QZ-PACK 6C".
    Bytes unnamed = PortableBattery(0, {"Front"});
    Bytes named = PortableBattery(2, {"Rear", "QZ-PACK 6C"});
    struct Case {
        const char* what;
        SYSTEM_POWER_STATUS power;
        bool powerRead;
        Bytes smbios;
        int index;
        int result;
        std::wstring text;
    };
    // A power status with 128 in the second place gives the no-battery text; 255 there counts as a
    // battery whose status is unknown.
    const SYSTEM_POWER_STATUS noBattery = Power(1, 128, 255), unknown = Power(1, 255, 255), charging = Power(1, 8, 50);
    // The count in brackets is the number of portable battery structures in the table; an index
    // past them gives the unnamed text with that count; a table with none gives it with no count;
    // no table gives the unknown-status text. An unreadable power status goes on to the table.
    const Case cases[] = {
        {"no system battery", noBattery, true, Raw(named), 0, 0, ja ? L"バッテリー無し" : L"No Battery"},
        {"status unknown counts as a battery", unknown, true, Raw(named), 0, 1,
         ja ? L"QZ-PACK 6C (1個)" : L"QZ-PACK 6C (1 units)"},
        {"the first of two has no name", charging, true, Raw(Join({unnamed, named})), 0, 1,
         ja ? L"Null String (2個)" : L"Null String (2 units)"},
        {"the second of two", charging, true, Raw(Join({unnamed, named})), 1, 1,
         ja ? L"QZ-PACK 6C (2個)" : L"QZ-PACK 6C (2 units)"},
        {"index beyond the batteries", charging, true, Raw(named), 3, 1, ja ? L"不明のバッテリー (1個)" : L"No name (1 units)"},
        {"no portable battery in the table", charging, true, Raw(Structure(0, {1, 2}, {"F", "1"})), 0, 1,
         ja ? L"不明のバッテリー" : L"No name"},
        {"no table", charging, true, Bytes{}, 0, 1, ja ? L"バッテリー状態不明" : L"Unknown status"},
        {"power status unreadable", noBattery, false, Raw(named), 0, 1, ja ? L"QZ-PACK 6C (1個)" : L"QZ-PACK 6C (1 units)"},
    };
    for (const Case& c : cases) {
        Machine m;
        m.power = c.power;
        m.powerRead = c.powerRead;
        m.smbios = c.smbios;
        Recorded recorded(m);
        CString text = L"old";
        EXPECT_EQ(c.result, GetBatteryDescription(text, c.index)) << c.what;
        EXPECT_EQ(c.text, text.str()) << c.what;
    }
}

// The first battery fills the battery0 fields; the second one is kept in batteries[1] with its
// index, and the third slot stays empty.
TEST(BatteryReaders, CollectorRecordsTheBatteries) {
    Machine m = OneWorn();
    m.batteries.push_back(UnknownCapacities().batteries[0]);
    Recorded recorded(m);
    SYSINF_INFO info;
    GetSystemInformation(info);
    EXPECT_EQ(1, info.batteryPresent);
    EXPECT_EQ(50000u, info.battery0Designed);
    EXPECT_EQ(24000u, info.battery0FullCharged);
    EXPECT_EQ(731u, info.battery0CycleCount);
    EXPECT_STREQ(L"QZ-PACK 6C", info.batteries[0].name.GetString());
    EXPECT_STREQ(L"Generic Battery", info.batteries[1].name.GetString());
    EXPECT_EQ(1u, info.batteries[1].index);
    EXPECT_EQ(0u, info.batteries[1].designedCapacity);  // unknown, never 0xFFFFFFFF
    EXPECT_TRUE(info.batteries[2].name.IsEmpty());
}

}  // namespace
