// The firmware's SMBIOS table as it reaches the readers: the raw table with its header.
#include <cstddef>
#include <cstdint>

#include "core/smbios_decode.h"

// Hands the bytes to the SMBIOS decoder as a raw table with its header; once the structure table
// is found, every reader runs over it with no result checked, so only a crash or hang fails.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const uint8_t* table = nullptr;
    size_t tableSize = 0;
    if (!SmbiosStructureTable(data, size, &table, &tableSize)) return 0;
    for (const SmbiosStructure& s : WalkSmbiosTable(table, tableSize)) {
        // Offsets go two past each structure's length, so the dword and string reads are also
        // asked for positions at and beyond its end.
        for (size_t offset = 0; offset < s.length + 2; ++offset) {
            uint32_t dword = 0;
            SmbiosDword(s, offset, &dword);
            (void)SmbiosString(s, offset);
        }
    }
    std::string serial, product, maker;
    GetSmbiosSystemStrings(table, tableSize, serial, product, maker);
    GetSmbiosBoardStrings(table, tableSize, serial, product, maker);
    (void)DecodeSmbiosBios(table, tableSize);
    (void)DecodeSmbiosMemory(table, tableSize);
    return 0;
}
