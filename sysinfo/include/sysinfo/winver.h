// The running Windows, and in WinPE the Windows installed on one of the machine's drives.
#pragma once

#include <windows.h>

#include "fw/strings.h"

// Name and build of the running Windows; productName (may be null) gets the stored product name.
// 0 done, 1 the version key cannot be opened, 2 ProductName cannot be read, 3 the version query fails.
int GetWindowsVersionName(CString& name, DWORD& build, CString* productName);
// Name, build, computer name and registered owner of an installed Windows. 0 done, 1 none found,
// 2 or 3 its SOFTWARE or SYSTEM hive cannot be mounted.
int GetOfflineWindowsInfo(CString& name, DWORD& build, CString& computerName, CString& owner);
