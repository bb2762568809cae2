// Answers of storage drivers, decoded from plain bytes: the storage device descriptor, the
// seek-penalty descriptor and the NVMe identify-controller answer, the capacity text of a drive's
// geometry and the names of the storage bus types. Every offset and length in an answer comes from
// a driver and is checked against the bytes it returned.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The names of the storage bus types 0 to 18, indexed by the bus type value.
extern const wchar_t* const BusTypeNames[19];
const size_t kBusTypeNameCount = 19;
// The name of a bus type; empty for a value beyond the table.
std::wstring BusTypeName(uint32_t busType);

// STORAGE_DEVICE_DESCRIPTOR: version, size, device type bytes, then the offsets of the vendor id
// (12), product id (16), product revision (20) and serial number (24), the bus type (28) and the
// raw properties (length at 32, bytes from 36).
const size_t kStorageDescriptorFixedBytes = 36;
// The longest string taken from a descriptor, in bytes.
const size_t kMaxDescriptorString = 256;

struct StorageDeviceStrings {
    bool hasProductId = false;  // the product-id offset points into the returned bytes
    std::string productId;      // as stored
    std::string revision;       // white space removed at both ends
    std::string serial;         // white space removed at both ends
    uint32_t busType = 0;
};
// Decodes the first `returned` bytes of a device descriptor. False when they do not reach the bus
// type. A string offset of 0, one inside the fixed part or one at or beyond the returned bytes
// gives no string; a string ends at its NUL, at the returned bytes' end or after
// kMaxDescriptorString bytes.
bool DecodeStorageDeviceDescriptor(const uint8_t* data, size_t returned, StorageDeviceStrings* out);

// DEVICE_SEEK_PENALTY_DESCRIPTOR (version, size, IncursSeekPenalty at 8). False when the returned
// bytes do not reach the flag.
bool DecodeSeekPenalty(const uint8_t* data, size_t returned, bool* incursSeekPenalty);

// The NVMe identify-controller query: one buffer for request and answer.
const size_t kNvmeQueryBytes = 4144;
const uint32_t kNvmeDataOffset = 40;   // counted from byte 8, the protocol-specific data
const uint32_t kNvmeDataLength = 4096;
// The request: property 49 (adapter protocol-specific), standard query, protocol 3 (NVMe), data
// type 1 (identify), value 1 (controller), the data offset and length; the rest zero.
std::vector<uint8_t> NvmeIdentifyQuery();

struct NvmeIdentity {
    std::string model;     // bytes 24-63 of the identify data
    std::string serial;    // bytes 4-23
    std::string revision;  // bytes 64-71
};
// Decodes the answer in the first `returned` bytes of the query buffer (at most kNvmeQueryBytes
// count). The identify data starts at 8 + the returned data offset; false unless its first 72
// bytes lie inside the answer. Each text ends at its NUL and loses white space at both ends.
bool DecodeNvmeIdentify(const uint8_t* buffer, size_t returned, NvmeIdentity* out);

// Megabytes (10^6 bytes, remainder dropped) of cylinders x tracks x sectors x bytes per sector;
// a product beyond 64 bits counts as the largest 64-bit number.
uint64_t GeometryMegabytes(uint64_t cylinders, uint32_t tracksPerCylinder, uint32_t sectorsPerTrack,
                           uint32_t bytesPerSector);
// "%d MB" below 1000 MB, "%d GB" below 1000 GB, else "%d.%d TB" with the tenths of a terabyte cut,
// every number in 64 bits.
std::wstring CapacityText(uint64_t megabytes);
