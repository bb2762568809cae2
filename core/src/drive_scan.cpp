/*
 * Prepares drive data held in a DriveScanRecord for display and builds the text of drive tiles.
 * SwapIdentifyTexts swaps the two bytes of each 16-bit word in the serial, firmware and model
 * fields of the ATA IDENTIFY data, which store their text that way. UseDescriptorIdentity
 * overwrites the model and serial fields with descriptor strings; for those strings to show, it
 * has to run after any swap and before CopyIdentityTexts, which reads the fields into the record's
 * trimmed, zero-terminated texts. ReadSmartThresholds matches thresholds by attribute id against
 * the list that ReadSmartData builds, so it must run after ReadSmartData.
 */
#include "core/drive_scan.h"

#include <cstring>

#include "core/storage_descriptor.h"

namespace {

// Swaps the bytes of each pair, so the bytes "eS" become "Se". An odd last byte stays where it is.
void SwapPairs(uint8_t* field, size_t bytes) {
    for (size_t i = 0; i + 1 < bytes; i += 2) {
        uint8_t t = field[i];
        field[i] = field[i + 1];
        field[i + 1] = t;
    }
}

// Zero-fills the whole field first, so a short text leaves zero padding. A text longer than the
// field is cut at the field's length, and a text that fills the field gets no terminator.
void Fill(uint8_t* field, size_t bytes, const std::string& text) {
    std::memset(field, 0, bytes);
    std::memcpy(field, text.data(), text.size() < bytes ? text.size() : bytes);
}

// The field up to its first zero byte (the IDENTIFY fields are not zero-terminated), trimmed, into
// a text of capacity bytes (one of them the terminator).
void CopyTrimmed(const uint8_t* field, size_t bytes, char* out, size_t capacity) {
    size_t length = 0;
    while (length < bytes && field[length] != 0) ++length;
    std::string trimmed = TrimAnsi(std::string(reinterpret_cast<const char*>(field), length));
    // Keeps one byte back so the terminator always fits. Longer trimmed texts are cut.
    size_t n = trimmed.size() < capacity - 1 ? trimmed.size() : capacity - 1;
    std::memcpy(out, trimmed.data(), n);
    out[n] = 0;
}

}  // namespace

void SwapIdentifyTexts(DriveScanRecord& r) {
    SwapPairs(r.identify + kIdentifySerialOffset, kIdentifySerialBytes);
    SwapPairs(r.identify + kIdentifyFirmwareOffset, kIdentifyFirmwareBytes);
    SwapPairs(r.identify + kIdentifyModelOffset, kIdentifyModelBytes);
}

void UseDescriptorIdentity(DriveScanRecord& r, const std::string& product, const std::string& serial) {
    Fill(r.identify + kIdentifyModelOffset, kIdentifyModelBytes, product);
    Fill(r.identify + kIdentifySerialOffset, kIdentifySerialBytes, serial);
}

void CopyIdentityTexts(DriveScanRecord& r) {
    CopyTrimmed(r.identify + kIdentifySerialOffset, kIdentifySerialBytes, r.serialText, sizeof(r.serialText));
    CopyTrimmed(r.identify + kIdentifyModelOffset, kIdentifyModelBytes, r.modelText, sizeof(r.modelText));
}

// Rebuilds the attribute list from scratch. An entry whose id byte is 0 is an empty slot and is
// skipped. Each kept entry is copied with one extra byte after it, set to 0 here;
// ReadSmartThresholds stores the matching threshold in that byte.
void ReadSmartData(DriveScanRecord& r, const uint8_t (&page)[kAtaSectorBytes]) {
    r.selfTestStatus = page[kSmartSelfTestStatus];
    r.attributeCount = 0;
    for (int i = 0; i < kSmartEntryCount; ++i) {
        const uint8_t* entry = page + kSmartFirstEntry + kSmartEntryBytes * static_cast<size_t>(i);
        if (entry[0] == 0) continue;
        uint8_t* slot = r.attributes[r.attributeCount++];
        std::memcpy(slot, entry, kSmartEntryBytes);
        slot[kSmartEntryBytes] = 0;
    }
}

void ReadSmartThresholds(DriveScanRecord& r, const uint8_t (&page)[kAtaSectorBytes]) {
    for (int i = 0; i < kSmartEntryCount; ++i) {
        const uint8_t* entry = page + kSmartFirstEntry + kSmartEntryBytes * static_cast<size_t>(i);
        if (entry[0] == 0) continue;
        // Compares ids against the collected attributes only. Every attribute with the matching id
        // gets byte 1 of the threshold entry, and an attribute with no threshold entry keeps 0.
        for (int a = 0; a < r.attributeCount && a < kSmartEntryCount; ++a)
            if (r.attributes[a][0] == entry[0]) r.attributes[a][kSmartEntryBytes] = entry[1];
    }
}

// Ends every line with "\n" and then turns each LF into CRLF. A CR that already stands before an
// LF is dropped first, so it is not doubled: {"a\r", "b"} gives "a\r\nb\r\n". A lone CR stays as
// it is.
std::string DetailsText(const std::vector<std::string>& lines) {
    std::string joined;
    for (const std::string& line : lines) joined += line + "\n";
    std::string out;
    out.reserve(joined.size() * 2);
    for (size_t i = 0; i < joined.size(); ++i) {
        if (joined[i] == '\r' && i + 1 < joined.size() && joined[i + 1] == '\n') continue;
        if (joined[i] == '\n') out += '\r';
        out += joined[i];
    }
    return out;
}

std::wstring GigabytesText(uint64_t bytes) {
    // Uses decimal gigabytes rounded to the nearest whole one: 500107862016 bytes is 500.1 GB,
    // shown as "500".
    const double gigabytes = static_cast<double>(bytes) / 1e9;
    return std::to_wstring(static_cast<uint64_t>(gigabytes + 0.5));
}

std::wstring DriveTileText(int number, uint64_t bytes, const std::wstring& model, const std::wstring& serial,
                           const std::wstring& letters) {
    // For example, "#2   500 GB\n" followed by the model line, the serial line and the letters in
    // parentheses.
    return L"#" + std::to_wstring(number) + L"   " + GigabytesText(bytes) + L" GB\n" + model + L"\n" + serial + L"\n(" +
           letters + L")";
}

std::wstring UsbTileText(int number, uint64_t bytes, const std::wstring& vendorLine, const std::wstring& letters) {
    return L"#" + std::to_wstring(number) + L"   " + GigabytesText(bytes) + L" GB\n" + vendorLine + L"\n(" + letters +
           L")";
}

int DriveResultByteIndex(int driveNumber) {
    // Drives 0 to kDrivesWithResultByte - 1 map to bytes 1 and up, so drive 0 gives 1. Any other
    // number gives -1.
    return driveNumber >= 0 && driveNumber < kDrivesWithResultByte ? 1 + driveNumber : -1;
}
