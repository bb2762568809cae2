// Volumes for the file test's tests: each letter is a folder of the test's own, so the test writes,
// reads back and deletes real files there, and any one call can be made to fail, to come back
// short or to hand back other bytes than the disk holds.
#pragma once

#include <windows.h>

#include <algorithm>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "filetest.h"
#include "fw/handle.h"
#include "testkit/tempdir.h"

namespace disktest {

class FolderVolumes : public FileTestVolumes {
public:
    // A call of the test that goes wrong: the call's name ("create folder", "create file",
    // "write", "flush", "open", "read", "delete", "remove folder"), on which of its calls (from 1;
    // 0 every one), and how: fail with `error`, or (write and read) move `shortBy` bytes fewer, or
    // (read) hand back the piece with one byte changed.
    struct Fault {
        std::string call;
        int nth = 0;
        DWORD error = ERROR_GEN_FAILURE;
        DWORD shortBy = 0;
        bool corrupt = false;
    };

    // The letter ("V:") as a folder below the test's folder, with bytes free.
    void Add(const std::wstring& volume, uint64_t freeBytes) {
        const CString folder = root.path + volume.substr(0, 1);
        ::CreateDirectoryW(folder, nullptr);
        folders_[volume] = folder.GetString();
        free_[volume] = freeBytes;
    }
    void SetFree(const std::wstring& volume, uint64_t freeBytes) { free_[volume] = freeBytes; }
    // The folder of a letter, as the test's calls reach it.
    std::wstring Folder(const std::wstring& volume) { return folders_[volume]; }
    // The names in the folder of a letter.
    std::vector<std::wstring> Entries(const std::wstring& volume) {
        std::vector<std::wstring> names;
        WIN32_FIND_DATAW found;
        HANDLE h = ::FindFirstFileW((folders_[volume] + L"\\*").c_str(), &found);
        if (h == INVALID_HANDLE_VALUE) return names;
        do {
            const std::wstring name = found.cFileName;
            if (name != L"." && name != L"..") names.push_back(name);
        } while (::FindNextFileW(h, &found));
        ::FindClose(h);
        std::sort(names.begin(), names.end());
        return names;
    }

    uint32_t seed = 1234567;
    Fault fault;
    // What the test did, call by call: "<call> <path as the program named it>".
    std::vector<std::string> calls;
    // Bytes written to each file, in order, and the file's bytes on the disk just before it was
    // deleted.
    std::map<std::wstring, uint64_t> written;
    std::map<std::wstring, std::string> onDisk;

    uint32_t Seed() override { return seed; }
    bool FreeBytes(const std::wstring& volume, uint64_t* bytes) override {
        Record("free", volume);
        auto it = free_.find(volume);
        if (it == free_.end()) return false;
        *bytes = it->second;
        return true;
    }
    BOOL CreateFolder(const std::wstring& path) override {
        if (Fails("create folder", path)) return FALSE;
        return FileTestVolumes::CreateFolder(Real(path));
    }
    HANDLE CreateTestFile(const std::wstring& path) override {
        if (Fails("create file", path)) return INVALID_HANDLE_VALUE;
        return FileTestVolumes::CreateTestFile(Real(path));
    }
    HANDLE OpenTestFile(const std::wstring& path) override {
        if (Fails("open", path)) return INVALID_HANDLE_VALUE;
        return FileTestVolumes::OpenTestFile(Real(path));
    }
    BOOL Write(HANDLE file, const BYTE* data, DWORD bytes, DWORD* done) override {
        const int n = Count("write");
        if (Hits("write", n) && !fault.shortBy) return Fail();
        const DWORD asked = Hits("write", n) ? bytes - fault.shortBy : bytes;
        const BOOL ok = FileTestVolumes::Write(file, data, asked, done);
        totalWritten_ += *done;
        return ok;
    }
    BOOL Flush(HANDLE file) override {
        if (Fails("flush", L"")) return FALSE;
        return FileTestVolumes::Flush(file);
    }
    BOOL Read(HANDLE file, BYTE* data, DWORD bytes, DWORD* done) override {
        const int n = Count("read");
        if (Hits("read", n) && !fault.shortBy && !fault.corrupt) return Fail();
        const DWORD asked = Hits("read", n) && fault.shortBy ? bytes - fault.shortBy : bytes;
        const BOOL ok = FileTestVolumes::Read(file, data, asked, done);
        if (ok && Hits("read", n) && fault.corrupt && *done > 100) data[100] ^= 0x10;
        return ok;
    }
    bool Exists(const std::wstring& path) override {
        Record("exists", path);
        return FileTestVolumes::Exists(Real(path));
    }
    BOOL DeleteTestFile(const std::wstring& path) override {
        written[path] = totalWritten_;
        totalWritten_ = 0;
        onDisk[path] = ReadAll(Real(path));
        if (Fails("delete", path)) return FALSE;
        return FileTestVolumes::DeleteTestFile(Real(path));
    }
    BOOL RemoveFolder(const std::wstring& path) override {
        if (Fails("remove folder", path)) return FALSE;
        return FileTestVolumes::RemoveFolder(Real(path));
    }

