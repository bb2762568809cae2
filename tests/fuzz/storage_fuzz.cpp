// Storage driver answers as they reach the drive scanners: the same bytes as a device
// descriptor, a seek-penalty descriptor and an NVMe identify answer.
#include <cstddef>
#include <cstdint>

#include "core/storage_decode.h"

// Reads the same bytes as a device descriptor, a seek-penalty answer and an NVMe identify answer,
// trapping when a decoded text exceeds its limit; with 20 bytes or more it also turns the first 20
// into a disk geometry and formats its capacity.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    StorageDeviceStrings strings;
    if (DecodeStorageDeviceDescriptor(data, size, &strings)) {
        if (strings.productId.size() > kMaxDescriptorString || strings.serial.size() > kMaxDescriptorString ||
            strings.revision.size() > kMaxDescriptorString)
            __builtin_trap();
        (void)BusTypeName(strings.busType);
    }
    bool incurs = false;
    (void)DecodeSeekPenalty(data, size, &incurs);
    NvmeIdentity identity;
    if (DecodeNvmeIdentify(data, size, &identity)) {
        if (identity.model.size() > 40 || identity.serial.size() > 20 || identity.revision.size() > 8) __builtin_trap();
    }
    if (size >= 20) {
        uint64_t cylinders = 0;
        uint32_t geometry[3] = {};
        // Bytes 0 to 7 give the cylinders and bytes 8 to 19 three 32-bit values, all
        // little-endian; e.g. 01 02 then zeros gives 0x0201 = 513 cylinders.
        for (int i = 0; i < 8; ++i) cylinders |= static_cast<uint64_t>(data[i]) << (8 * i);
        for (int g = 0; g < 3; ++g)
            for (int i = 0; i < 4; ++i) geometry[g] |= static_cast<uint32_t>(data[8 + 4 * g + i]) << (8 * i);
        (void)CapacityText(GeometryMegabytes(cylinders, geometry[0], geometry[1], geometry[2]));
    }
    return 0;
}
