// Physical drives and optical drive letters of the machine.
#pragma once

#include <windows.h>

#include <cstdint>

#include <memory>
#include <string>

#include "fw/strings.h"

struct DRIVE_INFO {
    CString model;
    CString capacityText;
    int driveNumber = 0;
    CString serial;
    CString revision;
    CString busName;
    int isSsd = 0;
};

struct ODD_INFO {
    CString productId;
    CString drive;
};

// Lists up to limit physical drives into drives, or counts drive numbers 0 to limit - 1 when drives
// is null; removable media only when removable is not 0. Returns the number listed or counted.
int scandrive(DRIVE_INFO* drives, int limit, int removable);
// Lists (or, with a null array, counts) the CD/DVD drive letters, up to limit; nothing at all for
// a limit below 1.
int scanODD(ODD_INFO* drives, int limit);

// A device the scanners opened (\\.\PhysicalDrive0, \\.\D:): its requests go to the driver.
class StorageDevice {
public:
    virtual ~StorageDevice() = default;
    // DeviceIoControl: true when the driver answered; returned = the bytes it wrote.
    virtual bool Control(DWORD code, const void* in, DWORD inSize, void* out, DWORD outSize, DWORD* returned) = 0;
    // The size of what the handle opened (GetFileSizeEx); false when it has none.
    virtual bool SizeInBytes(uint64_t* bytes) {
        (void)bytes;
        return false;
    }
};

// What the drive scanners ask of the system: Windows' own answers in the program, recorded
// answers in tests.
class StorageSystem {
public:
    virtual ~StorageSystem() = default;
    // CreateFileW(path, access, share, OPEN_EXISTING, attributes); null when it cannot be opened.
    virtual std::unique_ptr<StorageDevice> Open(const std::wstring& path, DWORD access, DWORD share,
                                                DWORD attributes) = 0;
    // GetLogicalDriveStringsW into a buffer of size characters: the characters it reports.
    virtual DWORD LogicalDriveStrings(DWORD size, wchar_t* buffer) = 0;
    virtual UINT DriveType(const wchar_t* root) = 0;
};
// The system the scanners ask; Windows unless a test put its own here.
extern StorageSystem* g_StorageSystem;
StorageSystem& WindowsStorageSystem();

// The NVMe identify-controller query on an open drive: model, serial and revision from its
// answer. 1 when it was answered (outputs written), 0 otherwise (outputs unchanged).
int QueryStorageProperty(StorageDevice& drive, CString& model, CString& serial, CString& revision);
