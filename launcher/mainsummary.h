// The main window's summary of the machine: the record's values in the string table's lines.
#pragma once

#include "fw/strings.h"
#include "sysinfo/drives.h"
#include "sysinfo/sysinfo.h"

// The summary field lists the capacities of at most this many drives.
const int kSummaryDrives = 8;

// Removes every "(R)" and every "(TM)" from a processor name.
void RemoveVendorMarks(CString& name);

// The summary text: maker, model and serial, processor with its counts, memory, the record's drive
// count with the capacities of the listed drives (entries the scan did not fill are empty), Windows
// name, build and activation word (windowsLicensed 1 licensed, 0 unlicensed, else no word), computer
// and user name, and the architecture word followed by " UEFI" or " BIOS". Lines end in "\n".
CString MakeMainSummaryText(const SYSINF_INFO& info, const DRIVE_INFO (&drives)[kSummaryDrives], int windowsLicensed,
                            const CString& archText, bool uefi);
