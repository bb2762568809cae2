/*
 * Decodes raw battery data: little-endian capacity and cycle fields from a battery information
 * block and a status block, a UTF-16 name buffer, and type-22 entries found by WalkSmbiosTable in
 * an SMBIOS table. KnownBatteryCapacity turns the unknown-capacity marker into 0.
 * BatteryHealthPercent treats 0 as missing, so DecideBatteryFace then shows "-" instead of a
 * health number. Health is the full-charged capacity as a whole-number percentage of the designed
 * capacity.
 */
#include "core/battery_decode.h"

#include "core/smbios_decode.h"

namespace {

// The caller must make four bytes readable at p; the first byte is the lowest.
uint32_t Dword(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}

// Type 22, portable battery: its device name is the string numbered at offset 8.
const uint8_t kPortableBattery = 22;
const size_t kDeviceNameField = 8;

}  // namespace

uint32_t KnownBatteryCapacity(uint32_t reported) { return reported == kBatteryUnknownCapacity ? 0 : reported; }

bool DecodeBatteryInformation(const uint8_t* data, size_t size, BatteryInformationFields* out) {
    // The size check makes offsets 12, 16 and 32 (each read four bytes wide) stay within the
    // block.
    if (data == nullptr || size < kBatteryInformationSize) return false;
    out->designedCapacity = KnownBatteryCapacity(Dword(data + 12));
    out->fullChargedCapacity = KnownBatteryCapacity(Dword(data + 16));
    out->cycleCount = Dword(data + 32);
    return true;
}

bool DecodeBatteryStatusCapacity(const uint8_t* data, size_t size, uint32_t* remaining) {
    if (data == nullptr || size < kBatteryStatusSize) return false;
    *remaining = KnownBatteryCapacity(Dword(data + 4));
    return true;
}

std::wstring DecodeBatteryName(const uint8_t* data, size_t size) {
    std::wstring name;
    if (data == nullptr) return name;
    // Reading stops at the buffer size, and an odd last byte is never read.
    if (size > kBatteryNameBufferSize) size = kBatteryNameBufferSize;
    for (size_t i = 0; i + 1 < size; i += 2) {
        wchar_t unit = static_cast<wchar_t>(data[i] | data[i + 1] << 8);
        if (unit == 0) break;
        name += unit;
    }
    return name;
}

bool BatteryHealthPercent(uint32_t designedCapacity, uint32_t fullChargedCapacity, uint64_t* percent) {
    // The product is taken in 64 bits so 100 times a large capacity cannot overflow; designed
    // 45000 and full 38000 give 3800000 / 45000 = 84, rounded down.
    if (designedCapacity == 0 || fullChargedCapacity == 0) return false;
    *percent = static_cast<uint64_t>(fullChargedCapacity) * 100u / designedCapacity;
    return true;
}

BatteryFace DecideBatteryFace(bool present, uint32_t designedCapacity, uint32_t fullChargedCapacity, int threshold) {
    BatteryFace face;
    if (!present) return face;
    face.state = kBatteryPresent;
    uint64_t health = 0;
    if (BatteryHealthPercent(designedCapacity, fullChargedCapacity, &health)) {
        face.text = std::to_wstring(health);
        // Worn only when strictly below the threshold: 84 with threshold 85 is worn, 85 with 85 is
        // not.
        if (health < static_cast<uint32_t>(threshold)) face.state = kBatteryWorn;
    } else {
        face.text = L"-";
    }
    return face;
}

SmbiosBatteries DecodeSmbiosBatteries(const uint8_t* table, size_t size, int index) {
    SmbiosBatteries batteries;
    for (const SmbiosStructure& s : WalkSmbiosTable(table, size)) {
        if (s.type != kPortableBattery) continue;
        // index counts only type-22 structures, from zero; a negative index never sets found, but
        // count still covers every battery.
        if (index >= 0 && batteries.count == static_cast<uint32_t>(index)) {
            batteries.found = true;
            batteries.name = SmbiosString(s, kDeviceNameField);
        }
        ++batteries.count;
    }
    return batteries;
}
