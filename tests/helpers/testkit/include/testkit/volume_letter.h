// A fixed-disk drive letter for tests under Wine over a mounted Unix volume, with the volume's
// block device as the letter's device, made through Wine's mount manager (the request winecfg
// sends; see optical_letter.h for the same request with CD-ROM letters).
//
// Measured under Wine 8: a letter so made with type 3 (DRIVE_FIXED), a mounted ext4 folder and its
// loop device is listed by GetLogicalDrives at once, for every program of the prefix; "\\.\X:"
// answers IOCTL_STORAGE_GET_DEVICE_NUMBER with type 7 (disk) and number 1, and
// GetDiskFreeSpaceExW gives the volume's own free space. Links put into <prefix>/dosdevices by
// hand (x: and x::) are not seen at all while the prefix's server runs. Removing the letter
// (type 1) leaves the x:: link behind; defining it once more without the device first removes it.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "fw/handle.h"

namespace testkit {

class VolumeLetter {
public:
    // The first free letter from `from` onwards over the Unix folder, with the Unix device.
    VolumeLetter(const std::string& unixFolder, const std::string& unixDevice, wchar_t from = L'D')
        : folder_(unixFolder) {
        for (wchar_t l = from; l <= L'Y'; ++l) {
            wchar_t root[] = {l, L':', L'\\', 0};
            if (::GetDriveTypeW(root) != DRIVE_NO_ROOT_DIR) continue;
            if (Define(l, DRIVE_FIXED, unixFolder, unixDevice) && ::GetDriveTypeW(root) == DRIVE_FIXED) letter_ = l;
            break;
        }
    }
    ~VolumeLetter() {
        if (letter_) Remove(letter_, folder_);
    }
    VolumeLetter(const VolumeLetter&) = delete;
    VolumeLetter& operator=(const VolumeLetter&) = delete;

    bool ok() const { return letter_ != 0; }
    // "D:"
    std::wstring Drive() const { return letter_ ? std::wstring{letter_, L':'} : std::wstring(); }

    // Removes the letters whose folder lies below unixPrefix: those an earlier test made and could
    // not remove (it was killed), which would still claim their device's disk.
    static void RemoveLeftovers(const std::string& unixPrefix) {
        for (wchar_t l = L'D'; l <= L'Y'; ++l) {
            wchar_t root[] = {l, L':', L'\\', 0};
            if (::GetDriveTypeW(root) == DRIVE_NO_ROOT_DIR) continue;
            const std::string unix = UnixName(root);
            if (unix.compare(0, unixPrefix.size(), unixPrefix) == 0) Remove(l, unix);
        }
    }

    // The Unix name of a Windows path, through Wine; empty when not running under Wine.
    static std::string UnixName(const std::wstring& path) {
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

private:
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
    static const DWORD kDefineUnixDrive = 0x006DC080;  // CTL_CODE('m', 32, METHOD_BUFFERED, read | write)

    static void Remove(wchar_t letter, const std::string& folder) {
        Define(letter, DRIVE_FIXED, folder, std::string());
        Define(letter, DRIVE_NO_ROOT_DIR, std::string(), std::string());
    }

    static bool Define(wchar_t letter, ULONG type, const std::string& unixFolder, const std::string& unixDevice) {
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

    wchar_t letter_ = 0;
    std::string folder_;
};

}  // namespace testkit
