/*
 * Turns device records, whose class, hardware ID, service and names may each be absent, into names
 * and text. Display adapters are named through a caller-supplied lookup keyed by IDs that
 * ParsePciHardwareId cuts from fixed places in a PCI hardware ID. ScanCameras matches lowered
 * names against keywords and gathers candidates, which JoinCandidates joins or
 * CandidateProfileValues strips of line breaks. MakeDeviceList numbers named devices, and the last
 * two functions turn registry string bytes and serial port values into text.
 */
#include "core/device_scan.h"

// ScanCameras compares keywords against lowered names, so these keywords are lower case.
const wchar_t* const kCameraKeywords[2] = {L"cam", L"imaging signal proc"};
// Marks a candidate taken from the description rather than the friendly name;
// CandidateProfileValues drops its line breaks.
const wchar_t* const kDescriptionMarker = L"\nSPDRP_DEVICEDESC\t";

namespace {

bool IsHexDigit(wchar_t c) { return (c >= L'0' && c <= L'9') || (c >= L'A' && c <= L'F') || (c >= L'a' && c <= L'f'); }

// The hexadecimal digits after a marker that stands at its place; empty otherwise.
std::wstring Cut(const std::wstring& id, size_t markerAt, const wchar_t* marker, size_t digits) {
    // The length check comes first, so compare and indexing never go past the end.
    std::wstring m(marker);
    size_t at = markerAt + m.size();
    if (id.size() < at + digits || id.compare(markerAt, m.size(), m) != 0) return std::wstring();
    for (size_t i = at; i < at + digits; ++i)
        if (!IsHexDigit(id[i])) return std::wstring();
    return id.substr(at, digits);
}

// rfind from position 0 can only match at the very start.
bool StartsWith(const std::wstring& text, const wchar_t* start) { return text.rfind(start, 0) == 0; }

}  // namespace

PciIds ParsePciHardwareId(const std::wstring& id) {
    PciIds ids;
    if (!StartsWith(id, L"PCI\\")) return ids;
    // Each part only after the one before it: VEN_ at 4, &DEV_ at 12, &SUBSYS_ at 21.
    ids.vendor = Cut(id, 4, L"VEN_", 4);
    if (ids.vendor.empty()) return ids;
    ids.device = Cut(id, 12, L"&DEV_", 4);
    if (ids.device.empty()) return ids;
    std::wstring subsystem = Cut(id, 21, L"&SUBSYS_", 8);
    if (!subsystem.empty()) {
        ids.subsysId = subsystem.substr(0, 4);
        ids.subsysVendor = subsystem.substr(4, 4);
    }
    return ids;
}

std::vector<std::wstring> NameDisplayAdapters(const std::vector<DeviceRecord>& devices, int limit,
                                              const NameTableLookup& table) {
    std::vector<std::wstring> names;
    for (const DeviceRecord& d : devices) {
        // The limit is checked before each record, so a limit of zero or less gives no names.
        if (static_cast<int>(names.size()) >= limit) break;
        if (!d.className || *d.className != L"Display") continue;
        // Only a "PCI" prefix is needed here; an ID without "PCI\" yields empty IDs and falls to
        // the names below.
        if (!d.hardwareId || !StartsWith(*d.hardwareId, L"PCI")) continue;
        PciIds ids = ParsePciHardwareId(*d.hardwareId);
        // Built even when both subsystem parts are empty, giving ":".
        std::wstring subsys = ids.subsysVendor + L":" + ids.subsysId;
        std::wstring name;
        if (!ids.vendor.empty() && !ids.device.empty()) {
            // The most specific key, device plus subsystem, is tried first, then the device alone.
            if (!ids.subsysId.empty()) name = table(ids.vendor, ids.device + L":" + subsys);
            if (name.empty()) name = table(ids.vendor, ids.device);
        }
        // Friendly name, then description, then an Unknown text made of whatever IDs were parsed.
        if (name.empty()) {
            if (d.friendlyName) name = *d.friendlyName;
            else if (d.description) name = *d.description;
            else name = L"Unknown[" + ids.vendor + L":" + ids.device + L":" + subsys + L"]";
        }
        names.push_back(name);
    }
    return names;
}