    // Forgets the calls made so far (a fault's count starts again).
    void Reset() {
        std::lock_guard<std::mutex> lock(lock_);
        calls.clear();
        counts_.clear();
    }
    // How often a call was made.
    int Made(const std::string& call) {
        std::lock_guard<std::mutex> lock(lock_);
        return counts_[call];
    }
    // The calls of one kind that name a path, in order (the path as the program named it).
    std::vector<std::string> CallsOf(const std::string& call) {
        std::vector<std::string> out;
        for (const std::string& c : calls)
            if (c.compare(0, call.size() + 1, call + " ") == 0) out.push_back(c.substr(call.size() + 1));
        return out;
    }

    testkit::TempDir root{L"filetest"};

private:
    static std::string Narrow(const std::wstring& w) {
        std::string out;
        for (wchar_t c : w) out += c < 128 ? static_cast<char>(c) : '?';
        return out;
    }
    void Record(const std::string& call, const std::wstring& path) {
        std::lock_guard<std::mutex> lock(lock_);
        calls.push_back(call + " " + Narrow(path));
    }
    int Count(const std::string& call) {
        std::lock_guard<std::mutex> lock(lock_);
        return ++counts_[call];
    }
    bool Hits(const std::string& call, int n) const { return fault.call == call && (fault.nth == 0 || fault.nth == n); }
    bool Fails(const std::string& call, const std::wstring& path) {
        Record(call, path);
        int n = 0;
        {
            std::lock_guard<std::mutex> lock(lock_);
            n = ++counts_[call];
        }
        if (!Hits(call, n)) return false;
        ::SetLastError(fault.error);
        return true;
    }
    BOOL Fail() {
        ::SetLastError(fault.error);
        return FALSE;
    }
    // "V:\..." as the folder of V:.
    std::wstring Real(const std::wstring& path) {
        for (const auto& v : folders_)
            if (path.compare(0, v.first.size(), v.first) == 0) return v.second + path.substr(v.first.size());
        return path;
    }
    static std::string ReadAll(const std::wstring& path) {
        std::string bytes;
        fw::Handle h(::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                   nullptr, OPEN_EXISTING, 0, nullptr));
        if (!h) return bytes;
        std::vector<char> chunk(65536);
        DWORD got = 0;
        while (::ReadFile(h.Get(), chunk.data(), static_cast<DWORD>(chunk.size()), &got, nullptr) && got > 0)
            bytes.append(chunk.data(), got);
        return bytes;
    }

    std::mutex lock_;
    std::map<std::string, int> counts_;
    std::map<std::wstring, std::wstring> folders_;
    std::map<std::wstring, uint64_t> free_;
    uint64_t totalWritten_ = 0;
};

}  // namespace disktest
