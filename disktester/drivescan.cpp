#include "drivescan.h"

#include <winioctl.h>

#include <cstdio>
#include <cstring>

#include "core/smart_decode.h"
#include "driveinfo.h"
#include "drivetile.h"
#include "fw/handle.h"
#include "library.h"
#include "settings.h"

DRIVE_SLOT g_driveTable[kMaxListedDrives];

namespace {

static_assert(sizeof(STORAGE_PROPERTY_QUERY) == 12, "the query is 12 bytes");
const DWORD kDescriptorBufferBytes = 4096;
const int kOpenAttempts = 2;

// Texts from a device are bytes in the ANSI code page of the thread.
CString FromDevice(const std::string& bytes) {
    return CString(fw::Widen(bytes.data(), static_cast<int>(bytes.size()), CP_THREAD_ACP));
}

// "\\.\PhysicalDrive<n>" opened for its attributes only, as a user without administrator rights
// may; two attempts.
fw::Handle OpenForAttributes(BYTE n) {
    char path[24];
    std::snprintf(path, sizeof(path), "\\\\.\\PhysicalDrive%d", n);
    for (int attempt = 0; attempt < kOpenAttempts; ++attempt) {
        fw::Handle drive(::CreateFileA(path, FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                       OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
        if (drive) return drive;
    }
    return fw::Handle();
}

ULONGLONG GeometrySize(HANDLE drive) {
    DISK_GEOMETRY geometry{};
    DWORD returned = 0;
    if (!::DeviceIoControl(drive, IOCTL_DISK_GET_DRIVE_GEOMETRY, nullptr, 0, &geometry, sizeof(geometry), &returned,
                           nullptr))
        return 0;
    return static_cast<ULONGLONG>(geometry.Cylinders.QuadPart) * geometry.TracksPerCylinder *
           geometry.SectorsPerTrack * geometry.BytesPerSector;
}

ULONGLONG FileSize(HANDLE drive) {
    LARGE_INTEGER size{};
    return ::GetFileSizeEx(drive, &size) && size.QuadPart > 0 ? static_cast<ULONGLONG>(size.QuadPart) : 0;
}

// The volume list of drive n as a field.
std::wstring DriveLetters(BYTE n) {
    CString letters;
    ListDriveLetters(letters, n);
    return letters.str();
}

// What the storage descriptor tells of a drive whose IDENTIFY gave nothing (or that the user may
// not identify): its tile text, its fields and its kind. No S.M.A.R.T. is read.
void IdentityFromDescriptor(HANDLE drive, BYTE n, ULONGLONG size, CString& text, DriveFields& fields, BYTE& kind) {
    DriveScanRecord record;
    StorageDescriptor descriptor;
    const bool read = ReadStorageDescriptor(drive, &descriptor);
    if (read && descriptor.hasProduct) {
        UseDescriptorIdentity(record, descriptor.product, descriptor.serial);
        CopyIdentityTexts(record);
        fields.model = FromDevice(record.modelText).str();
        fields.serial = FromDevice(record.serialText).str();
        fields.letters = DriveLetters(n);
        text = DriveTileText(n, size, fields.model, fields.serial, fields.letters).c_str();
    }
    if (!g_settings.isAdmin) kind = DRIVE_KIND_HDD;
    if (read && UsbOrSdBus(descriptor) == 1) {
        if (fields.letters.empty()) fields.letters = DriveLetters(n);
        fields.model = FromDevice(VendorName(descriptor)).str();
        fields.serial = descriptor.hasProduct ? FromDevice(descriptor.product).str() : std::wstring();
        text = UsbTileText(n, size, FromDevice(VendorLine(descriptor)).str(), fields.letters).c_str();
        kind = DRIVE_KIND_USB;
    }
    if (!(g_settings.features & FEATURE_REMOVABLE) && read && descriptor.removable) text.Empty();
}

// The identified drive: its texts from IDENTIFY (or the descriptor's), its S.M.A.R.T. pages, and
// what their decoding makes of them.
void IdentifiedDrive(const DriveHandle& drive, BYTE n, ULONGLONG size, DriveScanRecord& record, CString& text,
                     DriveFields& fields, BYTE& kind, BYTE& verdict, int showDetails, CDriveStatic* tile,
                     CString* details) {
    SwapIdentifyTexts(record);
    StorageDescriptor descriptor;
    if (ReadStorageDescriptor(drive.Get(), &descriptor) && descriptor.hasProduct)
        UseDescriptorIdentity(record, descriptor.product, descriptor.serial);
    CopyIdentityTexts(record);
    fields.model = FromDevice(record.modelText).str();
    fields.serial = FromDevice(record.serialText).str();
    fields.letters = DriveLetters(n);
    text = DriveTileText(n, size, fields.model, fields.serial, fields.letters).c_str();

    BYTE page[kAtaSectorBytes] = {};
    if (drive.Smart(n, page, diskprobe::kSmartReadData)) {
        ReadSmartData(record, page);
        std::memset(page, 0, sizeof(page));
        if (drive.Smart(n, page, diskprobe::kSmartReadThresholds)) ReadSmartThresholds(record, page);
    }
    // A drive that gave no attribute was not judged: its verdict of 0 is no "OK".
    fields.smartRead = record.attributeCount > 0;

    std::vector<std::string> lines =
        BuildIdentifyText(record, showDetails != 0, SmartLimitsFromKeys(g_settings.smartThresholds));
    kind = record.isSsd ? DRIVE_KIND_SSD : DRIVE_KIND_HDD;
    verdict = record.smartVerdict;
    if (tile) tile->smartState = record.smartVerdict;
    if (showDetails && details) *details = CString(DetailsText(lines).c_str());
}

}  // namespace

ULONGLONG DiskSizeOfHandle(HANDLE drive) {
    GET_LENGTH_INFORMATION length{};
    DWORD returned = 0;
    if (::DeviceIoControl(drive, IOCTL_DISK_GET_LENGTH_INFO, nullptr, 0, &length, sizeof(length), &returned, nullptr) &&
        length.Length.QuadPart > 0)
        return static_cast<ULONGLONG>(length.Length.QuadPart);
    // Windows answers the length request and nothing below runs. Wine answers it for no drive
    // (error 50): its own drive 0 has only a made-up geometry, and an image linked as a drive has
    // neither length nor geometry but the image's file size.
    ULONGLONG size = GeometrySize(drive);
    return size ? size : FileSize(drive);
}

ULONGLONG GetDiskSizeBytes(BYTE n, DWORD access) {
    if (g_settings.isAdmin) {
        DriveHandle drive(g_driveLibrary, n, access);
        return drive ? DiskSizeOfHandle(drive.Get()) : 0;
    }
    for (int attempt = 0; attempt < kOpenAttempts; ++attempt) {
        fw::Handle drive = OpenForAttributes(n);
        if (!drive) continue;
        // As above: the geometry on Windows, the file size of an image under Wine.
        ULONGLONG size = GeometrySize(drive.Get());
        if (!size) size = FileSize(drive.Get());
        if (size) return size;
    }
    return 0;
}

void ListDriveLetters(CString& out, BYTE n) {
    out = L" ";
    const DWORD present = ::GetLogicalDrives();
    for (wchar_t letter = L'C'; letter <= L'Z'; ++letter) {
        if (!(present & (1u << (letter - L'A')))) continue;
        const CString path = CString(L"\\\\.\\") + letter + L':';
        fw::Handle volume(::CreateFileW(path, FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                        OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!volume) continue;
        STORAGE_DEVICE_NUMBER number{};
        DWORD returned = 0;
        if (::DeviceIoControl(volume.Get(), IOCTL_STORAGE_GET_DEVICE_NUMBER, nullptr, 0, &number, sizeof(number),
                              &returned, nullptr) &&
            number.DeviceType == FILE_DEVICE_DISK && number.DeviceNumber == n) {
            out += letter;
            out += L':';
        }
    }
}

bool ReadStorageDescriptor(HANDLE drive, StorageDescriptor* descriptor) {
    *descriptor = StorageDescriptor();
    STORAGE_PROPERTY_QUERY query{};
    query.PropertyId = StorageDeviceProperty;
    query.QueryType = PropertyStandardQuery;
    std::vector<BYTE> answer(kDescriptorBufferBytes, 0);
    DWORD returned = 0;
    if (!::DeviceIoControl(drive, IOCTL_STORAGE_QUERY_PROPERTY, &query, sizeof(query), answer.data(),
                           kDescriptorBufferBytes, &returned, nullptr))
        return false;
    *descriptor = DecodeStorageDescriptor(answer.data(), returned < kDescriptorBufferBytes ? returned : kDescriptorBufferBytes);
    return descriptor->valid;
}

int QueryStorageDescriptor(HANDLE drive, CString* vendorLine, int* removable) {
    StorageDescriptor descriptor;
    if (!ReadStorageDescriptor(drive, &descriptor)) return -1;
    if (vendorLine) *vendorLine = FromDevice(VendorLine(descriptor));
    if (removable) *removable = descriptor.removable ? 1 : 0;
    return UsbOrSdBus(descriptor);
}

void ScanDrive(CString& text, BYTE n, BYTE* kindOut, BYTE* verdictOut, int showDetails, CDriveStatic* tile,
               CString* details, DriveFields* fieldsOut) {
    text.Empty();
    BYTE kind = DRIVE_KIND_NONE;
    BYTE verdict = 0;
    DriveFields fields;
    if (fieldsOut) *fieldsOut = fields;
    // The size needs no more than reading; write access is asked only for the S.M.A.R.T. commands.
    const ULONGLONG size = GetDiskSizeBytes(n, GENERIC_READ);
    if (!IsListedDriveSize(size)) return;
    if (g_settings.isAdmin) {
        // SMART_RCV_DRIVE_DATA is a request that needs read and write access.
        DriveHandle drive(g_driveLibrary, n, GENERIC_READ | GENERIC_WRITE);
        if (!drive) return;
        DriveScanRecord record;
        if (drive.Identify(n, record.identify))
            IdentifiedDrive(drive, n, size, record, text, fields, kind, verdict, showDetails, tile, details);
        else
            IdentityFromDescriptor(drive.Get(), n, size, text, fields, kind);
    } else {
        fw::Handle drive = OpenForAttributes(n);
        if (!drive) return;
        IdentityFromDescriptor(drive.Get(), n, size, text, fields, kind);
    }
    if (tile) tile->smartRead = fields.smartRead ? 1 : 0;
    if (kindOut) *kindOut = kind;
    if (verdictOut) *verdictOut = verdict;
    if (fieldsOut) *fieldsOut = fields;
}

int EnumerateDrives(DRIVE_SLOT (&table)[kMaxListedDrives]) {
    int count = 0;
    for (int n = 0; n <= kLastScannedDrive && count < kMaxListedDrives; ++n) {
        CString text;
        BYTE kind = DRIVE_KIND_NONE;
        BYTE verdict = 0;
        DriveFields fields;
        ScanDrive(text, static_cast<BYTE>(n), &kind, &verdict, 0, nullptr, nullptr, &fields);
        if (text.IsEmpty()) continue;
        DRIVE_SLOT& slot = table[count++];
        slot.driveNumber = static_cast<BYTE>(n);
        slot.kindAndSmart = KindAndSmart(kind, verdict);
        slot.tile = nullptr;
        slot.text = text;
        slot.fields = fields;
    }
    return count;
}

void RescanDriveCallback(CDriveStatic* tile) {
    CString text;
    CString details;
    ScanDrive(text, tile->driveNumber, nullptr, nullptr, 1, tile, &details);
    // Only an identified drive has details; the window is made by the user-interface thread.
    if (!details.IsEmpty()) RequestDriveInfo(*tile, details);
}
