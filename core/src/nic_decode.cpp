/*
 * Small helpers for network adapter records: MAC text, the buffer size for a number of adapter
 * records and text read from fixed-size char fields.
 */
#include "core/nic_decode.h"

#include <cstring>

// Gives lowercase hex pairs joined by colons, such as "00:1a:2b:3c:4d:5e". Null gives "", and
// longer lengths are cut to kMaxAdapterAddressLength.
std::wstring MacText(const uint8_t* address, uint32_t length) {
    static const wchar_t kDigits[] = L"0123456789abcdef";
    std::wstring text;
    if (!address) return text;
    if (length > kMaxAdapterAddressLength) length = kMaxAdapterAddressLength;
    for (uint32_t i = 0; i < length; ++i) {
        if (i) text += L':';
        text += kDigits[address[i] >> 4];
        text += kDigits[address[i] & 0x0F];
    }
    return text;
}

uint32_t AdapterBufferBytes(uint32_t asked, uint32_t recordBytes) {
    if (recordBytes == 0) return 0;
    // Rounds up to whole records, with at least one. Asking 1000 bytes with 640-byte records gives
    // 2 records, 1280 bytes; a result past 32 bits gives 0.
    uint64_t records = (static_cast<uint64_t>(asked) + recordBytes - 1) / recordBytes;
    if (records == 0) records = 1;
    uint64_t bytes = records * recordBytes;
    return bytes > 0xFFFFFFFFu ? 0 : static_cast<uint32_t>(bytes);
}

int AdapterEstimate(uint32_t bufferBytes, uint32_t recordBytes) {
    return recordBytes == 0 ? 0 : static_cast<int>(bufferBytes / recordBytes);
}

std::string FieldText(const char* field, size_t capacity) {
    if (!field) return std::string();
    // Reads up to the first zero, or the whole capacity when there is none.
    const void* nul = std::memchr(field, 0, capacity);
    return std::string(field, nul ? static_cast<size_t>(static_cast<const char*>(nul) - field) : capacity);
}

std::string TrimBlanks(const std::string& text) {
    const char* blanks = " \t\n\v\f\r";
    size_t first = text.find_first_not_of(blanks);
    // A text made only of blanks gives "".
    if (first == std::string::npos) return std::string();
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}
