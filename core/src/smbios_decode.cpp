/*
 * Locates SMBIOS structures in a raw firmware table and reads their fields. SmbiosStructureTable
 * drops the 8-byte header of the raw buffer, and WalkSmbiosTable splits the rest into structures,
 * each with its formatted part and the string set after it. The byte, word, dword and string
 * readers refuse any offset outside the formatted part. The BIOS, system, board and memory
 * decoders are built on the walk and the readers, so a truncated or malformed table yields fewer
 * structures or "Null String" values.
 */
#include "core/smbios_decode.h"

namespace {

const char kNullString[] = "Null String";

// Header of a structure: type, formatted length, 16-bit handle.
const size_t kHeaderSize = 4;

// Copies out the first structure of the given type in table order; later ones of the same type are
// ignored.
bool FindStructure(const uint8_t* table, size_t size, uint8_t type, SmbiosStructure* found) {
    for (const SmbiosStructure& s : WalkSmbiosTable(table, size)) {
        if (s.type == type) {
            *found = s;
            return true;
        }
    }
    return false;
}

// The string-number bytes at offsets 4, 5 and 7 give manufacturer, product and serial for both
// types 1 and 2; when no such structure exists, all three outputs are left untouched and false is
// returned.
bool GetIdentityStrings(const uint8_t* table, size_t size, uint8_t type, std::string& serial, std::string& product,
                        std::string& manufacturer) {
    SmbiosStructure s;
    if (!FindStructure(table, size, type, &s)) return false;
    serial = SmbiosString(s, 7);
    product = SmbiosString(s, 5);
    manufacturer = SmbiosString(s, 4);
    return true;
}

}  // namespace

bool SmbiosStructureTable(const uint8_t* raw, size_t rawSize, const uint8_t** table, size_t* tableSize) {
    if (raw == nullptr || rawSize < 8) return false;
    // The table length sits little-endian in bytes 4 to 7 and is clipped to the bytes actually
    // present: with rawSize 100 and a stated length of 200, tableSize is 92.
    uint32_t length = static_cast<uint32_t>(raw[4]) | static_cast<uint32_t>(raw[5]) << 8 |
                      static_cast<uint32_t>(raw[6]) << 16 | static_cast<uint32_t>(raw[7]) << 24;
    *table = raw + 8;
    *tableSize = length < rawSize - 8 ? length : rawSize - 8;
    return true;
}

std::vector<SmbiosStructure> WalkSmbiosTable(const uint8_t* table, size_t size) {
    std::vector<SmbiosStructure> list;
    if (table == nullptr) return list;
    size_t pos = 0;
    while (pos < size && size - pos >= kHeaderSize) {
        size_t length = table[pos + 1];
        // A formatted length below the header size or past the buffer ends the walk, since the
        // next structure's position depends on it.
        if (length < kHeaderSize || length > size - pos) break;
        // The string set ends at the first pair of NULs; a structure without strings is just the pair.
        size_t i = pos + length;
        while (i + 1 < size && !(table[i] == 0 && table[i + 1] == 0)) ++i;
        // Without a double NUL before the end, the structure is kept with its size running to the
        // end of the table, and the walk stops after it. Example: length 4 at pos 0 followed by
        // two NULs gives i = 4 and end = 6.
        bool complete = i + 1 < size;
        size_t end = complete ? i + 2 : size;

        SmbiosStructure s;
        s.type = table[pos];
        s.data = table + pos;
        s.length = length;
        s.size = end - pos;
        list.push_back(s);
        if (!complete) break;
        pos = end;
    }
    return list;
}

// Each reader checks offsets against the formatted length only, so none reads into the string set.
bool SmbiosByte(const SmbiosStructure& s, size_t offset, uint8_t* value) {
    if (offset >= s.length) return false;
    *value = s.data[offset];
    return true;
}

