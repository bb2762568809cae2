#include "sysinfo/drives.h"

#include <winioctl.h>

#include <string>
#include <vector>

#include "common/debuglog.h"
#include "core/storage_decode.h"
#include "fw/handle.h"

namespace {

class WindowsDevice : public StorageDevice {
public:
    explicit WindowsDevice(HANDLE h) : handle_(h) {}
    bool Control(DWORD code, const void* in, DWORD inSize, void* out, DWORD outSize, DWORD* returned) override {
        DWORD got = 0;
        BOOL ok = ::DeviceIoControl(handle_.Get(), code, const_cast<void*>(in), inSize, out, outSize, &got, nullptr);
        if (returned) *returned = got;
        return ok != FALSE;
    }
    bool SizeInBytes(uint64_t* bytes) override {
        LARGE_INTEGER size{};
        if (!::GetFileSizeEx(handle_.Get(), &size) || size.QuadPart <= 0) return false;
        *bytes = static_cast<uint64_t>(size.QuadPart);
        return true;
    }

private:
    fw::Handle handle_;
};

class WindowsSystem : public StorageSystem {
public:
    std::unique_ptr<StorageDevice> Open(const std::wstring& path, DWORD access, DWORD share,
                                        DWORD attributes) override {
        HANDLE h = ::CreateFileW(path.c_str(), access, share, nullptr, OPEN_EXISTING, attributes, nullptr);
        if (!fw::Handle::IsValid(h)) return nullptr;
        return std::unique_ptr<StorageDevice>(new WindowsDevice(h));
    }
    DWORD LogicalDriveStrings(DWORD size, wchar_t* buffer) override { return ::GetLogicalDriveStringsW(size, buffer); }
    UINT DriveType(const wchar_t* root) override { return ::GetDriveTypeW(root); }
};

const DWORD kReadAttributes = 0x80;
const DWORD kDescriptorBytes = 4096;
const DWORD kOpticalDescriptorBytes = 1024;
const UINT kCdRom = 5;

// Strings from drives are 8-bit text in the thread's ANSI code page.
CString DriveText(const std::string& text) {
    if (text.empty()) return CString();
    return CString(fw::Widen(text.data(), static_cast<int>(text.size()), CP_THREAD_ACP));
}

// A standard query of one storage property into a zeroed buffer of size bytes; the bytes returned,
// or false.
bool QueryProperty(StorageDevice& device, DWORD propertyId, std::vector<BYTE>& buffer, DWORD size, DWORD* returned) {
    STORAGE_PROPERTY_QUERY query{};
    query.PropertyId = static_cast<STORAGE_PROPERTY_ID>(propertyId);
    query.QueryType = PropertyStandardQuery;
    buffer.assign(size, 0);
    *returned = 0;
    if (!device.Control(IOCTL_STORAGE_QUERY_PROPERTY, &query, sizeof(query), buffer.data(), size, returned))
        return false;
    // A driver never gives more than the buffer holds; one that says so is believed only that far.
    if (*returned > size) *returned = size;
    return true;
}

std::unique_ptr<StorageDevice> OpenPhysicalDrive(int number) {
    CString path;
    path.Format(L"\\\\.\\PhysicalDrive%d", number);
    return g_StorageSystem->Open(path.str(), kReadAttributes, FILE_SHARE_READ | FILE_SHARE_WRITE, 0);
}

// The drive's geometry into a zeroed record; false when the request fails.
bool ReadGeometry(StorageDevice& drive, DISK_GEOMETRY* geometry) {
    *geometry = DISK_GEOMETRY();
    DWORD returned = 0;
    return drive.Control(IOCTL_DISK_GET_DRIVE_GEOMETRY, nullptr, 0, geometry, sizeof(*geometry), &returned);
}

// The drive's size in decimal megabytes from its geometry; false when it is not listed (a removable
// medium unless asked for, or no size). A drive that refuses the geometry request is sized by
// GetFileSizeEx on the same handle: on Windows every physical drive answers the geometry, but
// Wine answers it only for its own fake disk, and an image file linked as a drive (which the
// disk tester and its tests use) answers only the file's size.
bool DriveMegabytes(StorageDevice& drive, int removable, uint64_t* megabytes) {
    DISK_GEOMETRY geometry;
    if (ReadGeometry(drive, &geometry)) {
        if ((removable == 0 && geometry.MediaType == RemovableMedia) || geometry.Cylinders.QuadPart == 0) return false;
        *megabytes = GeometryMegabytes(static_cast<uint64_t>(geometry.Cylinders.QuadPart), geometry.TracksPerCylinder,
                                       geometry.SectorsPerTrack, geometry.BytesPerSector);
        return true;
    }
    uint64_t bytes = 0;
    if (!drive.SizeInBytes(&bytes)) return false;
    *megabytes = bytes / 1000000;
    return true;
}

// Fills one listed drive from its open handle; false when the drive is not listed.
bool ReadDrive(StorageDevice& drive, int removable, DRIVE_INFO& info) {
    uint64_t megabytes = 0;
    if (!DriveMegabytes(drive, removable, &megabytes)) return false;
    info.isSsd = 0;
    info.capacityText = CapacityText(megabytes);
    DebugLog(info.capacityText, 0);

    std::vector<BYTE> buffer;
    DWORD returned = 0;
    uint32_t busType = 0;
    StorageDeviceStrings strings;
    if (QueryProperty(drive, StorageDeviceProperty, buffer, kDescriptorBytes, &returned) &&
        DecodeStorageDeviceDescriptor(buffer.data(), returned, &strings)) {
        busType = strings.busType;
        if (strings.hasProductId) {
            info.model = DriveText(strings.productId);
            info.serial = DriveText(strings.serial).Trim();
            info.revision = DriveText(strings.revision).Trim();
            if (busType < kBusTypeNameCount) info.busName = BusTypeName(busType);
        }
    }

    bool incursSeekPenalty = true;
    if (QueryProperty(drive, StorageDeviceSeekPenaltyProperty, buffer, sizeof(DEVICE_SEEK_PENALTY_DESCRIPTOR),
                      &returned) &&
        DecodeSeekPenalty(buffer.data(), returned, &incursSeekPenalty))
        info.isSsd = incursSeekPenalty ? 0 : 1;

    if (busType == BusTypeNvme) {
        info.isSsd = 1;
        QueryStorageProperty(drive, info.model, info.serial, info.revision);
    }
    return true;
}

}  // namespace

