// Drive letters of the test's Wine prefix through Wine's mount manager: the request winecfg sends
// to make or remove a letter over a Unix folder (and device), and the Unix name of a Windows path.
// OpticalLetter and VolumeLetter build on them.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "fw/handle.h"

namespace testkit {
namespace winedrives {

// The mount manager's request for a Unix drive: the letter, its type, and the Unix folder and
// device, whose texts follow the record.
struct UnixDrive {
    ULONG size;
    ULONG type;
    ULONG fsType;
    DWORD serial;
    ULONGLONG unixDevice;
    WCHAR letter;
    USHORT mountPointOffset;
    USHORT deviceOffset;
    USHORT labelOffset;
};
const DWORD kDefineUnixDrive = 0x006DC080;  // CTL_CODE('m', 32, METHOD_BUFFERED, read | write)

// Gives the letter the type, folder and device (empty: none) at once, for every program of the
// prefix; type DRIVE_NO_ROOT_DIR without a folder removes it.
inline bool Define(wchar_t letter, ULONG type, const std::string& unixFolder, const std::string& unixDevice) {
    fw::Handle manager(::CreateFileW(L"\\\\.\\MountPointManager", GENERIC_READ | GENERIC_WRITE,
                                     FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr));
    if (!manager) return false;
    std::vector<char> request(sizeof(UnixDrive) + unixFolder.size() + 1 + unixDevice.size() + 1, 0);
    UnixDrive* drive = reinterpret_cast<UnixDrive*>(request.data());
    drive->size = static_cast<ULONG>(request.size());
    drive->type = type;
    drive->letter = static_cast<WCHAR>(::towlower(letter));
    size_t at = sizeof(UnixDrive);
    if (!unixFolder.empty()) {
        drive->mountPointOffset = static_cast<USHORT>(at);
        unixFolder.copy(request.data() + at, unixFolder.size());
        at += unixFolder.size() + 1;
    }
    if (!unixDevice.empty()) {
        drive->deviceOffset = static_cast<USHORT>(at);
        unixDevice.copy(request.data() + at, unixDevice.size());
    }
    DWORD returned = 0;
    return ::DeviceIoControl(manager.Get(), kDefineUnixDrive, request.data(), static_cast<DWORD>(request.size()),
                             nullptr, 0, &returned, nullptr) != FALSE;
}

// The Unix name of a Windows path, through Wine; empty when not running under Wine.
inline std::string UnixName(const std::wstring& path) {
    typedef char*(CDECL * UnixNameCall)(const WCHAR*);
    HMODULE kernel = ::GetModuleHandleW(L"kernel32.dll");
    UnixNameCall unixName =
        kernel ? reinterpret_cast<UnixNameCall>(
                     reinterpret_cast<void (*)()>(::GetProcAddress(kernel, "wine_get_unix_file_name")))
               : nullptr;
    if (!unixName) return std::string();
    char* name = unixName(path.c_str());
    if (!name) return std::string();
    std::string unix = name;
    ::HeapFree(::GetProcessHeap(), 0, name);
    return unix;
}

}  // namespace winedrives
}  // namespace testkit
