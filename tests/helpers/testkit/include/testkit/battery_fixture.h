// A battery driver's answers and the firmware's portable-battery structures, built in the test as
// the driver and the firmware lay them out. No Windows header: the core's native tests use it too.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "testkit/smbios_fixture.h"

namespace battery_fixture {

typedef std::vector<uint8_t> Bytes;

inline void PutDword(Bytes& b, size_t offset, uint32_t value) {
    for (int i = 0; i < 4; ++i) b[offset + static_cast<size_t>(i)] = static_cast<uint8_t>(value >> (8 * i));
}

// Battery information (36 bytes): capabilities, technology, chemistry "LION", designed capacity at
// 12, full-charge capacity at 16, alerts and bias, cycle count at 32.
inline Bytes Information(uint32_t designed, uint32_t fullCharged, uint32_t cycles) {
    Bytes b(36, 0);
    PutDword(b, 0, 0x80000000u);  // system battery
    b[4] = 1;                     // rechargeable
    b[8] = 'L';
    b[9] = 'I';
    b[10] = 'O';
    b[11] = 'N';
    PutDword(b, 12, designed);
    PutDword(b, 16, fullCharged);
    PutDword(b, 20, designed / 10);
    PutDword(b, 24, designed / 20);
    PutDword(b, 32, cycles);
    return b;
}

// Battery status (16 bytes): power state, capacity at 4, voltage, rate.
inline Bytes Status(uint32_t capacity, uint32_t powerState = 1) {
    Bytes b(16, 0);
    PutDword(b, 0, powerState);
    PutDword(b, 4, capacity);
    PutDword(b, 8, 12600);
    return b;
}

// The 400-byte name buffer as the driver leaves it: the name in UTF-16LE, the rest zero. A name
// of 200 characters fills the buffer without a terminating NUL.
inline Bytes NameBuffer(const std::u16string& name) {
    Bytes b(400, 0);
    for (size_t i = 0; i < name.size() && 2 * i + 1 < b.size(); ++i) {
        b[2 * i] = static_cast<uint8_t>(name[i]);
        b[2 * i + 1] = static_cast<uint8_t>(name[i] >> 8);
    }
    return b;
}

// A portable battery (SMBIOS type 22, the 2.1 layout of 0x1A bytes, or shorter when length says
// so): location 1, manufacturer 2, device name at offset 8 with the given string number.
inline Bytes PortableBattery(uint8_t deviceName, const std::vector<std::string>& strings, size_t length = 0x1A) {
    Bytes fields(0x1A - 4, 0);
    fields[4 - 4] = strings.size() >= 1 ? 1 : 0;
    fields[5 - 4] = strings.size() >= 2 ? 2 : 0;
    fields[8 - 4] = deviceName;
    fields.resize(length - 4);
    return smbios_fixture::Structure(22, fields, strings);
}

}  // namespace battery_fixture