bool SmbiosWord(const SmbiosStructure& s, size_t offset, uint16_t* value) {
    // Testing offset < length first keeps length - offset from wrapping below zero.
    if (offset >= s.length || s.length - offset < 2) return false;
    *value = static_cast<uint16_t>(s.data[offset] | s.data[offset + 1] << 8);
    return true;
}

bool SmbiosDword(const SmbiosStructure& s, size_t offset, uint32_t* value) {
    if (offset >= s.length || s.length - offset < 4) return false;
    *value = static_cast<uint32_t>(s.data[offset]) | static_cast<uint32_t>(s.data[offset + 1]) << 8 |
             static_cast<uint32_t>(s.data[offset + 2]) << 16 | static_cast<uint32_t>(s.data[offset + 3]) << 24;
    return true;
}

// String numbers count from 1 within the set after the formatted part, and 0 means no string.
// Example: set "A\0B\0\0" with number 2: the loop steps past "A" and its NUL onto 'B', and the
// copy stops at the next NUL, giving "B".
std::string SmbiosString(const SmbiosStructure& s, size_t offset) {
    uint8_t number = 0;
    if (!SmbiosByte(s, offset, &number) || number == 0) return kNullString;
    const char* p = reinterpret_cast<const char*>(s.data) + s.length;
    const char* end = reinterpret_cast<const char*>(s.data) + s.size;
    // An empty set starts with a NUL, so any nonzero number is absent from it.
    if (p >= end || *p == '\0') return kNullString;
    for (unsigned n = 1; n < number; ++n) {
        while (p < end && *p != '\0') ++p;
        // Past the table's end, or an empty string (the end of the set): the number lies beyond it.
        if (end - p < 2 || p[1] == '\0') return kNullString;
        ++p;
    }
    const char* q = p;
    while (q < end && *q != '\0') ++q;
    return std::string(p, q);
}

bool GetSmbiosSystemStrings(const uint8_t* table, size_t size, std::string& serial, std::string& product,
                            std::string& manufacturer) {
    return GetIdentityStrings(table, size, 1, serial, product, manufacturer);
}

bool GetSmbiosBoardStrings(const uint8_t* table, size_t size, std::string& serial, std::string& product,
                           std::string& manufacturer) {
    return GetIdentityStrings(table, size, 2, serial, product, manufacturer);
}

// Each type 0 structure overwrites the previous one, so the last in the table wins; with none, the
// fields keep their defaults.
SmbiosBiosStrings DecodeSmbiosBios(const uint8_t* table, size_t size) {
    SmbiosBiosStrings bios;
    for (const SmbiosStructure& s : WalkSmbiosTable(table, size)) {
        if (s.type != 0) continue;
        bios.vendor = SmbiosString(s, 4);
        bios.version = SmbiosString(s, 5);
    }
    return bios;
}

// Sums the size word at offset 12 of each type 17 structure; deviceCount counts every accepted
// structure and populatedCount only those with a nonzero size.
SmbiosMemorySizes DecodeSmbiosMemory(const uint8_t* table, size_t size) {
    SmbiosMemorySizes memory;
    for (const SmbiosStructure& s : WalkSmbiosTable(table, size)) {
        uint16_t field = 0;
        if (s.type != 17 || !SmbiosWord(s, 12, &field)) continue;
        if (field & 0x8000) continue;  // kilobyte units, or 0xFFFF: unknown
        uint32_t megabytes = field;
        uint32_t extended = 0;
        // 0x7FFF moves the size to the dword at 0x1C with its top bit masked: extended 0x00010000
        // gives 65536 MB. If that dword lies beyond the formatted length, 32767 is added as it
        // stands.
        if (field == 0x7FFF && SmbiosDword(s, 0x1C, &extended)) megabytes = extended & 0x7FFFFFFF;
        memory.totalMB += megabytes;
        ++memory.deviceCount;
        if (megabytes != 0) ++memory.populatedCount;
    }
    return memory;
}
