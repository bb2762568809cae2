// A folder of a test's own under the temporary folder, with UTF-16 text files (the profile
// functions read them exactly in any code page); removed at the end.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "fw/strings.h"

namespace testkit {

class TempDir {
public:
    TempDir() {
        static unsigned long counter = 0;
        wchar_t tmp[MAX_PATH];
        ::GetTempPathW(MAX_PATH, tmp);
        path.Format(L"%stest_%lu_%lu\\", tmp, ::GetCurrentProcessId(), ++counter);
        ::CreateDirectoryW(path, nullptr);
    }
    ~TempDir() { Remove(path); }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    // Writes name (subfolders are made) from UTF-8 text; the full path.
    CString Write(const CString& name, const char* utf8) {
        CString full = path + name;
        int slash = full.ReverseFind(L'\\');
        ::CreateDirectoryW(full.Left(slash), nullptr);
        std::wstring text = fw::Widen(utf8, -1, CP_UTF8);
        HANDLE h = ::CreateFileW(full, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        DWORD done;
        const wchar_t bom = 0xFEFF;
        ::WriteFile(h, &bom, 2, &done, nullptr);
        ::WriteFile(h, text.data(), static_cast<DWORD>(text.size() * 2), &done, nullptr);
        ::CloseHandle(h);
        return full;
    }
    // The bytes of a file in the folder.
    std::string Read(const CString& name) const {
        std::string out;
        HANDLE h = ::CreateFileW(path + name, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0,
                                 nullptr);
        if (h == INVALID_HANDLE_VALUE) return out;
        char buf[4096];
        DWORD got = 0;
        while (::ReadFile(h, buf, sizeof(buf), &got, nullptr) && got > 0) out.append(buf, got);
        ::CloseHandle(h);
        return out;
    }
    CString path;

private:
    static void Remove(const CString& dir) {
        WIN32_FIND_DATAW fd;
        HANDLE h = ::FindFirstFileW(dir + L"*", &fd);
        if (h != INVALID_HANDLE_VALUE) {
            do {
                CString n = fd.cFileName;
                if (n == L"." || n == L"..") continue;
                if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) Remove(dir + n + L"\\");
                else ::DeleteFileW(dir + n);
            } while (::FindNextFileW(h, &fd));
            ::FindClose(h);
        }
        ::RemoveDirectoryW(dir.Left(dir.GetLength() - 1));
    }
};

}  // namespace testkit
