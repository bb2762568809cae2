// Recorded batteries: what a machine's battery drivers, power status and SMBIOS table answered,
// handed to the battery readers in place of the system's (which under Wine has no battery).
// For programs that link sysinfo.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "sysinfo/battery.h"
#include "sysinfo/smbios.h"
#include "testkit/battery_fixture.h"

namespace recorded_battery {

using battery_fixture::Bytes;

// One battery interface and its driver's answers; an empty record is a request that failed.
struct Battery {
    bool opens = true;
    Bytes information;
    Bytes status;
    Bytes nameBuffer;
};

inline Battery MakeBattery(uint32_t designed, uint32_t fullCharged, uint32_t cycles, uint32_t remaining,
                           const std::u16string& name) {
    Battery b;
    b.information = battery_fixture::Information(designed, fullCharged, cycles);
    b.status = battery_fixture::Status(remaining);
    b.nameBuffer = battery_fixture::NameBuffer(name);
    return b;
}

// A machine: its battery interfaces in order, its power status and its raw SMBIOS table.
struct Machine {
    std::vector<Battery> batteries;
    SYSTEM_POWER_STATUS power{};
    bool powerRead = true;
    Bytes smbios;
};

inline SYSTEM_POWER_STATUS Power(BYTE acLine, BYTE flag, BYTE percent) {
    SYSTEM_POWER_STATUS p{};
    p.ACLineStatus = acLine;
    p.BatteryFlag = flag;
    p.BatteryLifePercent = percent;
    p.BatteryLifeTime = 0xFFFFFFFF;
    p.BatteryFullLifeTime = 0xFFFFFFFF;
    return p;
}

// The SMBIOS table of a notebook with one portable battery named name.
inline Bytes NotebookTable(const std::string& name) {
    using smbios_fixture::Join;
    using smbios_fixture::Structure;
    return smbios_fixture::Raw(Join({Structure(0, {1, 2}, {"QZ Firmware", "1.12.0"}),
                                     Structure(1, {1, 2, 0, 3}, {"QZ Computers", "QZ-Book 14/G2", "SN0042"}),
                                     battery_fixture::PortableBattery(3, {"Front", "QZ Cells", name}),
                                     Structure(127, {})}));
}

// What Wine answers: no battery (flag 128), on the mains, life 255 %, no battery interface.
inline Machine NoBattery() {
    Machine m;
    m.power = Power(1, 128, 255);
    m.smbios = smbios_fixture::Raw(smbios_fixture::Structure(127, {}));
    return m;
}

// A battery at 84 % of its designed capacity, discharging at 76 %.
inline Machine OneHealthy() {
    Machine m;
    m.batteries = {MakeBattery(56000, 47040, 12, 35750, u"DELL 7FJ9265")};
    m.power = Power(0, 1, 76);
    m.smbios = NotebookTable("DELL 7FJ9265");
    return m;
}

// A battery at 48 % of its designed capacity, charging at 38 %.
inline Machine OneWorn() {
    Machine m;
    m.batteries = {MakeBattery(50000, 24000, 731, 9120, u"QZ-PACK 6C")};
    m.power = Power(1, 8, 38);
    m.smbios = NotebookTable("QZ-PACK 6C");
    return m;
}

// A battery whose driver knows neither capacity nor cycle count (0xFFFFFFFF, 0), and a power
// status that cannot be determined (flag 255).
inline Machine UnknownCapacities() {
    Machine m;
    m.batteries = {MakeBattery(0xFFFFFFFF, 0xFFFFFFFF, 0, 0xFFFFFFFF, u"Generic Battery")};
    m.power = Power(1, 255, 255);
    m.smbios = NotebookTable("Generic Battery");
    return m;
}

// A charging battery at 60 % whose driver refuses the battery information request: neither
// capacity nor cycle count is known.
inline Machine NoCapacityData() {
    Machine m;
    Battery b = MakeBattery(0, 0, 0, 30000, u"QZ-CELL 3S");
    b.information.clear();
    m.batteries = {b};
    m.power = Power(1, 8, 60);
    m.smbios = NotebookTable("QZ-CELL 3S");
    return m;
}

// The machine the readers see while a Recorded object lives (made on first use, so that a
// program may install it from a static object of its own).
inline Machine& CurrentMachine() {
    static Machine machine;
    return machine;
}

inline int RecordedDriver(int number, BatteryDriverAnswers* answers) {
    *answers = BatteryDriverAnswers();
    const Machine& m = CurrentMachine();
    if (number < 0 || static_cast<size_t>(number) >= m.batteries.size()) return 0;
    const Battery& b = m.batteries[static_cast<size_t>(number)];
    answers->opened = b.opens;
    if (b.opens) {
        answers->information = b.information;
        answers->status = b.status;
        answers->nameBuffer = b.nameBuffer;
    }
    return 1;
}

inline BOOL RecordedPower(SYSTEM_POWER_STATUS* status) {
    if (!CurrentMachine().powerRead) return FALSE;
    *status = CurrentMachine().power;
    return TRUE;
}

inline std::vector<uint8_t> RecordedTable() { return CurrentMachine().smbios; }

// Hands machine to the readers; the system's answers come back when it goes.
class Recorded {
public:
    explicit Recorded(const Machine& machine) {
        CurrentMachine() = machine;
        g_BatteryDriverSource = RecordedDriver;
        g_PowerStatusSource = RecordedPower;
        g_SmbiosTableSource = RecordedTable;
    }
    ~Recorded() {
        g_BatteryDriverSource = driver_;
        g_PowerStatusSource = power_;
        g_SmbiosTableSource = table_;
    }
    Recorded(const Recorded&) = delete;
    Recorded& operator=(const Recorded&) = delete;

private:
    int (*driver_)(int, BatteryDriverAnswers*) = g_BatteryDriverSource;
    BOOL (*power_)(SYSTEM_POWER_STATUS*) = g_PowerStatusSource;
    std::vector<uint8_t> (*table_)() = g_SmbiosTableSource;
};

}  // namespace recorded_battery
