// The drive scan: PhysicalDrive0 to PhysicalDrive23 looked at once at start-up, up to eight of them
// kept in the drive table; the same scan of one drive again when its details are asked for.
#pragma once

#include <windows.h>

#include "core/drive_scan.h"
#include "core/storage_descriptor.h"
#include "fw/strings.h"

class CDriveStatic;

// One listed drive.
struct DRIVE_SLOT {
    BYTE driveNumber = 0;   // n of PhysicalDrive n
    BYTE kindAndSmart = 0;  // low four bits the drive kind, high four bits the S.M.A.R.T. verdict
    CDriveStatic* tile = nullptr;  // set when its tile is built
    CString text;           // the tile text; empty: the slot is not used
    DriveFields fields;     // what the tile text is made of, field by field
};

// Written once by the start-up scan (in order of increasing drive number), read afterwards.
extern DRIVE_SLOT g_driveTable[kMaxListedDrives];

// The start-up scan into table: every drive from 0 to 23 until eight are listed; the number
// listed. It runs on the scan thread while the window waits for it.
int EnumerateDrives(DRIVE_SLOT (&table)[kMaxListedDrives]);

// The scan of drive n: text is its tile text, empty when the drive is not listed; kind and verdict
// (when given) its drive kind and S.M.A.R.T. verdict; fields (when given) the fields the tile text
// is made of and whether its S.M.A.R.T. was read; a given tile gets the verdict as its smartState
// and whether it was read as its smartRead. With showDetails the drive's details text goes to
// details (when given).
void ScanDrive(CString& text, BYTE n, BYTE* kind, BYTE* verdict, int showDetails, CDriveStatic* tile,
               CString* details = nullptr, DriveFields* fields = nullptr);

// The size of drive n in bytes, 0 when it cannot be read. With administrator rights the drive is
// opened through the library with the given access, else for its attributes only.
ULONGLONG GetDiskSizeBytes(BYTE n, DWORD access);
// The size of an open drive: its length, else its geometry, else its file size; 0 when none answers.
ULONGLONG DiskSizeOfHandle(HANDLE drive);

// " " followed by "X:" for each volume on drive n, letters from C on.
void ListDriveLetters(CString& out, BYTE n);

// The storage descriptor of an open drive; false when the request fails or the answer is short.
bool ReadStorageDescriptor(HANDLE drive, StorageDescriptor* descriptor);
// -1 when the descriptor cannot be read (vendorLine and removable unchanged); else vendorLine the
// vendor line of a USB or SD tile, removable its removable-media flag, and 1 for a USB or SD bus,
// 0 for any other.
int QueryStorageDescriptor(HANDLE drive, CString* vendorLine, int* removable);

// The details button of a tile: the drive scanned again with its details, its tile's S.M.A.R.T.
// state refreshed, and a details window of the drive asked of the user-interface thread (from
// whichever thread the scan ran on).
void RescanDriveCallback(CDriveStatic* tile);
