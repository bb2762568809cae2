// What ships: Cellwatch.exe of the 32-bit tree in the folder that ships (an x86 program with an
// x86 manifest, large-address aware, with its window, texts and pictures), and the 64-bit test
// build beside the test programs, made from the same resources.
#include <gtest/gtest.h>

#include <windows.h>

#include <memory>
#include <string>

#include "fw/strings.h"
#include "resource.h"
#include "testerkit/pictures.h"

namespace {

// Deleter for Module, so each handle from OpenResources is released with FreeLibrary when the test
// ends, even after a failed ASSERT returns early.
struct FreeModule {
    void operator()(HMODULE m) const { ::FreeLibrary(m); }
};
using Module = std::unique_ptr<std::remove_pointer<HMODULE>::type, FreeModule>;

// The file is mapped only as data and image resource, so none of its code runs and a 64-bit test
// can open the 32-bit program; a failed load gives an empty Module, which callers check before
// reading headers.
Module OpenResources(const std::wstring& path) {
    return Module(::LoadLibraryExW(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE));
}

const IMAGE_FILE_HEADER* FileHeader(HMODULE module) {
    // A module loaded as a data file comes back with its low bits set as a tag, so they are
    // cleared to reach the mapped DOS header.
    const auto* base = reinterpret_cast<const BYTE*>(reinterpret_cast<ULONG_PTR>(module) & ~static_cast<ULONG_PTR>(3));
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    // e_lfanew points at the 4-byte "PE\0\0" signature, and the file header follows it directly.
    return reinterpret_cast<const IMAGE_FILE_HEADER*>(base + dos->e_lfanew + 4);
}

std::string Manifest(HMODULE module) {
    // Type 24 is RT_MANIFEST, and id 1 is a program's manifest; with none, an empty string makes
    // the find checks fail instead of crashing.
    HRSRC res = ::FindResourceW(module, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24));
    if (!res) return std::string();
    const char* text = static_cast<const char*>(::LockResource(::LoadResource(module, res)));
    // The manifest text need not end in a zero, so its length comes from SizeofResource.
    return text ? std::string(text, ::SizeofResource(module, res)) : std::string();
}

// String id of the table of the given language, straight from its block of 16.
std::wstring StringOf(HMODULE module, UINT id, WORD language) {
    // Example: id 35 lies in block 3 (35 / 16 + 1), at slot 3 (35 % 16).
    HRSRC res = ::FindResourceExW(module, MAKEINTRESOURCEW(6), MAKEINTRESOURCEW(id / 16 + 1), language);
    if (!res) return L"(no block)";
    const WCHAR* p = static_cast<const WCHAR*>(::LockResource(::LoadResource(module, res)));
    // Each entry is a WCHAR count followed by that many characters, so skipping one moves 1 +
    // count; an empty slot has count 0 and takes one step.
    for (UINT i = 0; i < id % 16; ++i) p += 1 + *p;
    return std::wstring(p + 1, *p);
}

std::wstring TestProgramDir() {
    wchar_t path[MAX_PATH] = {};
    ::GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring p = path;
    // The trailing backslash is kept so a file name can be appended; with no backslash, npos + 1
    // wraps to 0 and the result is empty.
    return p.substr(0, p.rfind(L'\\') + 1);
}

void ExpectCellwatchResources(HMODULE module) {
    // Both language tables are read directly, so the checks do not depend on the user's UI
    // language.
    const WORD ja = MAKELANGID(LANG_JAPANESE, SUBLANG_DEFAULT), en = MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US);
    EXPECT_EQ(L"バージョン : %s", StringOf(module, IDS_VERSION, ja));
    EXPECT_EQ(L"エラーは検出されませんでした。\r\n", StringOf(module, IDS_NO_ERROR, ja));
    EXPECT_EQ(L"エラーが検出されました。\r\n", StringOf(module, IDS_ERROR_FOUND, ja));
    EXPECT_EQ(L"Version: %s", StringOf(module, IDS_VERSION, en));
    EXPECT_EQ(L"No error was found.\r\n", StringOf(module, IDS_NO_ERROR, en));
    EXPECT_EQ(L"Memory Error was found.\r\n", StringOf(module, IDS_ERROR_FOUND, en));
    EXPECT_TRUE(::FindResourceW(module, MAKEINTRESOURCEW(IDD_CELLWATCH_DIALOG), MAKEINTRESOURCEW(5)));  // RT_DIALOG
    EXPECT_TRUE(::FindResourceW(module, MAKEINTRESOURCEW(IDR_MAINFRAME), MAKEINTRESOURCEW(14)));       // RT_GROUP_ICON
    EXPECT_TRUE(::FindResourceW(module, MAKEINTRESOURCEW(IDR_PNG_BANNER), L"PNG"));
    EXPECT_NE(std::string::npos, Manifest(module).find("name=\"QZDiagnostics.Cellwatch\""));
}

TEST(ShippedCellwatch, ThirtyTwoBitProgramInTheFolderThatShips) {
    const std::wstring path = DIST_DIR L"\\Cellwatch.exe";
    Module exe = OpenResources(path);
    ASSERT_TRUE(exe) << fw::Narrow(path.c_str())
                     << ": the 32-bit tree is built by tools/test (build_all) before the tests run";
    const IMAGE_FILE_HEADER* header = FileHeader(exe.get());
    EXPECT_EQ(IMAGE_FILE_MACHINE_I386, header->Machine);
    // A 32-bit program with this flag can use more than 2 GB of address space on a 64-bit system.
    EXPECT_TRUE(header->Characteristics & IMAGE_FILE_LARGE_ADDRESS_AWARE);
    EXPECT_NE(std::string::npos, Manifest(exe.get()).find("processorArchitecture=\"x86\""));
    ExpectCellwatchResources(exe.get());
    // The test build does not ship.
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, ::GetFileAttributesW(DIST_DIR L"\\Cellwatch64.exe"));
}

TEST(ShippedCellwatch, TestBuildFromTheSameSources) {
    // The 64-bit build is looked for in the folder of the running test program, not in DIST_DIR.
    Module exe = OpenResources(TestProgramDir() + L"Cellwatch64.exe");
    ASSERT_TRUE(exe);
    EXPECT_EQ(IMAGE_FILE_MACHINE_AMD64, FileHeader(exe.get())->Machine);
    EXPECT_NE(std::string::npos, Manifest(exe.get()).find("processorArchitecture=\"amd64\""));
    ExpectCellwatchResources(exe.get());
}

}  // namespace
