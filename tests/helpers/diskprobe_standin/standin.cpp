// A stand-in for diskprobe64.dll in the tests. DriveInit and DriveSafeClose open and close the real
// drive (under Wine an image linked as the drive, so sizes and sector reads are real); GetIdentify
// and GetSMART answer with recorded 512-byte sectors instead of asking the drive.
//
// Which sectors, by environment variable (read at every call, so a test may change them between
// calls; child processes inherit them):
//   DISKPROBE_DRIVES    drive number = fixture set, separated by ";" or ",": "1=hdd;2=ssd;3=usbstick"
//   DISKPROBE_FIXTURES  the folder of the fixture sets; by default tests/fixtures/drives of the
//                       sources. A set given as a full path ("C:\...", "Z:\...", "\\...") is used as it is.
//   DISKPROBE_LOG       optional: a file to which every call appends one line (see Log below).
//   DISKPROBE_UNREADABLE optional: drive numbers separated by ";" or ",": DriveInit opens these
//                       drives for their attributes only, so that the size is still there but
//                       every ReadFile on the handle fails (access denied): a drive whose surface
//                       cannot be read.
// A set is a folder with identify.bin (IDENTIFY DEVICE), smart.bin (feature 0xD0) and
// thresholds.bin (feature 0xD1), 512 bytes each. A drive without a set, a missing or short file,
// or another feature gives 0 with a zeroed buffer: a drive that does not answer. As in the real
// library, the null handle or a null buffer gives 0 and writes nothing. Nothing is kept between calls.
#include <windows.h>

#include <cstdio>
#include <string>

#include "diskprobe/diskprobe.h"
#include "fw/handle.h"

#ifndef DISKPROBE_DEFAULT_FIXTURES
#define DISKPROBE_DEFAULT_FIXTURES L""
#endif

namespace {

std::wstring Environment(const wchar_t* name) {
    DWORD size = ::GetEnvironmentVariableW(name, nullptr, 0);
    if (size == 0) return std::wstring();
    std::wstring value(size, L'\0');
    DWORD length = ::GetEnvironmentVariableW(name, &value[0], size);
    value.resize(length < size ? length : 0);
    return value;
}

std::wstring Trim(const std::wstring& text) {
    size_t first = text.find_first_not_of(L" \t");
    if (first == std::wstring::npos) return std::wstring();
    size_t last = text.find_last_not_of(L" \t");
    return text.substr(first, last - first + 1);
}

// The fixture folder of a drive, or empty when DISKPROBE_DRIVES names none.
std::wstring SetFolder(BYTE drive) {
    std::wstring map = Environment(L"DISKPROBE_DRIVES");
    size_t at = 0;
    while (at <= map.size()) {
        size_t end = map.find_first_of(L";,", at);
        if (end == std::wstring::npos) end = map.size();
        std::wstring entry = map.substr(at, end - at);
        at = end + 1;
        size_t equals = entry.find(L'=');
        if (equals == std::wstring::npos) continue;
        std::wstring number = Trim(entry.substr(0, equals));
        std::wstring name = Trim(entry.substr(equals + 1));
        if (number.empty() || name.empty() || number.size() > 3 ||
            number.find_first_not_of(L"0123456789") != std::wstring::npos || std::stoi(number) != drive)
            continue;
        bool fullPath = name.find(L':') != std::wstring::npos || name[0] == L'\\';
        if (fullPath) return name;
        std::wstring base = Environment(L"DISKPROBE_FIXTURES");
        if (base.empty()) base = DISKPROBE_DEFAULT_FIXTURES;
        if (!base.empty() && base.back() != L'\\') base += L'\\';
        return base + name;
    }
    return std::wstring();
}

// Whether DISKPROBE_UNREADABLE names the drive.
bool Unreadable(BYTE drive) {
    std::wstring list = Environment(L"DISKPROBE_UNREADABLE");
    size_t at = 0;
    while (at < list.size()) {
        size_t end = list.find_first_of(L";,", at);
        if (end == std::wstring::npos) end = list.size();
        std::wstring number = Trim(list.substr(at, end - at));
        at = end + 1;
        if (!number.empty() && number.size() <= 3 && number.find_first_not_of(L"0123456789") == std::wstring::npos &&
            std::stoi(number) == drive)
            return true;
    }
    return false;
}

// Appends one line to DISKPROBE_LOG, when it is set.
void Log(const char* line) {
    std::wstring path = Environment(L"DISKPROBE_LOG");
    if (path.empty()) return;
    fw::Handle file(::CreateFileW(path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                  OPEN_ALWAYS, 0, nullptr));
    if (!file) return;
    std::string text = std::string(line) + "\r\n";
    DWORD done = 0;
    ::WriteFile(file.Get(), text.data(), static_cast<DWORD>(text.size()), &done, nullptr);
}

// The recorded answer for a drive: exactly 512 bytes from the set's page file.
BOOL Replay(BYTE drive, BYTE* buffer, const wchar_t* page) {
    std::wstring folder = SetFolder(drive);
    if (folder.empty()) return 0;
    fw::Handle file(::CreateFileW((folder + L"\\" + page).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                  OPEN_EXISTING, 0, nullptr));
    if (!file) return 0;
    LARGE_INTEGER size;
    if (!::GetFileSizeEx(file.Get(), &size) || size.QuadPart != diskprobe::kSectorBytes) return 0;
    BYTE sector[diskprobe::kSectorBytes];
    DWORD got = 0;
    if (!::ReadFile(file.Get(), sector, sizeof(sector), &got, nullptr) || got != sizeof(sector)) return 0;
    ::CopyMemory(buffer, sector, sizeof(sector));
    return 1;
}

}  // namespace

