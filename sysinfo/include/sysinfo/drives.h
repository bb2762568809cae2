// Physical drives and optical drive letters of the machine.
#pragma once

#include <windows.h>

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
// Lists (or, with a null array, counts) the CD/DVD drive letters, up to limit.
int scanODD(ODD_INFO* drives, int limit);