namespace {
WindowsSystem g_windowsSystem;
}  // namespace

StorageSystem& WindowsStorageSystem() { return g_windowsSystem; }

// An address: set before any constructor runs, so that a test build may put its own system here
// from a static object of its own.
StorageSystem* g_StorageSystem = &g_windowsSystem;

int QueryStorageProperty(StorageDevice& drive, CString& model, CString& serial, CString& revision) {
    std::vector<uint8_t> buffer = NvmeIdentifyQuery();
    DWORD returned = 0;
    if (!drive.Control(IOCTL_STORAGE_QUERY_PROPERTY, buffer.data(), kNvmeQueryBytes, buffer.data(), kNvmeQueryBytes,
                       &returned))
        return 0;
    NvmeIdentity identity;
    if (!DecodeNvmeIdentify(buffer.data(), returned < kNvmeQueryBytes ? returned : kNvmeQueryBytes, &identity))
        return 0;
    model = DriveText(identity.model).Trim();
    serial = DriveText(identity.serial).Trim();
    revision = DriveText(identity.revision).Trim();
    return 1;
}

int scandrive(DRIVE_INFO* drives, int limit, int removable) {
    DebugLog(L"scandrive()", 0);
    int count = 0;
    if (!drives) {
        for (int n = 0; n < limit; ++n) {
            std::unique_ptr<StorageDevice> drive = OpenPhysicalDrive(n);
            if (!drive) continue;
            uint64_t megabytes = 0;
            if (DriveMegabytes(*drive, removable, &megabytes)) ++count;
        }
        DebugLog(L"scandrive() end -count", 0);
        return count;
    }
    DebugLog(L"get capacity", 0);
    for (int n = 0; n < 16 && count < limit; ++n) {
        std::unique_ptr<StorageDevice> drive = OpenPhysicalDrive(n);
        if (!drive) continue;
        DRIVE_INFO& info = drives[count];
        if (!ReadDrive(*drive, removable, info)) continue;
        info.driveNumber = n;
        ++count;
    }
    DebugLog(L"scandrive() end", 0);
    return count;
}

int scanODD(ODD_INFO* drives, int limit) {
    if (limit < 1) return 0;
    DebugLog(L"scanODD() start", 0);
    const DWORD kChars = 256;
    wchar_t roots[kChars + 2] = {};
    DWORD length = g_StorageSystem->LogicalDriveStrings(kChars, roots);
    if (length == 0 || length > kChars) return 0;
    int count = 0;
    for (DWORD at = 0; at < length && roots[at] && count < limit;) {
        const wchar_t* root = roots + at;
        DWORD rootLength = static_cast<DWORD>(wcsnlen(root, length - at));
        at += rootLength + 1;
        if (g_StorageSystem->DriveType(root) != kCdRom) continue;
        if (drives) {
            DebugLog(L"get info", 0);
            ODD_INFO& info = drives[count];
            info.drive = CString(root, rootLength > 0 ? static_cast<int>(rootLength) - 1 : 0);
            CString path;
            path.Format(L"\\\\.\\%s", info.drive);
            DebugLog(path, 0);
            std::unique_ptr<StorageDevice> device = g_StorageSystem->Open(
                path.str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, FILE_ATTRIBUTE_NORMAL);
            if (device) {
                std::vector<BYTE> buffer;
                DWORD returned = 0;
                StorageDeviceStrings strings;
                if (QueryProperty(*device, StorageDeviceProperty, buffer, kOpticalDescriptorBytes, &returned) &&
                    DecodeStorageDeviceDescriptor(buffer.data(), returned, &strings))
                    info.productId = DriveText(strings.productId);
            }
        }
        ++count;
    }
    DebugLog(L"scanODD() end", 0);
    return count;
}
