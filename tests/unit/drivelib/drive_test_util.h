// What the drive library's tests share: files as bytes, a module loaded by full path, and the
// export and import tables of a loaded module.
#pragma once

#include <gtest/gtest.h>
#include <windows.h>

#include <map>
#include <string>
#include <vector>

#include "fw/handle.h"

namespace drivetest {

typedef std::vector<BYTE> Bytes;

inline bool ReadBytes(const std::wstring& path, Bytes* bytes) {
    bytes->clear();
    fw::Handle file(::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                  OPEN_EXISTING, 0, nullptr));
    if (!file) return false;
    BYTE chunk[4096];
    DWORD got = 0;
    while (::ReadFile(file.Get(), chunk, sizeof(chunk), &got, nullptr) && got > 0) bytes->insert(bytes->end(), chunk, chunk + got);
    return true;
}

inline bool FileExists(const std::wstring& path) { return ::GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// The recorded drive sectors of the sources.
inline std::wstring FixtureSet(const wchar_t* name) { return std::wstring(FIXTURES_DIR) + L"\\drives\\" + name; }

// A DLL loaded by full path, freed when the object goes.
class Module {
public:
    explicit Module(const std::wstring& path) : module_(::LoadLibraryW(path.c_str())) {}
    ~Module() {
        if (module_) ::FreeLibrary(module_);
    }
    Module(const Module&) = delete;
    Module& operator=(const Module&) = delete;
    HMODULE Get() const { return module_; }
    template <typename T>
    T Proc(const char* name) const {
        // Through the generic function type, which converts to any other without a warning.
        return reinterpret_cast<T>(reinterpret_cast<void (*)()>(::GetProcAddress(module_, name)));
    }

private:
    HMODULE module_;
};

struct ExportTable {
    std::string moduleName;
    DWORD ordinalBase = 0;
    DWORD functionCount = 0;
    std::map<std::string, DWORD> ordinals;  // name -> ordinal
};

inline const IMAGE_DATA_DIRECTORY& Directory(HMODULE module, int which) {
    const BYTE* base = reinterpret_cast<const BYTE*>(module);
    const IMAGE_DOS_HEADER* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    const IMAGE_NT_HEADERS* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    return nt->OptionalHeader.DataDirectory[which];
}

// The export directory of a loaded module, as the loader sees it.
inline ExportTable Exports(HMODULE module) {
    ExportTable table;
    const BYTE* base = reinterpret_cast<const BYTE*>(module);
    const IMAGE_DATA_DIRECTORY& entry = Directory(module, IMAGE_DIRECTORY_ENTRY_EXPORT);
    if (entry.VirtualAddress == 0) return table;
    const IMAGE_EXPORT_DIRECTORY* dir = reinterpret_cast<const IMAGE_EXPORT_DIRECTORY*>(base + entry.VirtualAddress);
    table.moduleName = reinterpret_cast<const char*>(base + dir->Name);
    table.ordinalBase = dir->Base;
    table.functionCount = dir->NumberOfFunctions;
    const DWORD* names = reinterpret_cast<const DWORD*>(base + dir->AddressOfNames);
    const WORD* indexes = reinterpret_cast<const WORD*>(base + dir->AddressOfNameOrdinals);
    for (DWORD i = 0; i < dir->NumberOfNames; ++i)
        table.ordinals[reinterpret_cast<const char*>(base + names[i])] = dir->Base + indexes[i];
    return table;
}

// The DLL names of a loaded module's import directory.
inline std::vector<std::string> Imports(HMODULE module) {
    std::vector<std::string> dlls;
    const BYTE* base = reinterpret_cast<const BYTE*>(module);
    const IMAGE_DATA_DIRECTORY& entry = Directory(module, IMAGE_DIRECTORY_ENTRY_IMPORT);
    if (entry.VirtualAddress == 0) return dlls;
    for (const IMAGE_IMPORT_DESCRIPTOR* d = reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*>(base + entry.VirtualAddress);
         d->Name != 0; ++d)
        dlls.push_back(reinterpret_cast<const char*>(base + d->Name));
    return dlls;
}

// The export table that the disk tester and its stand-in both must have.
inline void ExpectDriveLibraryExports(const Module& dll) {
    ExportTable table = Exports(dll.Get());
    EXPECT_EQ("diskprobe.dll", table.moduleName);
    EXPECT_EQ(1u, table.ordinalBase);
    EXPECT_EQ(4u, table.functionCount) << "nothing else exported";
    std::map<std::string, DWORD> expected = {{"DriveInit", 1}, {"DriveSafeClose", 2}, {"GetIdentify", 3}, {"GetSMART", 4}};
    EXPECT_EQ(expected, table.ordinals);
    for (const auto& e : expected) {
        FARPROC byName = ::GetProcAddress(dll.Get(), e.first.c_str());
        EXPECT_NE(nullptr, byName) << e.first;
        EXPECT_EQ(byName, ::GetProcAddress(dll.Get(), MAKEINTRESOURCEA(e.second))) << e.first;
    }
}

}  // namespace drivetest
