/*
 * Reads the partition layouts and volume facts of physical drives for the recovery-partition scan.
 * DriveLayoutBytes opens a drive, and ReadDriveLayoutAnswer first checks that it answers the
 * length and extended-geometry requests, then asks for its layout with growing buffers. ReadVolume
 * goes through g_RecoveryVolumeSource, which by default maps the partition to the temporary name
 * "!:" to read its sizes, label, serial and file system. EnumPartitions clamps the id list and
 * runs ScanRecoveryPartitions with a SystemRecoveryMachine.
 */
#include "sysinfo/recovery.h"

#include <winioctl.h>

#include "fw/strings.h"

// These checks tie the sizes and request codes that the layout parser uses to the Windows headers;
// any mismatch stops the build.
static_assert(sizeof(PARTITION_INFORMATION_EX) == kPartitionEntryBytes, "layout entry size");
static_assert(offsetof(DRIVE_LAYOUT_INFORMATION_EX, PartitionEntry) == kDriveLayoutHeaderBytes, "layout header size");
static_assert(IOCTL_DISK_GET_DRIVE_LAYOUT_EX == kIoctlDiskGetDriveLayoutEx, "layout request");
static_assert(IOCTL_DISK_GET_LENGTH_INFO == kIoctlDiskGetLengthInfo, "length request");
static_assert(IOCTL_DISK_GET_DRIVE_GEOMETRY_EX == kIoctlDiskGetDriveGeometryEx, "geometry request");

bool ReadDriveLayoutAnswer(StorageDevice& drive, std::vector<uint8_t>* bytes) {
    uint8_t length[kDiskLengthInfoBytes] = {};
    uint8_t geometry[kDiskGeometryExBytes] = {};
    DWORD returned = 0;
    // The length and geometry answers are not kept. If either request fails, the read ends before
    // bytes is touched.
    if (!drive.Control(kIoctlDiskGetLengthInfo, nullptr, 0, length, sizeof(length), &returned)) return false;
    if (!drive.Control(kIoctlDiskGetDriveGeometryEx, nullptr, 0, geometry, sizeof(geometry), &returned)) return false;
    // Each attempt takes its buffer size from DriveLayoutBufferBytes. After a failure a further
    // attempt is made only when DriveLayoutWantsMore accepts the error code.
    for (int attempt = 0; attempt < kDriveLayoutTries; ++attempt) {
        const size_t size = DriveLayoutBufferBytes(attempt);
        bytes->assign(size, 0);
        returned = 0;
        if (drive.Control(kIoctlDiskGetDriveLayoutEx, nullptr, 0, bytes->data(), static_cast<DWORD>(size), &returned)) {
            // A driver never writes more than the buffer holds; one that says so is believed that far.
            bytes->resize(returned < size ? returned : size);
            return true;
        }
        if (!DriveLayoutWantsMore(::GetLastError())) break;
    }
    // After every failed layout read, bytes is left empty.
    bytes->clear();
    return false;
}

void ReadVolumeAt(const wchar_t* root, RecoveryVolume* volume) {
    ULARGE_INTEGER available{}, total{}, free{};
    // The sizes are set only when the query succeeds; otherwise the volume keeps its earlier
    // values.
    if (::GetDiskFreeSpaceExW(root, &available, &total, &free))
        SetVolumeSizes(total.QuadPart, free.QuadPart, volume);
    // Room for any name the file system gives: a label of 32 characters needs 33 with its end.
    wchar_t label[MAX_PATH + 1] = {};
    wchar_t fileSystem[MAX_PATH + 1] = {};
    DWORD serial = 0;
    // Both buffer lengths are in characters. Label, serial and file system are assigned together,
    // or not at all.
    if (::GetVolumeInformationW(root, label, MAX_PATH + 1, &serial, nullptr, nullptr, fileSystem, MAX_PATH + 1)) {
        volume->label = label;
        volume->serial = serial;
        volume->fileSystem = fileSystem;
    }
}

void ReadPartitionVolume(int drive, uint32_t number, RecoveryVolume* volume) {
    CString target;
    target.Format(L"\\Device\\Harddisk%d\\Partition%u", drive, number);
    // The partition device is named "!:" through its raw target path. If that definition fails,
    // nothing is read.
    if (!::DefineDosDeviceW(DDD_RAW_TARGET_PATH, L"!:", target)) return;
    // The exact-match removal that follows takes off only the mapping to this target.
    ReadVolumeAt(L"!:\\", volume);
    ::DefineDosDeviceW(DDD_RAW_TARGET_PATH | DDD_REMOVE_DEFINITION | DDD_EXACT_MATCH_ON_REMOVE, L"!:", target);
}

// ReadVolume always reads through this pointer, so assigning it replaces the volume reader.
void (*g_RecoveryVolumeSource)(int drive, uint32_t number, RecoveryVolume* volume) = ReadPartitionVolume;

bool SystemRecoveryMachine::DriveLayoutBytes(int drive, std::vector<uint8_t>* bytes) {
    CString path;
    path.Format(L"\\\\.\\PhysicalDrive%d", drive);
    std::unique_ptr<StorageDevice> device =
        g_StorageSystem->Open(path.str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, 0);
    if (!device) return false;
    return ReadDriveLayoutAnswer(*device, bytes);
}

void SystemRecoveryMachine::ReadVolume(int drive, uint32_t number, RecoveryVolume* volume) {
    g_RecoveryVolumeSource(drive, number, volume);
}

int EnumPartitions(const uint8_t* ids, int count, std::vector<RecoveryPartition>* list, const wchar_t* names) {
    // The count is clamped to the range 0 to kMaxRecoveryIds. A null ids gives an empty list, and
    // null names gives empty text.
    if (count < 0) count = 0;
    if (count > static_cast<int>(kMaxRecoveryIds)) count = static_cast<int>(kMaxRecoveryIds);
    const std::vector<uint8_t> idList(ids, ids + (ids ? count : 0));
    SystemRecoveryMachine machine;
    RecoveryScan scan = ScanRecoveryPartitions(machine, idList, SplitRecoveryNames(names ? names : L""));
    // The listed partitions are appended, so entries already in list are kept.
    list->insert(list->end(), scan.listed.begin(), scan.listed.end());
    return scan.CleanResult();
}
