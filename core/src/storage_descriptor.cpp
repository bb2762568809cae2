/*
 * Reads a storage device descriptor answer into vendor, product and serial strings, a removable
 * flag and a bus type, then turns them into display text. DecodeStorageDescriptor fills a
 * StorageDescriptor whose has-flags say which strings were present. VendorName and VendorLine
 * build labels from it, replacing a "VID:" vendor with a maker name looked up by hexadecimal id.
 * TrimAnsi strips unprintable characters and spaces from both ends of a string.
 */
#include "core/storage_descriptor.h"

namespace {

uint32_t Dword(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}

// The text at offset, up to its NUL or the end of the answer; false when there is none.
bool TextAt(const uint8_t* bytes, size_t returned, uint32_t offset, std::string* text) {
    // An offset of 0 marks an absent string; a string that runs to the end of the answer without a
    // NUL is cut there.
    if (offset == 0 || offset >= returned) return false;
    const uint8_t* start = bytes + offset;
    size_t length = 0;
    while (offset + length < returned && start[length] != 0) ++length;
    text->assign(reinterpret_cast<const char*>(start), length);
    return true;
}

// Space is excluded, so trimming by this test also removes spaces.
bool IsPrintable(unsigned char c) { return c > 0x20 && c < 0x7F; }

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The run-time library's strtoul with base 16 on a 32-bit unsigned long: blanks, a sign, an
// optional "0x", then hexadecimal digits; past 32 bits the largest value; a minus sign negates.
uint32_t HexValue(const std::string& text) {
    // Example: "-1" gives 0xFFFFFFFF, and "0xZ" keeps its prefix, reads the lone 0 and gives 0.
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    // The "0x" prefix is skipped only when a hex digit follows it.
    if (i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X') && i + 2 < text.size() &&
        HexDigit(text[i + 2]) >= 0)
        i += 2;
    uint64_t v = 0;
    bool overflow = false;
    for (; i < text.size() && HexDigit(text[i]) >= 0; ++i) {
        v = v * 16 + static_cast<uint64_t>(HexDigit(text[i]));
        // Clamping v keeps later digits from overflowing 64 bits; the flag makes the result
        // UINT32_MAX even with a minus sign.
        if (v > UINT32_MAX) {
            overflow = true;
            v = UINT32_MAX;
        }
    }
    if (overflow) return UINT32_MAX;
    uint32_t value = static_cast<uint32_t>(v);
    return negative ? static_cast<uint32_t>(0u - value) : value;
}

}  // namespace

StorageDescriptor DecodeStorageDescriptor(const uint8_t* bytes, size_t returned) {
    StorageDescriptor d;
    // An answer shorter than the fixed part leaves valid false.
    if (!bytes || returned < kStorageDescriptorFixedBytes) return d;
    d.valid = true;
    d.removable = bytes[10] != 0;
    d.busType = Dword(bytes + 28);
    d.hasVendor = TextAt(bytes, returned, Dword(bytes + 12), &d.vendor);
    d.hasProduct = TextAt(bytes, returned, Dword(bytes + 16), &d.product);
    d.hasSerial = TextAt(bytes, returned, Dword(bytes + 24), &d.serial);
    return d;
}

int UsbOrSdBus(const StorageDescriptor& d) { return d.busType == kBusTypeUsb || d.busType == kBusTypeSd ? 1 : 0; }

const char* FlashMakerName(uint8_t id) {
    switch (id) {
        case 0x02:
        case 0x45: return "SANDISK";
        case 0x11: return "TOSHIBA";
        case 0x13:
        case 0xFE: return "MICRON";
        case 0x15: return "SAMSUNG";
        case 0x33: return "NUMONYX";
        case 0x70: return "KINGSTON";
        case 0x90: return "Hynix";
        case 0xF4: return "BIWIN";
        case 0xFB: return "SWISSBIT";
        default: return "GENERIC";
    }
}

std::string VendorName(const StorageDescriptor& d) {
    // Without a vendor string the label is " - ".
    if (!d.hasVendor) return " - ";
    std::string name = d.vendor;
    if (name.find("VID:") != std::string::npos) {
        // Parsing starts after the first four characters: "VID:0x45" gives 0x45, whose low byte
        // picks the name; an id of 0 keeps the vendor text.
        uint32_t id = HexValue(name.substr(4));
        if (id > 0) name = FlashMakerName(static_cast<uint8_t>(id & 0xFF));
    }
    return name;
}

std::string VendorLine(const StorageDescriptor& d) {
    // The vendor goes on the first line, and the product follows the newline only when present.
    std::string line = VendorName(d) + "\n";
    if (d.hasProduct) line += d.product;
    return line;
}

std::string TrimAnsi(const std::string& text) {
    if (text.empty()) return text;
    size_t first = 0;
    while (first < text.size() && !IsPrintable(static_cast<unsigned char>(text[first]))) ++first;
    // Text with no printable character becomes a single space; empty text stays empty.
    if (first == text.size()) return " ";
    size_t last = text.size() - 1;
    while (!IsPrintable(static_cast<unsigned char>(text[last]))) --last;
    return text.substr(first, last - first + 1);
}
