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

#include "testkit/wine_drives.h"

namespace testkit {

class OpticalLetter {
public:
    // A CD-ROM letter at the first free letter from `from` onwards, over the Windows folder
    // `folder` (which must exist); with `image` (a Windows path) the letter's device is that file.
    OpticalLetter(const std::wstring& folder, wchar_t from = L'R', const std::wstring& image = std::wstring()) {
        folder_ = winedrives::UnixName(folder);
        if (folder_.empty()) return;
        std::string device;
        if (!image.empty()) {
            device = winedrives::UnixName(image);
            if (device.empty()) return;
        }
        for (wchar_t l = from; l <= L'Y'; ++l) {
            wchar_t root[] = {l, L':', L'\\', 0};
            if (::GetDriveTypeW(root) != DRIVE_NO_ROOT_DIR) continue;
            if (winedrives::Define(l, DRIVE_CDROM, folder_, device) && ::GetDriveTypeW(root) == DRIVE_CDROM) letter_ = l;
            hasDevice_ = !device.empty();
            break;
        }
    }
    ~OpticalLetter() {
        if (!letter_) return;
        if (hasDevice_) winedrives::Define(letter_, DRIVE_CDROM, folder_, std::string());
        winedrives::Define(letter_, DRIVE_NO_ROOT_DIR, std::string(), std::string());
    }
    OpticalLetter(const OpticalLetter&) = delete;
    OpticalLetter& operator=(const OpticalLetter&) = delete;

    bool ok() const { return letter_ != 0; }
    // "R:"
    std::wstring Drive() const { return letter_ ? std::wstring{letter_, L':'} : std::wstring(); }

private:


    wchar_t letter_ = 0;
    bool hasDevice_ = false;
    std::string folder_;
};

}  // namespace testkit
