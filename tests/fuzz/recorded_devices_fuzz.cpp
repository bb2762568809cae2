// The recorded device lists that the bus-device module reads in place of nothing but its own list:
// any text.
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/devicerules.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const auto devices = ParseRecordedDevices(text);
    if (devices.size() > kMaxRecordedDevices) __builtin_trap();
    for (const RecordedDevice& d : devices) {
        if (d.name.empty() || d.name.size() > kMaxDeviceNameBytes) __builtin_trap();
        for (char c : d.name)
            if (static_cast<unsigned char>(c) < 0x20) __builtin_trap();
        ListedDevice l = ListDevice(d.state);
        if (l.listed) (void)ClassifyDevice(l.status, l.problem);
    }
    const RecordedScanFailures failures = ParseRecordedScanFailures(text);
    if (!failures.openFails && failures.openError != 0) __builtin_trap();
    if (!failures.enumFails && (failures.enumIndex != 0 || failures.enumError != 0)) __builtin_trap();
    return 0;
}
