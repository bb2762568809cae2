// The drive command library: four plain functions that open a physical drive by number, close it,
// and read its ATA IDENTIFY DEVICE sector or a S.M.A.R.T. page through SMART_RCV_DRIVE_DATA.
//
// The disk tester loads the library at run time under kFileName and binds the four functions by
// name (the Proc types below). The export table names the module "diskprobe.dll"; the exports are
// ordinals 1 to 4 in the order DriveInit, DriveSafeClose, GetIdentify, GetSMART.
//
// Access: DriveInit opens with exactly the access it is given. SMART_RCV_DRIVE_DATA is a request
// that needs read and write access, so a caller that sends IDENTIFY or S.M.A.R.T. commands opens
// with GENERIC_READ | GENERIC_WRITE; a caller that only reads sectors opens with GENERIC_READ.
#pragma once

#include <windows.h>

extern "C" {

// Opens "\\.\PhysicalDrive<drive>" (share read and write, two attempts, 3 ms pause after each
// failed one). The null handle when it cannot be opened, never INVALID_HANDLE_VALUE.
HANDLE DriveInit(BYTE drive, DWORD access);
// Closes a handle of DriveInit; the null handle is left alone.
void DriveSafeClose(HANDLE handle);
// IDENTIFY DEVICE into the caller's 512 bytes. Non-zero on success. The null handle or a null
// buffer gives 0 without a request (and writes nothing); any other failure gives 0 (the buffer then holds zeroes, or, when the
// answer never arrived, whatever the driver left).
BOOL GetIdentify(HANDLE handle, BYTE drive, BYTE* buffer, BYTE lba);
// S.M.A.R.T. READ DATA (feature 0xD0) or READ THRESHOLDS (0xD1) into the caller's 512 bytes;
// results as GetIdentify.
BOOL GetSMART(HANDLE handle, BYTE drive, BYTE* buffer, BYTE lba, BYTE feature);

}  // extern "C"

namespace diskprobe {

// The file the disk tester loads, from its own folder.
constexpr wchar_t kFileName[] = L"diskprobe64.dll";
// The module name in the export table.
constexpr char kExportName[] = "diskprobe.dll";

// The four exports as the disk tester binds them (GetProcAddress by name).
typedef HANDLE (*DriveInitProc)(BYTE drive, DWORD access);
typedef void (*DriveSafeCloseProc)(HANDLE handle);
typedef BOOL (*GetIdentifyProc)(HANDLE handle, BYTE drive, BYTE* buffer, BYTE lba);
typedef BOOL (*GetSMARTProc)(HANDLE handle, BYTE drive, BYTE* buffer, BYTE lba, BYTE feature);

constexpr unsigned kSectorBytes = 512;
// GetSMART features.
constexpr BYTE kSmartReadData = 0xD0;
constexpr BYTE kSmartReadThresholds = 0xD1;

}  // namespace diskprobe
