// Physical drives for tests under Wine: an image file that Wine opens as "\\.\PhysicalDriveN".
//
// Wine opens "\\.\PhysicalDriveN" as the Unix path <prefix>/dosdevices/physicaldriveN, whatever is
// there: a symbolic link to an image or a block device, or a plain file. Measured under Wine 8:
// - a plain file put there by the test itself (through drive Z:, which maps /) opens with read and
//   write access; ReadFile and WriteFile work on its bytes and GetFileSizeEx gives its size;
//   setting its end makes it sparse on Linux (a 3 GB drive takes 4 KB of disk);
// - a test cannot make a Unix symbolic link itself: CreateSymbolicLinkW returns TRUE and creates
//   nothing, DefineDosDeviceW is not followed by CreateFile, and a Linux program started with
//   CreateProcess runs but cannot be waited for (WaitForSingleObject fails at once);
// - every size, geometry and property request (IOCTL_DISK_GET_LENGTH_INFO, _GET_DRIVE_GEOMETRY,
//   IOCTL_STORAGE_QUERY_PROPERTY) and every S.M.A.R.T. request fails with error 50 on such a drive.
// So a test creates its drives here, in the process, with LinkedDrive, and they are gone when the
// object goes. A drive backed by a block device (a loop device, for real volumes) still needs a
// symbolic link made on the Linux side: `ln -s /dev/loopN <prefix>/dosdevices/physicaldriveN`.
//
// Drive 0 is Wine's own (a fake disk) and is never replaced. All test programs of a build share
// one prefix: every test that creates drives or looks at the drive list takes the CTest resource
// lock "physical_drives" (RESOURCE_LOCK), so that no other test's drives appear in its list.
#pragma once

#include <windows.h>

#include <string>

#include "fw/handle.h"
#include "testkit/wine_drives.h"

namespace testkit {

class LinkedDrive {
public:
    // Drive `number` (1 to 255) of `bytes` bytes, all zero (sparse); a file left there by an
    // earlier run is replaced.
    LinkedDrive(BYTE number, ULONGLONG bytes) : number_(number) {
        if (number == 0) return;
        std::wstring folder = DosDevicesFolder();
        if (folder.empty()) return;
        path_ = folder + L"physicaldrive" + std::to_wstring(number);
        fw::Handle file(::CreateFileW(path_.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
        if (!file) {
            path_.clear();
            return;
        }
        LARGE_INTEGER end;
        end.QuadPart = static_cast<LONGLONG>(bytes);
        ok_ = ::SetFilePointerEx(file.Get(), end, nullptr, FILE_BEGIN) && ::SetEndOfFile(file.Get());
    }
    ~LinkedDrive() {
        if (!path_.empty()) ::DeleteFileW(path_.c_str());
    }
    LinkedDrive(const LinkedDrive&) = delete;
    LinkedDrive& operator=(const LinkedDrive&) = delete;

    bool ok() const { return ok_; }
    BYTE number() const { return number_; }
    // The image as a Windows path (Z:\...\dosdevices\physicaldriveN).
    const std::wstring& path() const { return path_; }
    // "\\.\PhysicalDriveN", as the programs open it.
    std::wstring DevicePath() const { return L"\\\\.\\PhysicalDrive" + std::to_wstring(number_); }

    // Writes bytes into the image at a byte offset (a boot sector, a partition table, a pattern).
    bool Write(ULONGLONG offset, const void* data, DWORD size) const {
        fw::Handle file(::CreateFileW(path_.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                      OPEN_EXISTING, 0, nullptr));
        if (!file) return false;
        LARGE_INTEGER at;
        at.QuadPart = static_cast<LONGLONG>(offset);
        DWORD done = 0;
        return ::SetFilePointerEx(file.Get(), at, nullptr, FILE_BEGIN) &&
               ::WriteFile(file.Get(), data, size, &done, nullptr) && done == size;
    }

    // The prefix's dosdevices folder as a Windows path ending in "\", from Wine's own mapping of
    // C: (<prefix>/dosdevices/c:/); empty when not running under Wine.
    static std::wstring DosDevicesFolder() {
        std::string unix = winedrives::UnixName(L"C:\\");
        const std::string drive = "c:/";
        if (unix.size() < drive.size() || unix.compare(unix.size() - drive.size(), drive.size(), drive) != 0)
            return std::wstring();
        unix.resize(unix.size() - drive.size());
        // Unix file names are UTF-8; drive Z: is the Unix root.
        int length = ::MultiByteToWideChar(CP_UTF8, 0, unix.data(), static_cast<int>(unix.size()), nullptr, 0);
        std::wstring folder(static_cast<size_t>(length), L'\0');
        ::MultiByteToWideChar(CP_UTF8, 0, unix.data(), static_cast<int>(unix.size()), &folder[0], length);
        for (wchar_t& ch : folder)
            if (ch == L'/') ch = L'\\';
        return L"Z:" + folder;
    }

private:
    BYTE number_ = 0;
    bool ok_ = false;
    std::wstring path_;
};

}  // namespace testkit
