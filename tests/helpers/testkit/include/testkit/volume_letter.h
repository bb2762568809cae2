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

#include "testkit/wine_drives.h"

namespace testkit {

class VolumeLetter {
public:
    // The first free letter from `from` onwards over the Unix folder, with the Unix device.
    VolumeLetter(const std::string& unixFolder, const std::string& unixDevice, wchar_t from = L'D')
        : folder_(unixFolder) {
        for (wchar_t l = from; l <= L'Y'; ++l) {
            wchar_t root[] = {l, L':', L'\\', 0};
            if (::GetDriveTypeW(root) != DRIVE_NO_ROOT_DIR) continue;
            if (winedrives::Define(l, DRIVE_FIXED, unixFolder, unixDevice) && ::GetDriveTypeW(root) == DRIVE_FIXED) letter_ = l;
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
            const std::string unix = winedrives::UnixName(root);
            if (unix.compare(0, unixPrefix.size(), unixPrefix) == 0) Remove(l, unix);
        }
    }

private:

    static void Remove(wchar_t letter, const std::string& folder) {
        winedrives::Define(letter, DRIVE_FIXED, folder, std::string());
        winedrives::Define(letter, DRIVE_NO_ROOT_DIR, std::string(), std::string());
    }

    wchar_t letter_ = 0;
    std::string folder_;
};

}  // namespace testkit
