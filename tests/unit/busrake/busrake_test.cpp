// The shipped busrake64.dll: its exports, version and imports; the list it makes over Wine's own
// devices (none has a problem) and over recorded device states named by its test seam.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "busrake/busrake.h"
#include "fw/handle.h"

namespace {

std::wstring ShippedModule() { return std::wstring(DIST_DIR) + L"\\module\\busrake64.dll"; }
std::wstring Fixture(const wchar_t* name) { return std::wstring(FIXTURES_DIR) + L"\\busrake\\" + name; }

// The seam's variable for the length of a test.
class ScopedFixture {
public:
    explicit ScopedFixture(const std::wstring& path) { ::SetEnvironmentVariableW(BUSRAKE_FIXTURE_VARIABLE, path.c_str()); }
    ~ScopedFixture() { ::SetEnvironmentVariableW(BUSRAKE_FIXTURE_VARIABLE, nullptr); }
    ScopedFixture(const ScopedFixture&) = delete;
    ScopedFixture& operator=(const ScopedFixture&) = delete;
};

class Module {
public:
    Module() : module_(::LoadLibraryW(ShippedModule().c_str())) {
        if (!module_) return;
        rake = reinterpret_cast<RakeBusDevsProc>(reinterpret_cast<void (*)()>(::GetProcAddress(module_, "RakeBusDevs")));
        rescan = reinterpret_cast<RescanDevicesProc>(
            reinterpret_cast<void (*)()>(::GetProcAddress(module_, "RescanDevices")));
        cleanup = reinterpret_cast<CleanupListProc>(reinterpret_cast<void (*)()>(::GetProcAddress(module_, "CleanupList")));
    }
    ~Module() {
        if (module_) ::FreeLibrary(module_);
    }
    Module(const Module&) = delete;
    Module& operator=(const Module&) = delete;
    bool ok() const { return module_ && rake && rescan && cleanup; }
    HMODULE Get() const { return module_; }
    RakeBusDevsProc rake = nullptr;
    RescanDevicesProc rescan = nullptr;
    CleanupListProc cleanup = nullptr;

private:
    HMODULE module_;
};

struct Seen {
    std::string name;
    int status;
    int problem;
    bool operator==(const Seen& o) const { return name == o.name && status == o.status && problem == o.problem; }
};
void PrintTo(const Seen& s, std::ostream* os) { *os << "{" << s.name << ", " << s.status << ", " << s.problem << "}"; }

// The list as a caller reads it: from the head through each node's next pointer.
std::vector<Seen> Read(DEVICE_NODE_LIST& list) {
    std::vector<Seen> seen;
    for (POSITION pos = list.GetHeadPosition(); pos;) {
        const _DEVICE_INFO_NODE* node = list.GetNext(pos);
        seen.push_back({node->name, node->status, node->problem});
    }
    return seen;
}

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

TEST(BusDeviceModule, ExportsVersionAndImports) {
    Module m;
    ASSERT_TRUE(m.ok()) << "error " << ::GetLastError();
    // Ordinals as the export table gives them.
    auto address = [](auto proc) { return reinterpret_cast<void*>(proc); };
    EXPECT_EQ(address(m.rake), address(::GetProcAddress(m.Get(), MAKEINTRESOURCEA(1))));
    EXPECT_EQ(address(m.rescan), address(::GetProcAddress(m.Get(), MAKEINTRESOURCEA(2))));
    EXPECT_EQ(address(m.cleanup), address(::GetProcAddress(m.Get(), MAKEINTRESOURCEA(3))));

    DWORD ignored = 0;
    const DWORD size = ::GetFileVersionInfoSizeW(ShippedModule().c_str(), &ignored);
    ASSERT_NE(0u, size);
    std::vector<BYTE> info(size);
    ASSERT_TRUE(::GetFileVersionInfoW(ShippedModule().c_str(), 0, size, info.data()));
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    ASSERT_TRUE(::VerQueryValueW(info.data(), L"\\", reinterpret_cast<void**>(&fixed), &length));
    EXPECT_EQ(0x00010000u, fixed->dwFileVersionMS);
    EXPECT_EQ(static_cast<DWORD>(VFT_DLL), fixed->dwFileType);

    // Only DLLs that every Windows has.
    auto* base = reinterpret_cast<BYTE*>(m.Get());
    auto* dos = reinterpret_cast<IMAGE_DOS_HEADER*>(base);
    auto* nt = reinterpret_cast<IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    const IMAGE_DATA_DIRECTORY& dir = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    ASSERT_NE(0u, dir.VirtualAddress);
    const std::vector<std::string> system = {"kernel32.dll", "msvcrt.dll", "user32.dll", "setupapi.dll",
                                             "cfgmgr32.dll", "ole32.dll"};
    for (auto* d = reinterpret_cast<IMAGE_IMPORT_DESCRIPTOR*>(base + dir.VirtualAddress); d->Name; ++d) {
        const std::string name = Lower(reinterpret_cast<const char*>(base + d->Name));
        EXPECT_NE(system.end(), std::find(system.begin(), system.end(), name)) << name;
    }
}

// Wine's devices all answer status 0 and problem 0 (measured under Wine 8): the real scan lists
// none of them.
TEST(BusDeviceModule, WinesOwnDevicesHaveNoProblem) {
    Module m;
    ASSERT_TRUE(m.ok());
    DEVICE_NODE_LIST list;
    EXPECT_EQ(0, m.rake(&list));
    EXPECT_TRUE(list.IsEmpty());
    EXPECT_EQ(0, m.cleanup(&list));
}

TEST(BusDeviceModule, RecordedDevicesOfEachCondition) {
    ScopedFixture fixture(Fixture(L"one_of_each.txt"));
    Module m;
    ASSERT_TRUE(m.ok());
    DEVICE_NODE_LIST list;
    EXPECT_EQ(5, m.rake(&list));
    const std::vector<Seen> expected = {
        {"Intel(R) Ethernet Connection (4) I219-LM", 0, 22},  // disabled
        {"USB Composite Device", 0, 10},                      // cannot start
        {"PCI Simple Communications Controller", 37, 28},     // no driver installed
        {"Generic Bluetooth Adapter", 13, 0},                 // gone while asked
        {"Unknown device", 5, 0},                             // the status query failed
    };
    EXPECT_EQ(expected, Read(list));  // the started display adapter is not listed
    for (POSITION pos = list.GetHeadPosition(); pos;) {
        const _DEVICE_INFO_NODE* node = list.GetNext(pos);
        EXPECT_EQ(sizeof(_DEVICE_INFO_NODE), node->size);
        EXPECT_EQ(0u, node->devInst);
        EXPECT_NE(nullptr, node->icon) << node->name;  // the class's icon, or the warning icon
        EXPECT_EQ(node->nameText, node->name);
        ICONINFO info{};
        ASSERT_TRUE(::GetIconInfo(node->icon, &info));
        BITMAP bitmap{};
        ::GetObjectW(info.hbmColor ? info.hbmColor : info.hbmMask, sizeof(bitmap), &bitmap);
        EXPECT_EQ(16, bitmap.bmWidth);
        if (info.hbmColor) ::DeleteObject(info.hbmColor);
        if (info.hbmMask) ::DeleteObject(info.hbmMask);
    }
    EXPECT_EQ(5, m.cleanup(&list));
    EXPECT_TRUE(list.IsEmpty());
    // A second scan gives the same list again.
    EXPECT_EQ(5, m.rake(&list));
    EXPECT_EQ(expected, Read(list));
    EXPECT_EQ(5, m.cleanup(&list));
}

TEST(BusDeviceModule, WhatTheSeamCannotDo) {
    Module m;
    ASSERT_TRUE(m.ok());
    struct {
        const char* what;
        std::wstring path;
        int listed;
    } cases[] = {
        {"a list of started devices adds nothing", Fixture(L"none_listed.txt"), 0},
        {"a file that is not there", Fixture(L"no_such_list.txt"), 0},
        {"a folder", Fixture(L""), 0},
        {"one disabled device", Fixture(L"one_disabled.txt"), 1},
    };
    for (const auto& c : cases) {
        ScopedFixture fixture(c.path);
        DEVICE_NODE_LIST list;
        EXPECT_EQ(c.listed, m.rake(&list)) << c.what;
        EXPECT_EQ(c.listed, static_cast<int>(list.GetCount())) << c.what;
        m.cleanup(&list);
    }
}

// A scan that cannot walk every device of the machine says so: the count is kRakeScanFailed and the
// last error names the reason. The list holds what was found before (here the recorded devices,
// which are added after the machine's own) and is freed as always. Only the end of the list ends a
// walk well.
TEST(BusDeviceModule, AScanThatFailsSaysWhy) {
    Module m;
    ASSERT_TRUE(m.ok());
    const std::vector<Seen> disabled = {{"Intel(R) Ethernet Connection (4) I219-LM", 0, 22}};
    struct {
        const char* what;
        const wchar_t* recorded;
        int result;
        DWORD error;
        std::vector<Seen> listed;
    } cases[] = {
        {"the device set cannot be opened", L"scan_not_opened.txt", kRakeScanFailed, ERROR_NOT_ENOUGH_MEMORY, {}},
        {"the walk meets an error", L"walk_fails.txt", kRakeScanFailed, ERROR_INVALID_PARAMETER, disabled},
        {"the walk meets the end of the list", L"walk_ends_early.txt", 0, 0, {}},
    };
    for (const auto& c : cases) {
        ScopedFixture fixture(Fixture(c.recorded));
        DEVICE_NODE_LIST list;
        ::SetLastError(0xDEAD);
        EXPECT_EQ(c.result, m.rake(&list)) << c.what;
        if (c.result == kRakeScanFailed) {
            EXPECT_EQ(c.error, ::GetLastError()) << c.what;
        }
        EXPECT_EQ(c.listed, Read(list)) << c.what;
        EXPECT_EQ(static_cast<int>(c.listed.size()), m.cleanup(&list)) << c.what;
        EXPECT_TRUE(list.IsEmpty()) << c.what;
    }
}

TEST(BusDeviceModule, ReadsAtMost64KilobytesOfAList) {
    // A device within the first 64 KB and one after them.
    std::string text = "0 0x400 22 0 - First\n";
    while (text.size() < 70 * 1024) text += "# filler filler filler filler filler filler filler filler\n";
    text += "0 0x400 22 0 - Beyond\n";
    wchar_t dir[MAX_PATH];
    ::GetTempPathW(MAX_PATH, dir);
    const std::wstring path = std::wstring(dir) + L"busrake_long_" + std::to_wstring(::GetCurrentProcessId()) + L".txt";
    {
        fw::Handle file(::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
        ASSERT_TRUE(file);
        DWORD done = 0;
        ASSERT_TRUE(::WriteFile(file.Get(), text.data(), static_cast<DWORD>(text.size()), &done, nullptr));
    }
    {
        ScopedFixture fixture(path);
        Module m;
        ASSERT_TRUE(m.ok());
        DEVICE_NODE_LIST list;
        m.rake(&list);
        EXPECT_EQ((std::vector<Seen>{{"First", 0, 22}}), Read(list));
        m.cleanup(&list);
    }
    ::DeleteFileW(path.c_str());
}

TEST(BusDeviceModule, NullListsAreRefused) {
    Module m;
    ASSERT_TRUE(m.ok());
    EXPECT_EQ(0, m.rake(nullptr));
    EXPECT_EQ(0, m.cleanup(nullptr));
}

}  // namespace
