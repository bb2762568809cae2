/*
 * Turns raw SMBIOS data into a text listing of memory modules plus their total size in MB, and
 * sums the maximum sizes of paging files from a text list. ListMemoryModules walks the structure
 * table. A type 16 structure sets the error-correction line, and each type 17 memory device adds a
 * block with type, speed, form factor, size, maker (with a JEDEC vendor name when one is found),
 * serial and part number. The name tables are indexed by SMBIOS codes from 1, and codes outside a
 * table give " ". PagingFilesMaxMB reads zero-separated "name initial maximum" entries.
 */
#include "core/meminfo_decode.h"

#include <cstdarg>
#include <cstdio>
#include <limits>
#include <vector>

#include "core/smbios_decode.h"

namespace {

const char kBlank[] = " ";

const char* const kErrorCorrection[] = {"Other", "Unknown", "No ECC", "Parity", "Single-bit ECC", "Multi-bit ECC", "CRC"};

const char* const kMemoryType[] = {"Other",   "Unknown", "DRAM",     "EDRAM",    "VRAM",         "SRAM",
                                   "RAM",     "ROM",     "FLASH",    "EEPROM",   "FEPROM",       "EPROM",
                                   "CDRAM",   "3DRAM",   "SDRAM",    "SGRAM",    "RDRAM",        "DDR",
                                   "DDR2",    "DDR2 FB-DIMM", "Reserved", "Reserved", "Reserved", "DDR3",
                                   "FBD2",    "DDR4",    "LPDDR",    "LPDDR2",   "LPDDR3",       "LPDDR4"};

const char* const kFormFactor[] = {"Other", "Unknown",          "SIMM", "SIP",  "Chip",         "DIP",  "ZIP",    "Proprietary Card",
                                   "DIMM",  "TSOP",             "Row Of Chips", "RIMM", "SODIMM", "SRIMM", "FB-DIMM"};

// Code 1 picks the first entry, so error-correction code 3 gives "No ECC". Code 0 and codes past
// the table give " ".
template <size_t N>
const char* NameOf(const char* const (&table)[N], unsigned code) {
    return code >= 1 && code <= N ? table[code - 1] : kBlank;
}

struct JedecVendor {
    const char* code;
    const char* maker;
};

// Searched in this order: the first code that holds the text wins.
const JedecVendor kJedecVendors[] = {
    {"014F", "Transcend Information"},
    {"02FE", "Elpida Memory"},
    {"2C00", "Micron Technology"},
    {"0500", "Elpida"},
    {"0562", "PQI"},
    {"5105", "Qimonda AG i.In."},
    {"8551", "Qimonda AG i.In."},
    {"7F45", "Micron CMS"},
    {"7F98", "Kingston"},
    {"8001", "AMD"},
    {"8002", "AMI"},
    {"8004", "Fujitsu"},
    {"8007", "Hitachi"},
    {"8008", "Inmos"},
    {"800B", "Intersil"},
    {"800D", "Mostek"},
    {"800E", "Freescale(Motorola)"},
    {"8010", "NEC"},
    {"8013", "Conexant(Rockwell)"},
    {"8015", "NXP(Philips Semi, Signetics)"},
    {"8016", "Synertek"},
    {"8019", "Xicor"},
    {"801A", "Zilog"},
    {"801C", "Mitsubishi"},
    {"802C", "Micron Technology"},
    {"8040", "ProMOS/Mosel Vitelic"},
    {"806A", "Goldenram"},
    {"8083", "Fairchild"},
    {"8089", "Numonyx(Intel)"},
    {"8091", "DataRAM"},
    {"8098", "Toshiba"},
    {"80A4", "IBM"},
    {"80AD", "Hynix Semiconductor"},
    {"80C1", "Infineon(Siemens)"},
    {"80CE", "Samsung Electronics"},
    {"80DE", "Winbond Electronics"},
    {"80E0", "LG Semiconductor(Goldstar)"},
    {"830B", "Nanya Technology"},
    {"86E9", "SanMax Technologies"},
    {"AD00", "Hynix Semiconductor"},
    {"CE00", "Samsung Electronics"},
};

// The string whose number stands in the byte at offset, or " " when the field is missing or 0,
// or the number lies beyond the strings present. Never reads past the structure's bytes.
std::string StringField(const SmbiosStructure& s, size_t offset) {
    uint8_t number = 0;
    if (!SmbiosByte(s, offset, &number) || number == 0) return kBlank;
    // The strings start right after the formatted area of s.length bytes, and s.size bounds the
    // whole set.
    const char* p = reinterpret_cast<const char*>(s.data) + s.length;
    const char* end = reinterpret_cast<const char*>(s.data) + s.size;
    // String numbers count from 1, which is why 0 is turned away above.
    for (unsigned n = 1;; ++n) {
        const char* q = p;
        while (q < end && *q != '\0') ++q;
        if (q == p) return kBlank;  // an empty string ends the set
        if (n == number) return std::string(p, q);
        if (q >= end) return kBlank;  // the set is cut short by the table's end
        p = q + 1;
    }
}

std::string Printf(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string Printf(const char* format, ...) {
    va_list args;
    va_start(args, format);
    va_list copy;
    va_copy(copy, args);
    // A first pass with no buffer measures the length, and a second pass writes into a buffer of
    // that size plus the terminator. The copy is needed because the first pass uses up its
    // argument list. A result of zero or less, from empty output or a format error, gives "".
    int n = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string out;
    if (n > 0) {
        std::vector<char> buf(static_cast<size_t>(n) + 1);
        std::vsnprintf(buf.data(), buf.size(), format, args);
        out.assign(buf.data(), static_cast<size_t>(n));
    }
    va_end(args);
    return out;
}

// The decimal number at the start of text, as the run-time library's atoi reads it (blanks, a
// sign, digits), limited to the range of a signed 32-bit number.
int32_t LeadingNumber(const char* p, const char* end) {
    while (p < end && (*p == ' ' || *p == '\t')) ++p;
    bool negative = false;
    if (p < end && (*p == '+' || *p == '-')) negative = *p++ == '-';
    int64_t value = 0;
    for (; p < end && *p >= '0' && *p <= '9'; ++p) {
        value = value * 10 + (*p - '0');
        // Capping at 2^32 keeps long digit runs from overflowing int64 while still lying outside
        // the int32 range in both signs. "99999999999" therefore ends as INT32_MAX and
        // "-99999999999" as INT32_MIN.
        if (value > (int64_t(1) << 32)) value = int64_t(1) << 32;
    }
    if (negative) value = -value;
    if (value > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    if (value < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(value);
}

int32_t SaturatingAdd(int32_t a, int32_t b) {
    // Adds in 64 bits, where no overflow can occur, then clamps to the int32 range.
    int64_t sum = static_cast<int64_t>(a) + b;
    if (sum > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    if (sum < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(sum);
}

}  // namespace

const char* MemoryErrorCorrectionName(unsigned code) { return NameOf(kErrorCorrection, code); }
const char* MemoryTypeName(unsigned code) { return NameOf(kMemoryType, code); }
const char* MemoryFormFactorName(unsigned code) { return NameOf(kFormFactor, code); }

std::string LookupJedecVendor(const std::string& manufacturer) {
    // A text of two or fewer characters never names a vendor.
    if (manufacturer.size() <= 2) return kBlank;
    size_t start = 0;
    // Strips at most one leading '0' and then one 'x' or 'X'. "0x80CE" becomes "80CE", which the
    // table matches to Samsung Electronics.
    if (manufacturer[start] == '0') ++start;
    if (start < manufacturer.size() && (manufacturer[start] == 'x' || manufacturer[start] == 'X')) ++start;
    std::string rest = manufacturer.substr(start);
    if (rest.size() <= 1) return kBlank;
    for (const JedecVendor& v : kJedecVendors)
        if (std::string(v.code).find(rest) != std::string::npos) return v.maker;
    return kBlank;
}

uint32_t ListMemoryModules(const uint8_t* raw, size_t rawSize, std::string& text) {
    const uint8_t* table = nullptr;
    size_t tableSize = 0;
    std::string errorCorrection = kBlank;
    std::string modules;
    uint64_t total = 0;
    // When no table is found, the text is just " " and CRLF, and the total is 0.
    if (SmbiosStructureTable(raw, rawSize, &table, &tableSize)) {
        for (const SmbiosStructure& s : WalkSmbiosTable(table, tableSize)) {
            if (s.type == 16) {
                uint8_t code = 0;
                // Byte 6 of a type 16 structure is its error-correction code; when there are
                // several such structures, the last one wins.
                errorCorrection = SmbiosByte(s, 6, &code) ? MemoryErrorCorrectionName(code) : kBlank;
                continue;
            }
            uint16_t size = 0;
            // A memory device too short to hold its size is no module at all.
            if (s.type != 17 || !SmbiosWord(s, 12, &size)) continue;
            // By the SMBIOS layout, offset 17 is the bank locator and offset 16 the device
            // locator, so each block opens with bank, then device.
            modules += Printf("\r\n%s  %s :", StringField(s, 17).c_str(), StringField(s, 16).c_str());
            // A size of 0 marks an empty slot, listed as "None" with no further details.
            if (size == 0) {
                modules += " None\r\n";
                continue;
            }
            uint8_t type = 0, form = 0;
            uint16_t speed = 0;
            SmbiosByte(s, 18, &type);
            SmbiosByte(s, 14, &form);
            SmbiosWord(s, 21, &speed);
            std::string sizeText;
            uint32_t extended = 0;
            // In the size word, 0xFFFF means unknown, 0x7FFF sends the reader to the extended size
            // dword at 0x1C, and bit 15 set means kilobytes. 0x2000 gives "8192 MB" and 0x8200
            // gives "512 KB". Sizes in KB are left out of the MB total.
            if (size == 0xFFFF) {
                sizeText = "Unknown";
            } else if (size == 0x7FFF) {
                if (SmbiosDword(s, 0x1C, &extended)) {
                    // The top bit of the extended size is cleared, so only the lower 31 bits count
                    // as megabytes.
                    extended &= 0x7FFFFFFF;
                    sizeText = Printf("%u MB", extended);
                    total += extended;
                } else {
                    sizeText = "Unknown";  // the extended size is not in the structure
                }
            } else if (size & 0x8000) {
                sizeText = Printf("%d KB", size & 0x7FFF);
            } else {
                sizeText = Printf("%d MB", size & 0x7FFF);
                total += size & 0x7FFF;
            }
            modules += Printf("\r\n  %s-%d %s [%s]\r\n", MemoryTypeName(type), speed, MemoryFormFactorName(form),
                              sizeText.c_str());
            std::string maker = StringField(s, 23);
            modules += "  Manufacturer:" + maker;
            std::string vendor = LookupJedecVendor(maker);
            if (vendor != kBlank) modules += "[" + vendor + "]";
            modules += "\r\n";
            modules += "  SerialNO.:" + StringField(s, 24);
            modules += "  PartNO.:" + StringField(s, 26) + "\r\n";
        }
    }
    text = errorCorrection + "\r\n" + modules;
    // The 64-bit total is held at the largest 32-bit value.
    return total > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<uint32_t>(total);
}

int32_t PagingFilesMaxMB(const char* data, size_t size) {
    int32_t sum = 0;
    if (data == nullptr) return 0;
    const char* p = data;
    const char* end = data + size;
    // The list ends at its end, at an entry that starts with zero or '?', or at the buffer's end
    // even without a final terminator.
    while (p < end && *p != '\0' && *p != '?') {
        const char* textEnd = p;
        while (textEnd < end && *textEnd != '\0') ++textEnd;
        const char* first = p;
        while (first < textEnd && *first != ' ') ++first;
        if (first < textEnd) {
            int32_t initial = LeadingNumber(first + 1, textEnd);
            const char* second = first + 1;
            while (second < textEnd && *second != ' ') ++second;
            // The second number (the maximum) is used when there is one; otherwise the initial
            // size plus 50. "C:\pagefile.sys 1024 2048" adds 2048, "C:\pagefile.sys 1024" adds
            // 1074, and an entry with no blank adds nothing.
            if (second < textEnd)
                sum = SaturatingAdd(sum, LeadingNumber(second + 1, textEnd));
            else
                sum = SaturatingAdd(sum, SaturatingAdd(initial, 50));
        }
        if (textEnd >= end) break;
        p = textEnd + 1;
    }
    return sum;
}
