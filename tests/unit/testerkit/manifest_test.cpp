// What add_tester_resources puts into a program: a manifest that names the program's own
// processor architecture (Windows refuses to start a program whose manifest names another), the
// pictures and the icon. Read from this test program (64-bit) and from the probe of the 32-bit
// tree, the way the memory tester is built.
#include <gtest/gtest.h>

#include <windows.h>
#include <shlwapi.h>

#include <memory>
#include <string>

#include "fw/handle.h"
#include "fw/strings.h"
#include "testerkit/pictures.h"

namespace {

struct FreeModule {
    void operator()(HMODULE m) const { ::FreeLibrary(m); }
};
using Module = std::unique_ptr<std::remove_pointer<HMODULE>::type, FreeModule>;

// A program file opened for its resources only (also a 32-bit one from this 64-bit process).
Module OpenResources(const wchar_t* path) {
    return Module(::LoadLibraryExW(path, nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE));
}

// The machine field of the program's file header.
WORD Machine(HMODULE module) {
    // A module opened as a data file or image resource carries flags in its low bits.
    const auto* base = reinterpret_cast<const BYTE*>(reinterpret_cast<ULONG_PTR>(module) & ~static_cast<ULONG_PTR>(3));
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    const auto* file = reinterpret_cast<const IMAGE_FILE_HEADER*>(base + dos->e_lfanew + 4);
    return file->Machine;
}

std::string Manifest(HMODULE module) {
    HRSRC res = ::FindResourceW(module, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24));  // RT_MANIFEST
    if (!res) return std::string();
    const char* text = static_cast<const char*>(::LockResource(::LoadResource(module, res)));
    return text ? std::string(text, ::SizeofResource(module, res)) : std::string();
}

// The value of attribute name in the first element that begins with element.
std::string Attribute(const std::string& xml, const std::string& element, const std::string& name) {
    size_t at = xml.find("<" + element);
    if (at == std::string::npos) return "(no " + element + ")";
    size_t end = xml.find('>', at);
    size_t attr = xml.find(" " + name + "=\"", at);
    if (attr == std::string::npos || attr > end) return "(no " + name + ")";
    attr += name.size() + 3;
    return xml.substr(attr, xml.find('"', attr) - attr);
}

void ExpectTesterResources(HMODULE module, WORD machine, const char* arch, UINT iconId) {
    EXPECT_EQ(machine, Machine(module));
    const std::string xml = Manifest(module);
    ASSERT_FALSE(xml.empty()) << "no manifest resource 1";
    EXPECT_EQ(arch, Attribute(xml, "assemblyIdentity", "processorArchitecture"));
    EXPECT_EQ("asInvoker", Attribute(xml, "requestedExecutionLevel", "level"));
    EXPECT_NE(std::string::npos, xml.find("<dpiAware xmlns=\"http://schemas.microsoft.com/SMI/2005/WindowsSettings\">true</dpiAware>"));
    EXPECT_NE(std::string::npos, xml.find("name=\"Microsoft.Windows.Common-Controls\" version=\"6.0.0.0\""));
    for (UINT id : {IDR_PNG_BANNER, IDR_PNG_DRIVE_HDD, IDR_PNG_DRIVE_SSD, IDR_PNG_DRIVE_OTHER, IDR_PNG_DRIVE_REMOVABLE}) {
        EXPECT_TRUE(::FindResourceW(module, MAKEINTRESOURCEW(id), L"PNG")) << "picture " << id;
    }
    EXPECT_TRUE(::FindResourceW(module, MAKEINTRESOURCEW(iconId), MAKEINTRESOURCEW(14))) << "icon " << iconId;  // RT_GROUP_ICON
}

TEST(TesterManifest, SixtyFourBitProgramNamesAmd64) {
    ExpectTesterResources(::GetModuleHandleW(nullptr), IMAGE_FILE_MACHINE_AMD64, "amd64", 5);
}

TEST(TesterManifest, ThirtyTwoBitProgramNamesX86) {
    Module probe = OpenResources(X86_PROBE);
    ASSERT_TRUE(probe) << "no " << fw::Narrow(X86_PROBE) << " (error " << ::GetLastError()
                       << "): the 32-bit tree is built by tools/test (build_all) before the tests run";
    ExpectTesterResources(probe.get(), IMAGE_FILE_MACHINE_I386, "x86", 137);
}

// The manifest is in force: the common controls come from their version 6.0 assembly (Windows
// and Wine load them from the side-by-side store only through a manifest's dependency).
TEST(TesterManifest, CommonControlsSixAreLoaded) {
    HMODULE cc = ::GetModuleHandleW(L"comctl32.dll");
    ASSERT_TRUE(cc);
    wchar_t path[MAX_PATH] = {};
    ::GetModuleFileNameW(cc, path, MAX_PATH);
    CString folder = path;
    folder.MakeLower();
    EXPECT_NE(-1, folder.Find(L"\\winsxs\\")) << fw::Narrow(path);
    EXPECT_NE(-1, folder.Find(L"microsoft.windows.common-controls_6595b64144ccf1df_6.0.")) << fw::Narrow(path);
}

// The 64-bit probe, a windowed program built like the testers, starts and finds its pictures.
TEST(TesterManifest, ProbeStartsAndLoadsItsPictures) {
    std::wstring cmd = std::wstring(L"\"") + X64_PROBE + L"\" /selftest";
    STARTUPINFOW si{};
    si.cb = sizeof(si);
    PROCESS_INFORMATION pi{};
    ASSERT_TRUE(::CreateProcessW(nullptr, &cmd[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) << ::GetLastError();
    fw::Handle process(pi.hProcess), thread(pi.hThread);
    ASSERT_EQ(WAIT_OBJECT_0, ::WaitForSingleObject(process.Get(), 30000));
    DWORD code = 99;
    ::GetExitCodeProcess(process.Get(), &code);
    EXPECT_EQ(0u, code) << "bit 0: a picture did not load; bit 1: common controls are not version 6";
}

}  // namespace