extern "C" {

// Log: "DriveInit <drive> <access hex> -> <handle or 0>"
HANDLE DriveInit(BYTE drive, DWORD access) {
    char path[24];
    std::snprintf(path, sizeof(path), "\\\\.\\PhysicalDrive%d", drive);
    HANDLE result = nullptr;
    const DWORD opened = Unreadable(drive) ? FILE_READ_ATTRIBUTES : access;
    for (int attempt = 0; attempt < 2 && !result; ++attempt) {
        HANDLE handle = ::CreateFileA(path, opened, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0,
                                      nullptr);
        if (fw::Handle::IsValid(handle)) result = handle;
        else ::Sleep(3);
    }
    char line[96];
    std::snprintf(line, sizeof(line), "DriveInit %d %08lX -> %p", drive, access, result);
    Log(line);
    return result;
}

// Log: "DriveSafeClose <handle>"
void DriveSafeClose(HANDLE handle) {
    char line[64];
    std::snprintf(line, sizeof(line), "DriveSafeClose %p", handle);
    Log(line);
    fw::Handle owned(handle);
}

// Log: "GetIdentify <handle> <drive> <lba> -> <result>"
BOOL GetIdentify(HANDLE handle, BYTE drive, BYTE* buffer, BYTE lba) {
    BOOL result = 0;
    if (handle && buffer) {
        ::ZeroMemory(buffer, diskprobe::kSectorBytes);
        result = Replay(drive, buffer, L"identify.bin");
    }
    char line[96];
    std::snprintf(line, sizeof(line), "GetIdentify %p %d %d -> %d", handle, drive, lba, result);
    Log(line);
    return result;
}

// Log: "GetSMART <handle> <drive> <lba> <feature hex> -> <result>"
BOOL GetSMART(HANDLE handle, BYTE drive, BYTE* buffer, BYTE lba, BYTE feature) {
    BOOL result = 0;
    if (handle && buffer) {
        ::ZeroMemory(buffer, diskprobe::kSectorBytes);
        if (feature == diskprobe::kSmartReadData) result = Replay(drive, buffer, L"smart.bin");
        else if (feature == diskprobe::kSmartReadThresholds) result = Replay(drive, buffer, L"thresholds.bin");
    }
    char line[96];
    std::snprintf(line, sizeof(line), "GetSMART %p %d %d %02X -> %d", handle, drive, lba, feature, result);
    Log(line);
    return result;
}

BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID) { return TRUE; }

}  // extern "C"
