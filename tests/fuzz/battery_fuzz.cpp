// A battery's driver answers and the firmware's SMBIOS table as they reach the battery reader.
// The first byte picks the portable battery asked for; the rest is the raw SMBIOS table (header
// and structures) and, read again, the driver's information, status and name buffers.
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/battery_decode.h"
#include "core/smbios_decode.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const int index = static_cast<int>(data[0] % 8) - 1;
    const uint8_t* rest = data + 1;
    const size_t restSize = size - 1;

    const uint8_t* table = nullptr;
    size_t tableSize = 0;
    if (SmbiosStructureTable(rest, restSize, &table, &tableSize)) {
        SmbiosBatteries batteries = DecodeSmbiosBatteries(table, tableSize, index);
        if (batteries.found && (index < 0 || batteries.count <= static_cast<uint32_t>(index))) __builtin_trap();
        // A name comes out of the table, or is the stand-in for none.
        if (batteries.name.size() > tableSize && batteries.name != "Null String") __builtin_trap();
    }

    BatteryInformationFields information;
    if (DecodeBatteryInformation(rest, restSize, &information)) {
        uint64_t health = 0;
        const bool known = BatteryHealthPercent(information.designedCapacity, information.fullChargedCapacity, &health);
        if (known != (information.designedCapacity != 0 && information.fullChargedCapacity != 0)) __builtin_trap();
        if (known && health > 100ull * information.fullChargedCapacity) __builtin_trap();
        BatteryFace face = DecideBatteryFace(true, information.designedCapacity, information.fullChargedCapacity,
                                             static_cast<int>(information.cycleCount));
        if (face.state == kBatteryNone || face.text.empty()) __builtin_trap();
    }
    uint32_t remaining = 0;
    DecodeBatteryStatusCapacity(rest, restSize, &remaining);
    if (remaining == kBatteryUnknownCapacity) __builtin_trap();

    const std::wstring name = DecodeBatteryName(rest, restSize);
    if (name.size() > kBatteryNameBufferSize / 2 || name.size() > restSize / 2) __builtin_trap();
    if (name.find(L'\0') != std::wstring::npos) __builtin_trap();
    return 0;
}
