// Decoding of the SMBIOS structure table: plain bytes in, records out. The table comes from the
// firmware, so every length and string number in it is checked against the bytes at hand.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// One structure of the table. Its formatted area (type, length, handle, fields) lies wholly inside
// the table; its string set may be cut short by the table's end.
struct SmbiosStructure {
    uint8_t type = 0;
    const uint8_t* data = nullptr;  // byte 0 of the structure
    size_t length = 0;              // formatted area, 4 or more
    size_t size = 0;                // formatted area and string set, never beyond the table's end
};

// The structure table inside a raw firmware table (8-byte header, then L bytes). L is cut to the
// bytes that are there. False when the header itself is incomplete.
bool SmbiosStructureTable(const uint8_t* raw, size_t rawSize, const uint8_t** table, size_t* tableSize);

// The structures in table order. The walk ends at the table's end, at a structure whose header or
// formatted area does not fit, at a formatted length below 4, or at a string set without its end.
std::vector<SmbiosStructure> WalkSmbiosTable(const uint8_t* table, size_t size);

// A field of the formatted area; false when the structure is too short to hold it.
bool SmbiosByte(const SmbiosStructure& s, size_t offset, uint8_t* value);
bool SmbiosWord(const SmbiosStructure& s, size_t offset, uint16_t* value);
bool SmbiosDword(const SmbiosStructure& s, size_t offset, uint32_t* value);

// The string whose number stands in the byte field at offset. "Null String" when the field is
// absent or 0, when the structure has no strings, and when the number lies beyond its string set.
std::string SmbiosString(const SmbiosStructure& s, size_t offset);

// The first type-1 (system) or type-2 (baseboard) structure: serial number (offset 7), product
// (offset 5) and manufacturer (offset 4). False, outputs unchanged, when there is none.
bool GetSmbiosSystemStrings(const uint8_t* table, size_t size, std::string& serial, std::string& product,
                            std::string& manufacturer);
bool GetSmbiosBoardStrings(const uint8_t* table, size_t size, std::string& serial, std::string& product,
                           std::string& manufacturer);

// BIOS vendor (offset 4) and version (offset 5) of the last type-0 structure; both empty when the
// table has none.
struct SmbiosBiosStrings {
    std::string vendor;
    std::string version;
};
SmbiosBiosStrings DecodeSmbiosBios(const uint8_t* table, size_t size);

// Memory devices (type 17) with a size in megabytes: their total, their number and the number of
// those that hold a module. A size in kilobytes or unknown (bit 15 set) is not counted; 0x7FFF
// means the extended size (offset 0x1C) when the structure holds it.
struct SmbiosMemorySizes {
    uint32_t totalMB = 0;
    uint32_t deviceCount = 0;
    uint32_t populatedCount = 0;
};
SmbiosMemorySizes DecodeSmbiosMemory(const uint8_t* table, size_t size);
