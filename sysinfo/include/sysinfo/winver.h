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

// The version record of the running Windows with its real build, whatever the caller's manifest
// declares (RtlGetVersion); false when it cannot be had.
bool QueryWindowsVersion(OSVERSIONINFOEXW* version);

// Where GetWindowsVersionName looks: Windows' own key and version query, or a test's.
struct WindowsVersionSource {
    HKEY root = HKEY_LOCAL_MACHINE;
    const wchar_t* keyPath = L"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion";
    bool (*query)(OSVERSIONINFOEXW* version) = QueryWindowsVersion;
};
int GetWindowsVersionName(const WindowsVersionSource& source, CString& name, DWORD& build, CString* productName);

// The names under HKEY_LOCAL_MACHINE that an installed Windows' hives are mounted at while they
// are read.
extern const wchar_t kSoftwareMountName[];  // "QZTEMP_SOFTWARE"
extern const wchar_t kSystemMountName[];    // "QZTEMP_SYSTEM"

// Mounts the hive file (an NT path, "\??\D:\...") at mountName below HKEY_LOCAL_MACHINE with the
// load flags (NtLoadKeyEx); an NTSTATUS.
typedef LONG (*HiveLoadCall)(const wchar_t* mountName, const wchar_t* ntFilePath, ULONG flags);
LONG LoadHiveFile(const wchar_t* mountName, const wchar_t* ntFilePath, ULONG flags);

// How GetOfflineWindowsInfo mounts the hives: read-only through LoadHiveFile, or a test's call.
// A system that refuses the read-only load gets a copy of the hive file in the temporary folder,
// which is loaded instead and deleted after; the installed Windows' own file is never written.
int GetOfflineWindowsInfo(HiveLoadCall load, CString& name, DWORD& build, CString& computerName, CString& owner);
