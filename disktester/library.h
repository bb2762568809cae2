// The drive command library (diskprobe64.dll), bound at start-up by its full path in the program's
// own folder: never by bare name, so no copy in the current folder or on PATH is ever loaded.
#pragma once

#include <windows.h>

#include "diskprobe/diskprobe.h"
#include "fw/strings.h"

struct DriveLibrary {
    HMODULE module = nullptr;
    diskprobe::DriveInitProc DriveInit = nullptr;
    diskprobe::DriveSafeCloseProc DriveSafeClose = nullptr;
    diskprobe::GetIdentifyProc GetIdentify = nullptr;
    diskprobe::GetSMARTProc GetSMART = nullptr;
    bool Bound() const { return DriveInit && DriveSafeClose && GetIdentify && GetSMART; }
};

// The process's four functions, used by the drive scan and the drive tests.
extern DriveLibrary g_driveLibrary;

// The library's path: the program's folder followed by "diskprobe64.dll".
CString DriveLibraryPath();

// Loads the library at path (a full path) into module and looks the names up in order into procs:
// 1 when all are found; 0 when the library does not load or at the first name that is missing
// (the library stays loaded and the procs found so far stay filled). It is never freed.
int BindLibraryFunctions(HMODULE* module, const CString& path, int count, const char* const names[], FARPROC procs[]);

// Binds DriveInit, DriveSafeClose, GetIdentify and GetSMART of the library at path into library.
int BindDriveLibrary(const CString& path, DriveLibrary& library);

// A drive opened through the library, closed through it when the object goes. It reads only: the
// tester never writes to a drive through it.
class DriveHandle {
public:
    DriveHandle(const DriveLibrary& library, BYTE drive, DWORD access)
        : library_(library), handle_(library.DriveInit ? library.DriveInit(drive, access) : nullptr) {}
    ~DriveHandle() {
        if (handle_ && library_.DriveSafeClose) library_.DriveSafeClose(handle_);
    }
    DriveHandle(const DriveHandle&) = delete;
    DriveHandle& operator=(const DriveHandle&) = delete;

    explicit operator bool() const { return handle_ != nullptr; }
    HANDLE Get() const { return handle_; }
    // IDENTIFY DEVICE and the S.M.A.R.T. pages into 512 bytes (lba 1, as the tester always sends).
    BOOL Identify(BYTE drive, BYTE* sector) const { return library_.GetIdentify(handle_, drive, sector, 1); }
    BOOL Smart(BYTE drive, BYTE* sector, BYTE feature) const { return library_.GetSMART(handle_, drive, sector, 1, feature); }

private:
    const DriveLibrary& library_;
    HANDLE handle_;
};
