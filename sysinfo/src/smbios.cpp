/*
 * Reads identity, BIOS and memory facts from the raw SMBIOS firmware table. Every getter fetches a
 * fresh copy through g_SmbiosTableSource, finds the structure table with SmbiosStructureTable,
 * passes it to a decoder and widens the decoded 8-bit strings. Every getter returns 1; when no
 * structure table is found, its outputs keep the values they had.
 */
#include "sysinfo/smbios.h"

#include <new>
#include <string>

#include "core/smbios_decode.h"

namespace {

// The raw-SMBIOS firmware table provider, the letters RSMB.
const DWORD kRawSmbiosProvider = 0x52534D42;

// SMBIOS strings are 8-bit text in the ANSI code page of the machine.
CString FirmwareText(const std::string& text) {
    // The conversion uses the calling thread's ANSI code page, CP_THREAD_ACP.
    return CString(fw::Widen(text.data(), static_cast<int>(text.size()), CP_THREAD_ACP));
}

// The structure table of a fetched raw table; false when there is none.
bool StructureTable(const std::vector<uint8_t>& raw, const uint8_t** table, size_t* size) {
    // An empty fetch is refused here before SmbiosStructureTable sees it.
    return !raw.empty() && SmbiosStructureTable(raw.data(), raw.size(), table, size);
}

// Shared by the system and board getters, which differ only in their decoder. The three outputs
// are written together, and only when the decoder returns true.
int GetIdentity(bool (*decode)(const uint8_t*, size_t, std::string&, std::string&, std::string&), CString& serial,
                CString& product, CString& manufacturer) {
    std::vector<uint8_t> raw = g_SmbiosTableSource();
    const uint8_t* table = nullptr;
    size_t size = 0;
    if (!StructureTable(raw, &table, &size)) return 1;
    std::string s, p, m;
    if (decode(table, size, s, p, m)) {
        serial = FirmwareText(s);
        product = FirmwareText(p);
        manufacturer = FirmwareText(m);
    }
    return 1;
}

}  // namespace

// Every getter fetches through this pointer, so assigning it supplies a different raw table.
std::vector<uint8_t> (*g_SmbiosTableSource)() = FetchSmbiosTable;

std::vector<uint8_t> FetchSmbiosTable() {
    std::vector<uint8_t> raw;
    // The first call, with no buffer, returns the size needed. A size of 0 gives an empty table.
    UINT size = ::GetSystemFirmwareTable(kRawSmbiosProvider, 0, nullptr, 0);
    if (size == 0) return raw;
    try {
        raw.resize(size);
    } catch (const std::bad_alloc&) {
        return std::vector<uint8_t>();
    }
    UINT got = ::GetSystemFirmwareTable(kRawSmbiosProvider, 0, raw.data(), size);
    // A second answer of 0, or one larger than the buffer, discards the table; a smaller answer
    // trims the buffer to it.
    if (got == 0 || got > size) return std::vector<uint8_t>();
    raw.resize(got);
    return raw;
}

int GetSmbiosSystemInfo(CString& serial, CString& product, CString& manufacturer) {
    return GetIdentity(GetSmbiosSystemStrings, serial, product, manufacturer);
}

int GetSmbiosBoardInfo(CString& serial, CString& product, CString& manufacturer) {
    return GetIdentity(GetSmbiosBoardStrings, serial, product, manufacturer);
}

int GetSmbiosBiosInfo(CString& vendor, CString& version) {
    std::vector<uint8_t> raw = g_SmbiosTableSource();
    const uint8_t* table = nullptr;
    size_t size = 0;
    if (!StructureTable(raw, &table, &size)) return 1;
    // This decoder has no success flag, so vendor and version are assigned whenever a structure
    // table is found.
    SmbiosBiosStrings bios = DecodeSmbiosBios(table, size);
    vendor = FirmwareText(bios.vendor);
    version = FirmwareText(bios.version);
    return 1;
}

int GetSmbiosMemoryInfo(DWORD& totalMB, DWORD& deviceCount, DWORD& populatedCount) {
    std::vector<uint8_t> raw = g_SmbiosTableSource();
    const uint8_t* table = nullptr;
    size_t size = 0;
    if (!StructureTable(raw, &table, &size)) return 1;
    // As with the BIOS getter, all three counts are assigned once a structure table is found.
    SmbiosMemorySizes memory = DecodeSmbiosMemory(table, size);
    totalMB = memory.totalMB;
    deviceCount = memory.deviceCount;
    populatedCount = memory.populatedCount;
    return 1;
}
