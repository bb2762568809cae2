/*
 * Finds present hardware through SetupAPI and the registry and turns it into names for the machine
 * record: graphics adapters, USB cameras, serial ports and a plain device listing.
 * FetchPresentDevices reads five string properties of every present device once; the scans take
 * that list, so a caller can share one listing, while their shorter forms fetch their own through
 * g_PresentDevicesSource. Lookup tables are ini files under the folder g_DeviceScanFolder returns,
 * and both sources can be replaced by tests. DeviceSet and RegistryKey release what they open
 * whichever way a function leaves.
 */
#include "sysinfo/devices.h"

#include <setupapi.h>

#include <cwctype>
#include <string>

#include "common/appdir.h"
#include "common/profile.h"
#include "common/system.h"
#include "fw/file.h"
#include "fw/handle.h"

namespace {

// A device information set, destroyed when its owner goes.
class DeviceSet {
public:
    // Every present device of every class, not one interface class.
    DeviceSet() : set_(::SetupDiGetClassDevsW(nullptr, nullptr, nullptr, DIGCF_PRESENT | DIGCF_ALLCLASSES)) {}
    ~DeviceSet() {
        if (ok()) ::SetupDiDestroyDeviceInfoList(set_);
    }
    DeviceSet(const DeviceSet&) = delete;
    DeviceSet& operator=(const DeviceSet&) = delete;
    bool ok() const { return set_ != INVALID_HANDLE_VALUE && set_ != nullptr; }
    HDEVINFO get() const { return set_; }

private:
    HDEVINFO set_;
};

// When GetDeviceRegistryString fails the property is nullopt rather than empty text, so the scans
// can tell an absent property from an empty one.
std::optional<std::wstring> Property(HDEVINFO set, SP_DEVINFO_DATA* device, DWORD property) {
    CString text;
    if (!GetDeviceRegistryString(set, device, property, &text)) return std::nullopt;
    return text.str();
}

// An open registry key, closed when its owner goes.
class RegistryKey {
public:
    // On failure the key is null, and the destructor closes only a key that opened.
    RegistryKey(HKEY parent, const wchar_t* path) {
        if (::RegOpenKeyExW(parent, path, 0, KEY_READ, &key_) != ERROR_SUCCESS) key_ = nullptr;
    }
    ~RegistryKey() {
        if (key_) ::RegCloseKey(key_);
    }
    RegistryKey(const RegistryKey&) = delete;
    RegistryKey& operator=(const RegistryKey&) = delete;
    HKEY get() const { return key_; }

private:
    HKEY key_ = nullptr;
};

// Default of g_DeviceScanFolder; table names are appended to it directly, so the folder it gives
// must end with a separator.
CString ProgramFolder() { return GetAppDirectory(); }

// Lower case as the run-time library makes it in the process locale.
std::wstring Lowered(const std::wstring& text) {
    // Characters are lowered one at a time, so the result has the input's length.
    std::wstring lower = text;
    for (wchar_t& ch : lower) ch = static_cast<wchar_t>(std::towlower(ch));
    return lower;
}

const int kTableValueChars = 512;
const int kKeywordChars = 260;
const int kKeywordKeys = 100;

// A missing file, section or key gives empty text; a value longer than chars - 1 characters is
// cut.
CString ProfileText(const CString& file, const wchar_t* section, const wchar_t* key, int chars) {
    CString value;
    ::GetPrivateProfileStringW(section, key, L"", value.GetBuffer(chars), static_cast<DWORD>(chars), file);
    value.ReleaseBuffer();
    return value;
}

// Every one of the limit slots is written: slots past the found names are emptied, and names past
// limit are dropped.
void StoreNames(const std::vector<std::wstring>& found, CString* names, int limit) {
    for (int i = 0; i < limit; ++i)
        names[i] = i < static_cast<int>(found.size()) ? CString(found[static_cast<size_t>(i)]) : CString();
}

}  // namespace

bool FetchPresentDevices(std::vector<DeviceRecord>& devices) {
    devices.clear();
    DeviceSet set;
    if (!set.ok()) return false;
    SP_DEVINFO_DATA device{};
    device.cbSize = sizeof(device);
    // Enumeration ends at the first index that fails; a set with no devices still returns true
    // with an empty list.
    for (DWORD i = 0; ::SetupDiEnumDeviceInfo(set.get(), i, &device); ++i) {
        DeviceRecord r;
        r.className = Property(set.get(), &device, SPDRP_CLASS);
        r.service = Property(set.get(), &device, SPDRP_SERVICE);
        r.friendlyName = Property(set.get(), &device, SPDRP_FRIENDLYNAME);
        r.description = Property(set.get(), &device, SPDRP_DEVICEDESC);
        r.hardwareId = Property(set.get(), &device, SPDRP_HARDWAREID);
        devices.push_back(r);
    }
    return true;
}

bool (*g_PresentDevicesSource)(std::vector<DeviceRecord>& devices) = FetchPresentDevices;
CString (*g_DeviceScanFolder)() = ProgramFolder;

// Fetches its own device list; a caller already holding one uses the overload below and avoids a
// second SetupAPI walk.
int ScanGpu(CString* names, int limit) {
    std::vector<DeviceRecord> devices;
    if (!g_PresentDevicesSource(devices)) return 0;
    return ScanGpu(devices, names, limit);
}

int ScanGpu(const std::vector<DeviceRecord>& devices, CString* names, int limit) {
    // The adapter table is read on demand, one section and key at a time, through the lookup
    // handed to NameDisplayAdapters.
    const CString table = g_DeviceScanFolder() + L"module\\gpu.ini";
    std::vector<std::wstring> found =
        NameDisplayAdapters(devices, limit, [&](const std::wstring& section, const std::wstring& key) {
            return ProfileText(table, section.c_str(), key.c_str(), kTableValueChars).str();
        });
    StoreNames(found, names, limit);
    return static_cast<int>(found.size());
}