CameraScan ScanCameras(const std::vector<DeviceRecord>& devices, const std::vector<std::wstring>& keywords,
                       int limit, bool allDevices, const LowerCase& lower) {
    CameraScan scan;
    for (const DeviceRecord& d : devices) {
        if (!d.className) continue;
        // With allDevices every class is listed and the class filter below is skipped.
        if (allDevices) scan.report += L"[" + *d.className + L"]\n";
        if (!allDevices && *d.className != L"Image" && *d.className != L"Camera") continue;
        // The service enters the candidates even when the record is later skipped for having no
        // name.
        if (d.service) {
            scan.candidates.push_back(*d.service);
            scan.report += L"  [S]" + *d.service + L"\n";
        }
        std::wstring name, lowered;
        if (d.friendlyName) {
            name = *d.friendlyName;
            scan.candidates.push_back(name);
            lowered = lower(name);
            scan.report += L"  [F]" + lowered + L"\n";
        } else if (d.description) {
            name = *d.description;
            scan.candidates.push_back(kDescriptionMarker + name);
            lowered = lower(name);
            scan.report += L"  [D]" + lowered + L"\n";
        } else {
            continue;
        }
        bool match = false;
        // Empty keywords are ignored; several matching keywords still count once.
        for (const std::wstring& k : keywords)
            if (!k.empty() && lowered.find(k) != std::wstring::npos) match = true;
        if (!match) continue;
        // matches counts every match, but only the first limit names are kept.
        if (static_cast<int>(scan.names.size()) < limit) scan.names.push_back(name);
        ++scan.matches;
    }
    return scan;
}

std::wstring JoinCandidates(const std::vector<std::wstring>& candidates) {
    std::wstring text;
    for (const std::wstring& c : candidates) text += c + L"\n";
    return text;
}

std::vector<std::wstring> CandidateProfileValues(const std::vector<std::wstring>& candidates) {
    std::vector<std::wstring> values;
    for (const std::wstring& c : candidates) {
        std::wstring v;
        for (wchar_t ch : c)
            if (ch != L'\r' && ch != L'\n') v += ch;
        if (!v.empty()) values.push_back(v);
    }
    return values;
}

DeviceListText MakeDeviceList(const std::vector<DeviceRecord>& devices, const LowerCase& lower) {
    DeviceListText list;
    for (const DeviceRecord& d : devices) {
        if (!d.className) continue;
        if (d.service) list.text += L"   [" + *d.className + L"]" + lower(*d.service) + L"\n";
        if (d.friendlyName) {
            // Only records with a name are numbered, from 1 on.
            list.text += L"FN [" + std::to_wstring(++list.named) + L"]" + *d.friendlyName + L"\n";
        } else if (d.description) {
            list.text += L"DD [" + std::to_wstring(++list.named) + L"]" + *d.description + L"\n";
        }
    }
    return list;
}

std::wstring RegistryStringData(const uint8_t* data, size_t bytes) {
    std::wstring text;
    if (!data) return text;
    // An odd last byte is never read.
    for (size_t at = 0; at + 1 < bytes; at += 2) {
        // Registry strings are UTF-16 little-endian.
        wchar_t ch = static_cast<wchar_t>(data[at] | data[at + 1] << 8);
        // The first zero unit ends the text.
        if (ch == 0) break;
        text += ch;
    }
    return text;
}

std::wstring SerialPortListText(const std::vector<SerialPortValue>& ports) {
    std::wstring text;
    const std::wstring device = L"\\Device\\";
    for (const SerialPortValue& p : ports) {
        std::wstring name = p.valueName;
        // at is not advanced after an erase, since the rest of the text moves into the gap.
        for (size_t at = 0; (at = name.find(device, at)) != std::wstring::npos;) name.erase(at, device.size());
        text += p.portName + L" [" + name + L"]\n";
    }
    // The last newline is dropped, so one port gives a single line with no line break.
    if (!text.empty()) text.pop_back();
    return text;
}
