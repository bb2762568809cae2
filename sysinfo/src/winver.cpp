#include "sysinfo/winver.h"

// The registry is not read yet: no Windows is found.

int GetWindowsVersionName(CString& name, DWORD& build, CString* productName) {
    (void)name;
    (void)build;
    (void)productName;
    return 1;
}

int GetOfflineWindowsInfo(CString& name, DWORD& build, CString& computerName, CString& owner) {
    (void)build;
    (void)computerName;
    (void)owner;
    name = L"Windowsが見つかりません。";
    return 1;
}
