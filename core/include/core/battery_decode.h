// Batteries: the answers of a battery's driver, the firmware's portable-battery structures and the
// health figure made from them. The driver's buffers and the SMBIOS table are outside input, so
// every length is checked and no number is trusted to be known. No Windows header.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// The capacity a driver reports when it does not know it (BATTERY_UNKNOWN_CAPACITY).
constexpr uint32_t kBatteryUnknownCapacity = 0xFFFFFFFF;

// The driver's records: battery information (level 0) and battery status.
constexpr size_t kBatteryInformationSize = 36;
constexpr size_t kBatteryStatusSize = 16;
// The buffer the device name (information level 4) is read into. The driver may fill all of it
// without a terminating NUL.
constexpr size_t kBatteryNameBufferSize = 400;

// A capacity as the launcher keeps it: 0, "unknown", for kBatteryUnknownCapacity.
uint32_t KnownBatteryCapacity(uint32_t reported);

// From the battery information: designed capacity (offset 12), full-charge capacity (16), both
// through KnownBatteryCapacity, and the cycle count (32).
struct BatteryInformationFields {
    uint32_t designedCapacity = 0;
    uint32_t fullChargedCapacity = 0;
    uint32_t cycleCount = 0;
};
// size is the number of bytes the driver returned; false, out unchanged, when it is less than the
// whole record.
bool DecodeBatteryInformation(const uint8_t* data, size_t size, BatteryInformationFields* out);

// The capacity of the battery status (offset 4), through KnownBatteryCapacity; false, out
// unchanged, when fewer bytes than the whole record were returned.
bool DecodeBatteryStatusCapacity(const uint8_t* data, size_t size, uint32_t* remaining);

// The device name: UTF-16LE code units up to the first NUL, never beyond size bytes nor beyond
// kBatteryNameBufferSize bytes, a trailing half code unit dropped.
std::wstring DecodeBatteryName(const uint8_t* data, size_t size);

// The health of a battery in percent: full-charge capacity x 100 / designed capacity, truncated,
// in 64-bit arithmetic (it may exceed 100). False when either capacity is 0 (unknown).
bool BatteryHealthPercent(uint32_t designedCapacity, uint32_t fullChargedCapacity, uint64_t* percent);

// The battery indicator's state: no battery, a battery, a battery whose health is below the
// threshold.
enum BatteryHealthState : int { kBatteryNone = 0, kBatteryPresent = 1, kBatteryWorn = 2 };

struct BatteryFace {
    int state = kBatteryNone;
    std::wstring text;  // drawn on the symbol
};
// What the indicator shows. Without a battery: state 0 and no text. With one: the health in
// decimal, state 2 when it is below the threshold (compared as unsigned numbers, so a negative
// threshold catches every battery), else 1; "-" and state 1 when a capacity is unknown.
BatteryFace DecideBatteryFace(bool present, uint32_t designedCapacity, uint32_t fullChargedCapacity, int threshold);

// The portable batteries (SMBIOS type 22) of a structure table.
struct SmbiosBatteries {
    uint32_t count = 0;  // type-22 structures in the table
    bool found = false;  // the one asked for is among them
    std::string name;    // its device name (string number at offset 8), "Null String" when it has none
};
// index counts the type-22 structures from 0. The walk is WalkSmbiosTable's, bounded by size.
SmbiosBatteries DecodeSmbiosBatteries(const uint8_t* table, size_t size, int index);
