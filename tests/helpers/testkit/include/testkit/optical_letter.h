// CD-ROM drive letters for tests under Wine, made through Wine's mount manager.
//
// Wine gives a drive letter the type its mount manager holds for it. The mount manager takes new
// letters with their type through its own request (the one winecfg sends), at once and for every
// program of the prefix; the letter's link in <prefix>/dosdevices points at a Unix folder.
// Measured under Wine 8: a letter made so with type 5 (DRIVE_CDROM) is listed by
// GetLogicalDriveStrings, GetDriveType says 5, "\\.\X:" opens with access 0, and
// IOCTL_STORAGE_QUERY_PROPERTY answers a 40-byte device descriptor with every string offset 0.
// Asking again with type 1 (DRIVE_NO_ROOT_DIR) and no folder removes the letter; asking with type
// 0 instead leaves a volume of unknown type behind, which Wine then also offers as one more
// "\\.\PhysicalDriveN" with its fake geometry, until the prefix's server ends. Setting the registry
// key HKLM\Software\Wine\Drives alone changes nothing until the prefix's server starts again.
//
// A letter may also name a device: Wine links <prefix>/dosdevices/x:: to it and opens "\\.\X:" as
// that device. Measured under Wine 8 with an image file as the device:
// IOCTL_STORAGE_GET_MEDIA_TYPES_EX answers 40 bytes with device type 2 (FILE_DEVICE_CD_ROM) and no
// media entry; ReadFile reads the image's bytes and at its end (or in an empty image) returns TRUE
// with 0 bytes; the device descriptor query, IOCTL_STORAGE_LOAD_MEDIA / _EJECT_MEDIA,
// IOCTL_CDROM_GET_CONFIGURATION and the check-verify requests fail with error 50,
// IOCTL_VOLUME_ONLINE with 5. Over a folder alone the media-types query fails with 50 and ReadFile
// with 1. Removing such a letter (type 1) leaves the x:: link, and "\\.\X:" still opens the image:
// it goes only when the letter is defined once more without a device, which the destructor does
// first.
//
// All test programs of a build share one prefix: a test that makes letters, or looks at the
// optical drives, takes the CTest resource lock "physical_drives" (RESOURCE_LOCK).
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "fw/handle.h"

namespace testkit {

class OpticalLetter {
public:
    // A CD-ROM letter at the first free letter from `from` onwards, over the Windows folder
    // `folder` (which must exist); with `image` (a Windows path) the letter's device is that file.
    OpticalLetter(const std::wstring& folder, wchar_t from = L'R', const std::wstring& image = std::wstring()) {
        folder_ = UnixName(folder);
        if (folder_.empty()) return;
        std::string device;
        if (!image.empty()) {
            device = UnixName(image);
            if (device.empty()) return;
        }
        for (wchar_t l = from; l <= L'Y'; ++l) {
            wchar_t root[] = {l, L':', L'\\', 0};
            if (::GetDriveTypeW(root) != DRIVE_NO_ROOT_DIR) continue;
            if (Define(l, DRIVE_CDROM, folder_, device) && ::GetDriveTypeW(root) == DRIVE_CDROM) letter_ = l;
            hasDevice_ = !device.empty();
            break;
        }
    }
    ~OpticalLetter() {
        if (!letter_) return;
        if (hasDevice_) Define(letter_, DRIVE_CDROM, folder_, std::string());
        Define(letter_, DRIVE_NO_ROOT_DIR, std::string(), std::string());
    }
    OpticalLetter(const OpticalLetter&) = delete;
    OpticalLetter& operator=(const OpticalLetter&) = delete;

    bool ok() const { return letter_ != 0; }
    // "R:"
    std::wstring Drive() const { return letter_ ? std::wstring{letter_, L':'} : std::wstring(); }

private:
    // The mount manager's request for a Unix drive: the letter, its type and the Unix folder,
    // whose text follows the record.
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

    wchar_t letter_ = 0;
    bool hasDevice_ = false;
    std::string folder_;
};

}  // namespace testkit
