/*
 * Decodes answers to storage property queries into text and numbers, and formats sizes for
 * display. DecodeStorageDeviceDescriptor reads the bus type and the product, revision and serial
 * strings through offsets stored in the answer, and BusTypeName turns the bus type into a label.
 * NvmeIdentifyQuery builds a request buffer that DecodeNvmeIdentify reads back once filled,
 * finding the identify data through the offset written into that same buffer. GeometryMegabytes
 * and CapacityText turn a disk geometry into decimal megabytes and then a short label.
 */
#include "core/storage_decode.h"

#include <cstring>
#include <limits>

// Indexed directly by bus type number, so the entry order is the numbering.
const wchar_t* const BusTypeNames[19] = {
    L"Unknown", L"SCSI", L"ATAPI", L"ATA", L"1394", L"SSA", L"FIBRE", L"USB", L"RAID", L"iSCSI",
    L"SAS", L"SATA", L"SD", L"MMC", L"Virtual", L"FileBackedVirtual", L"Storage Spaces", L"NVMe",
    L"Microsoft Reserved",
};

std::wstring BusTypeName(uint32_t busType) {
    // Numbers past the table give an empty string.
    return busType < kBusTypeNameCount ? std::wstring(BusTypeNames[busType]) : std::wstring();
}

namespace {

uint32_t Dword(const uint8_t* data, size_t at) {
    return static_cast<uint32_t>(data[at]) | static_cast<uint32_t>(data[at + 1]) << 8 |
           static_cast<uint32_t>(data[at + 2]) << 16 | static_cast<uint32_t>(data[at + 3]) << 24;
}

void PutDword(uint8_t* data, size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i) data[at + i] = static_cast<uint8_t>(value >> (8 * i));
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// Strips ASCII blanks from both ends; all-blank text becomes empty.
std::string Trimmed(std::string text) {
    size_t first = 0;
    while (first < text.size() && IsBlank(text[first])) ++first;
    size_t last = text.size();
    while (last > first && IsBlank(text[last - 1])) --last;
    return text.substr(first, last - first);
}

// The text of a fixed field: up to its first NUL.
std::string FieldText(const uint8_t* data, size_t length) {
    const void* nul = std::memchr(data, 0, length);
    size_t n = nul ? static_cast<size_t>(static_cast<const uint8_t*>(nul) - data) : length;
    return std::string(reinterpret_cast<const char*>(data), n);
}

// The string at a descriptor offset; false when the offset points at no string.
bool DescriptorString(const uint8_t* data, size_t returned, uint32_t offset, std::string* text) {
    // Offsets inside the fixed part, 0 included, point at no string; reading stops at the end of
    // the answer or after kMaxDescriptorString bytes, whichever comes first.
    if (offset < kStorageDescriptorFixedBytes || offset >= returned) return false;
    size_t room = returned - offset;
    *text = FieldText(data + offset, room < kMaxDescriptorString ? room : kMaxDescriptorString);
    return true;
}

}  // namespace

bool DecodeStorageDeviceDescriptor(const uint8_t* data, size_t returned, StorageDeviceStrings* out) {
    // The bus type dword at 28 is the last fixed field read, hence the 32-byte minimum; the output
    // is reset first so that fields with no string stay empty.
    if (!data || !out || returned < 32) return false;
    *out = StorageDeviceStrings();
    out->busType = Dword(data, 28);
    out->hasProductId = DescriptorString(data, returned, Dword(data, 16), &out->productId);
    // Revision and serial are trimmed only when found; the product id is kept as returned.
    if (DescriptorString(data, returned, Dword(data, 20), &out->revision)) out->revision = Trimmed(out->revision);
    if (DescriptorString(data, returned, Dword(data, 24), &out->serial)) out->serial = Trimmed(out->serial);
    return true;
}

bool DecodeSeekPenalty(const uint8_t* data, size_t returned, bool* incursSeekPenalty) {
    if (!data || !incursSeekPenalty || returned < 9) return false;
    *incursSeekPenalty = data[8] != 0;
    return true;
}

// The dwords from offset 8 onward form the protocol-specific part; the data offset at 24 counts
// from that part's start at 8, which DecodeNvmeIdentify relies on.
std::vector<uint8_t> NvmeIdentifyQuery() {
    std::vector<uint8_t> query(kNvmeQueryBytes, 0);
    uint8_t* buffer = query.data();
    PutDword(buffer, 0, 49);  // StorageAdapterProtocolSpecificProperty
    PutDword(buffer, 4, 0);   // PropertyStandardQuery
    PutDword(buffer, 8, 3);   // ProtocolTypeNvme
    PutDword(buffer, 12, 1);  // NVMeDataTypeIdentify
    PutDword(buffer, 16, 1);  // identify controller
    PutDword(buffer, 20, 0);
    PutDword(buffer, 24, kNvmeDataOffset);
    PutDword(buffer, 28, kNvmeDataLength);
    return query;
}

bool DecodeNvmeIdentify(const uint8_t* buffer, size_t returned, NvmeIdentity* out) {
    if (!buffer || !out) return false;
    // Only the query buffer's own length is used, even when more is reported returned.
    size_t size = returned < kNvmeQueryBytes ? returned : kNvmeQueryBytes;
    if (size < 32) return false;
    // 8 + offset + 72 <= size, in 64 bits so that no offset wraps round.
    uint64_t start = 8 + static_cast<uint64_t>(Dword(buffer, 24));
    // The 72 bytes cover the identify controller data's serial at 4, model at 24 and 8-byte
    // firmware revision at 64.
    if (start + 72 > size) return false;
    const uint8_t* identify = buffer + start;
    out->serial = Trimmed(FieldText(identify + 4, 20));
    out->model = Trimmed(FieldText(identify + 24, 40));
    out->revision = Trimmed(FieldText(identify + 64, 8));
    return true;
}

uint64_t GeometryMegabytes(uint64_t cylinders, uint32_t tracksPerCylinder, uint32_t sectorsPerTrack,
                           uint32_t bytesPerSector) {
    const uint64_t kMost = std::numeric_limits<uint64_t>::max();
    // Multiplies cylinders by each factor in turn, and any overflow returns the largest count.
    // Example: 1000 cylinders, 255 tracks, 63 sectors and 512 bytes give 8,225,280,000 bytes, so
    // 8225 MB.
    uint64_t bytes = cylinders;
    for (uint64_t factor : {static_cast<uint64_t>(tracksPerCylinder), static_cast<uint64_t>(sectorsPerTrack),
                            static_cast<uint64_t>(bytesPerSector)}) {
        if (__builtin_mul_overflow(bytes, factor, &bytes)) return kMost / 1000000;
    }
    return bytes / 1000000;
}

std::wstring CapacityText(uint64_t megabytes) {
    // Units step by 1000 and truncate: 1999 MB shows as "1 GB", and 1,550,000 MB becomes 1550 GB,
    // shown as "1.5 TB".
    if (megabytes < 1000) return std::to_wstring(megabytes) + L" MB";
    uint64_t gigabytes = megabytes / 1000;
    if (gigabytes < 1000) return std::to_wstring(gigabytes) + L" GB";
    return std::to_wstring(gigabytes / 1000) + L"." + std::to_wstring(gigabytes % 1000 / 100) + L" TB";
}
