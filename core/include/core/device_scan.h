// What the device scanners make of the present devices, on plain records: display adapter names
// out of PCI hardware ids and the maker's name table, USB cameras by keyword, the device list
// file's text, and the serial port list out of the registry's port map. The records come from the
// device-setup interface and the registry, so every id and string in them is outside text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// The properties of one present device that the scanners read; a property that could not be read
// is absent. The hardware id is the first string of the device's hardware ids.
struct DeviceRecord {
    std::optional<std::wstring> className;
    std::optional<std::wstring> service;
    std::optional<std::wstring> friendlyName;
    std::optional<std::wstring> description;
    std::optional<std::wstring> hardwareId;
};

// The ids of a PCI hardware id of the form PCI\VEN_vvvv&DEV_dddd&SUBSYS_ssssuuuu&REV_rr: vendor
// (position 8), device (17), subsystem vendor (uuuu, 33) and subsystem (ssss, 29). A part is cut
// only when the part before it was, its marker stands at its place and its hexadecimal digits are
// all there; otherwise it and the parts after it stay empty.
struct PciIds {
    std::wstring vendor;
    std::wstring device;
    std::wstring subsysVendor;
    std::wstring subsysId;
};
PciIds ParsePciHardwareId(const std::wstring& id);

// Looks a key up in a section of the maker's name table; empty when it is not there.
using NameTableLookup = std::function<std::wstring(const std::wstring& section, const std::wstring& key)>;
// The names of up to limit display adapters: devices of class "Display" whose hardware id starts
// with "PCI". A name comes from the table (key device:subsystem vendor:subsystem, then key device,
// in the vendor's section), else from the friendly name, the description, or
// "Unknown[vendor:device:subsystem vendor:subsystem]". The table is asked only with the ids
// that could be cut.
std::vector<std::wstring> NameDisplayAdapters(const std::vector<DeviceRecord>& devices, int limit,
                                              const NameTableLookup& table);

// Lower-cases a device name as the run-time library does in the process locale.
using LowerCase = std::function<std::wstring(const std::wstring&)>;

// The built-in camera keywords, before those of the keyword table.
extern const wchar_t* const kCameraKeywords[2];
// The marker before a candidate that is a device description.
extern const wchar_t* const kDescriptionMarker;

struct CameraScan {
    std::vector<std::wstring> names;       // the first limit matching names, as read
    int matches = 0;                       // every matching device, not capped by the limit
    std::vector<std::wstring> candidates;  // service names, friendly names, marked descriptions
    std::wstring report;                   // the device report of scan mode 3
};
// Cameras among the devices: those of class "Image" or "Camera" (every device with a class when
// allDevices is set, as scan mode 3 asks) whose lower-cased friendly name, else description,
// holds one of the keywords as written. Empty keywords match nothing.
CameraScan ScanCameras(const std::vector<DeviceRecord>& devices, const std::vector<std::wstring>& keywords,
                       int limit, bool allDevices, const LowerCase& lower);
// The candidates joined for the message box of scan mode 2: each followed by "\n".
std::wstring JoinCandidates(const std::vector<std::wstring>& candidates);
// The values that scan mode 1 writes as name0, name1, ...: the candidates without carriage
// returns and line feeds (a profile value cannot hold them), those left empty dropped.
std::vector<std::wstring> CandidateProfileValues(const std::vector<std::wstring>& candidates);

// The device list file's text: "   [class]service\n" (service lower-cased) and a numbered
// "FN [n]friendly name\n" or "DD [n]description\n" for every device with a class.
struct DeviceListText {
    std::wstring text;
    int named = 0;  // devices that got an FN or DD line
};
DeviceListText MakeDeviceList(const std::vector<DeviceRecord>& devices, const LowerCase& lower);

// A registry string value as it came: up to its first NUL, or up to its last whole character when
// the data fills its buffer without one.
std::wstring RegistryStringData(const uint8_t* data, size_t bytes);

// One value of the serial port map: name (\Device\Serial0) and data (COM1).
struct SerialPortValue {
    std::wstring valueName;
    std::wstring portName;
};
// "port [name]" lines, every "\Device\" removed from the name, joined by "\n" (none after the last).
std::wstring SerialPortListText(const std::vector<SerialPortValue>& ports);
