// A folder of a test's own under the temporary folder, removed at the end with everything the
// test left in it (subfolders too). Text files are written in UTF-16 with a byte-order mark: the
// profile functions read them exactly in any code page.
#pragma once

#include <windows.h>

#include <string>

#include "fw/strings.h"

namespace testkit {

class TempDir {
public:
    // The folder's name starts with prefix (blanks are kept: a path with blanks is a case of its
    // own), then this process's id and a counter.
    explicit TempDir(const wchar_t* prefix = L"test") {
        static unsigned long counter = 0;
        wchar_t tmp[MAX_PATH];
        ::GetTempPathW(MAX_PATH, tmp);
        // A folder that did not exist before: process ids come round again, and a folder that an
        // earlier test could not remove (a program still running in it) is not ours.
        do {
            path.Format(L"%s%s_%lu_%lu\\", tmp, prefix, ::GetCurrentProcessId(), ++counter);
        } while (!::CreateDirectoryW(path, nullptr) && ::GetLastError() == ERROR_ALREADY_EXISTS);
    }
    ~TempDir() { Remove(path); }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    // Writes name (a subfolder in the name is made) from UTF-8 text; the full path.
    CString Write(const CString& name, const char* utf8) { return Write(name, fw::Widen(utf8, -1, CP_UTF8)); }
    CString Write(const CString& name, const std::wstring& text) {
        CString full = path + name;
        ::CreateDirectoryW(full.Left(full.ReverseFind(L'\\')), nullptr);
        HANDLE h = ::CreateFileW(full, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        DWORD done = 0;
        const wchar_t bom = 0xFEFF;
        ::WriteFile(h, &bom, 2, &done, nullptr);
        ::WriteFile(h, text.data(), static_cast<DWORD>(text.size() * sizeof(wchar_t)), &done, nullptr);
        ::CloseHandle(h);
        return full;
    }
    // Writes name from bytes as they stand (batch files are read so); the full path.
    CString WriteBytes(const CString& name, const std::string& bytes) {
        CString full = path + name;
        ::CreateDirectoryW(full.Left(full.ReverseFind(L'\\')), nullptr);
        HANDLE h = ::CreateFileW(full, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        DWORD done = 0;
        ::WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &done, nullptr);
        ::CloseHandle(h);
        return full;
    }
    // The bytes of a file in the folder; empty when it is missing.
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
    // The folder without its closing separator.
    CString Folder() const { return path.Left(path.GetLength() - 1); }

    // The folder, with its closing separator.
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
