// The storage device descriptor of a drive: the bytes are the answer as the request returned it.
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/drive_scan.h"
#include "core/storage_descriptor.h"

// Decodes the bytes as a storage device descriptor and traps on any broken rule: texts that reach
// the input's length, a vendor line with no line break, a badly trimmed product, or identity texts
// copied without a closing zero.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    StorageDescriptor d = DecodeStorageDescriptor(data, size);
    if (!d.valid) {
        // Input at least as long as the fixed part must decode, and an invalid result may mark no
        // text present.
        if (size >= kStorageDescriptorFixedBytes || d.hasVendor || d.hasProduct || d.hasSerial) __builtin_trap();
        return 0;
    }
    // Every text lies inside the answer.
    if (d.vendor.size() >= size || d.product.size() >= size || d.serial.size() >= size) __builtin_trap();
    const std::string line = VendorLine(d);
    if (line.find('\n') == std::string::npos) __builtin_trap();
    const std::string trimmed = TrimAnsi(d.product);
    if (d.product.empty() != trimmed.empty() || trimmed.size() > d.product.size() + 1) __builtin_trap();
    // Only a lone space may remain as is; any other trimmed product starts above 0x20 and ends
    // below 0x7F.
    if (!trimmed.empty() && trimmed != " " &&
        (static_cast<unsigned char>(trimmed.front()) <= 0x20 || static_cast<unsigned char>(trimmed.back()) >= 0x7F))
        __builtin_trap();
    DriveScanRecord record;
    UseDescriptorIdentity(record, d.product, d.serial);
    CopyIdentityTexts(record);
    if (record.modelText[sizeof(record.modelText) - 1] != 0 || record.serialText[sizeof(record.serialText) - 1] != 0)
        __builtin_trap();
    (void)UsbOrSdBus(d);
    return 0;
}