int DetectUsbCam(CString* names, int limit, int startup) {
    std::vector<DeviceRecord> devices;
    if (!g_PresentDevicesSource(devices)) return 0;
    return DetectUsbCam(devices, names, limit, startup);
}

int DetectUsbCam(const std::vector<DeviceRecord>& devices, CString* names, int limit, int startup) {
    const CString file = g_DeviceScanFolder() + L"module\\usbcam.ini";
    // The keyword table is one section of up to a hundred keys: read at once.
    ProfileReader table(file);
    // Built-in keywords come first, then name0 to name99 of the detect section; empty or missing
    // keys are skipped, so gaps in the numbering are allowed.
    std::vector<std::wstring> keywords(std::begin(kCameraKeywords), std::end(kCameraKeywords));
    for (int i = 0; i < kKeywordKeys; ++i) {
        CString key;
        key.Format(L"name%d", i);
        CString keyword = table.String(L"detect", key, L"", kKeywordChars - 1);
        if (!keyword.IsEmpty()) keywords.push_back(keyword.str());
    }
    // The scan modes help set the keyword table up on a new machine: only the start-up call runs
    // them, so that no fill of the machine record shows a box or writes a file.
    int mode = startup ? table.Int(L"scan", L"get", 0) : 0;

    // Mode 3 also asks ScanCameras for the report text written out below.
    CameraScan scan = ScanCameras(devices, keywords, limit, mode == 3, Lowered);
    StoreNames(scan.names, names, limit);

    // Mode 1 writes each candidate value as name0, name1 and so on under the scan section of the
    // same file.
    if (mode == 1) {
        std::vector<std::wstring> values = CandidateProfileValues(scan.candidates);
        for (size_t k = 0; k < values.size(); ++k) {
            CString key;
            key.Format(L"name%d", static_cast<int>(k));
            ::WritePrivateProfileStringW(L"scan", key, values[k].c_str(), file);
        }
    } else if (mode == 2) {
        ::MessageBoxW(nullptr, JoinCandidates(scan.candidates).c_str(), L"USBCAM detection", MB_OK);
    } else if (mode == 3) {
        CStdioFile report(CP_THREAD_ACP);
        if (report.Open(g_DeviceScanFolder() + L"camdetection.txt",
                        CFile::modeCreate | CFile::modeWrite | CFile::typeText))
            report.WriteString(scan.report.c_str());
    }
    // The result is ScanCameras' match count, not the number of names stored.
    return scan.matches;
}

// Reads at most a hundred values of the serial-port key; a value that fails or is not a string is
// skipped without ending the walk.
int ScanComPortsInKey(HKEY key, CString* list) {
    const DWORD kNameChars = 260;
    const DWORD kDataBytes = 260;
    std::vector<SerialPortValue> ports;
    for (DWORD index = 0; index < 100; ++index) {
        wchar_t name[kNameChars + 1] = {};
        // Each buffer has one spare zero character past the size the call is told, so a name or
        // string filling that size still ends in NUL.
        BYTE data[kDataBytes + sizeof(wchar_t)] = {};
        // Every call is told the whole buffers again: the sizes come back as the last value's.
        DWORD nameChars = kNameChars;
        DWORD dataBytes = kDataBytes;
        DWORD type = 0;
        LONG result = ::RegEnumValueW(key, index, name, &nameChars, nullptr, &type, data, &dataBytes);
        if (result == ERROR_NO_MORE_ITEMS) break;
        if (result != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ)) continue;
        // Clamped so that a size reported past the buffer cannot carry the reads beyond it.
        if (nameChars > kNameChars) nameChars = kNameChars;
        if (dataBytes > kDataBytes) dataBytes = kDataBytes;
        ports.push_back({std::wstring(name, wcsnlen(name, nameChars)), RegistryStringData(data, dataBytes)});
    }
    // The caller's list is replaced even when no port is found.
    if (list) *list = SerialPortListText(ports);
    return static_cast<int>(ports.size());
}

int ScanComPorts(CString* list) {
    RegistryKey key(HKEY_LOCAL_MACHINE, L"HARDWARE\\DEVICEMAP\\SERIALCOMM");
    // A missing key means no ports: 0, with the list untouched.
    return key.get() ? ScanComPortsInKey(key.get(), list) : 0;
}

int DumpDevices(CString fileName) {
    std::vector<DeviceRecord> devices;
    if (!g_PresentDevicesSource(devices)) return 0;
    DeviceListText list = MakeDeviceList(devices, Lowered);
    // The file holds the list as text in the thread's ANSI code page.
    std::string bytes = fw::Narrow(list.text.c_str(), static_cast<int>(list.text.size()), CP_THREAD_ACP);
    // No sharing and OPEN_ALWAYS: an existing file is reused from its start, otherwise a new one
    // is created.
    fw::Handle file(::CreateFileW(fileName, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS,
                                  FILE_ATTRIBUTE_NORMAL, nullptr));
    if (file) {
        // An earlier, longer list leaves no tail behind.
        if (::SetEndOfFile(file.Get())) {
            // The text is written only once truncation has succeeded.
            DWORD written = 0;
            ::WriteFile(file.Get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
        }
    }
    // The named count is returned whether or not the file could be written.
    return list.named;
}

bool IsUefiFirmware() {
    ::GetFirmwareEnvironmentVariableA("", "{00000000-0000-0000-0000-000000000000}", nullptr, 0);
    // Only the last error of the call is read; any value other than ERROR_INVALID_FUNCTION counts
    // as UEFI firmware.
    return ::GetLastError() != ERROR_INVALID_FUNCTION;
}
