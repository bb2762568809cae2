// Device ids and registry strings as they reach the device scanners: the bytes as registry
// string data (UTF-16), and that text as a hardware id, a device name and a port map value.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/device_scan.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::wstring text = RegistryStringData(data, size);
    if (text.size() > size / 2) __builtin_trap();
    PciIds ids = ParsePciHardwareId(text);
    if (ids.vendor.size() > 4 || ids.device.size() > 4 || ids.subsysVendor.size() > 4 || ids.subsysId.size() > 4)
        __builtin_trap();

    DeviceRecord device;
    device.className = L"Display";
    device.hardwareId = text;
    DeviceRecord camera;
    camera.className = L"Camera";
    camera.description = text;
    std::vector<std::wstring> names = NameDisplayAdapters(
        {device, camera}, 3, [](const std::wstring& section, const std::wstring& key) { return section + key; });
    CameraScan scan = ScanCameras({device, camera}, {L"cam", text}, 1, true, [](const std::wstring& s) { return s; });
    if (names.size() > 3 || scan.names.size() > 1) __builtin_trap();
    (void)CandidateProfileValues(scan.candidates);
    (void)MakeDeviceList({device, camera}, [](const std::wstring& s) { return s; });
    (void)SerialPortListText({{text, text}});
    return 0;
}
