// The memory tester's probes of the machine and its hand-back: the paging files from a registry
// key of the test's own, the installed memory and the SMBIOS table as Wine gives them, and the
// result block.
#include <gtest/gtest.h>

#include <string>

#include "fw/handle.h"
#include "meminfo.h"
#include "publish.h"

namespace {

// A key of this test under HKEY_CURRENT_USER, removed at the end.
class TestKey {
public:
    TestKey() {
        path_ = L"Software\\QZDiagnostics\\CellwatchTest_" + std::to_wstring(::GetCurrentProcessId());
        ::RegCreateKeyExW(HKEY_CURRENT_USER, path_.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key_, nullptr);
    }
    ~TestKey() {
        if (key_) ::RegCloseKey(key_);
        ::RegDeleteKeyW(HKEY_CURRENT_USER, path_.c_str());
    }
    void Set(DWORD type, const std::string& bytes) {
        ::RegSetValueExA(key_, "PagingFiles", 0, type, reinterpret_cast<const BYTE*>(bytes.data()),
                         static_cast<DWORD>(bytes.size()));
    }
    const wchar_t* Path() const { return path_.c_str(); }

private:
    std::wstring path_;
    HKEY key_ = nullptr;
};

template <size_t N>
std::string S(const char (&text)[N]) {
    return std::string(text, N - 1);
}

TEST(CellwatchProbes, PagingFilesFromTheRegistry) {
    struct Case {
        const char* what;
        DWORD type;
        std::string value;
        int expected;
    };
    const Case cases[] = {
        {"two files", REG_MULTI_SZ, S("C:\\pagefile.sys 1024 2048\0D:\\pagefile.sys 512\0\0"), 2610},
        {"one file as REG_SZ", REG_SZ, S("C:\\pagefile.sys 27 77\0"), 77},
        {"managed by the system", REG_MULTI_SZ, S("?:\\pagefile.sys\0\0"), 0},
        // Stored without its terminator: read within the size the registry gives.
        {"no terminator", REG_SZ, S("C:\\pagefile.sys 1 2"), 2},
        {"not a text", REG_BINARY, S("C:\\pagefile.sys 1 2\0"), 0},
        {"a number", REG_DWORD, S("\x10\0\0\0"), 0},
        {"longer than 1000 bytes", REG_SZ, "C:\\pagefile.sys 10 20" + std::string(1000, ' ') + std::string(1, '\0'), 0},
    };
    for (const Case& c : cases) {
        TestKey key;
        key.Set(c.type, c.value);
        EXPECT_EQ(c.expected, GetPagingFileMaxMB(HKEY_CURRENT_USER, key.Path())) << c.what;
    }
    EXPECT_EQ(0, GetPagingFileMaxMB(HKEY_CURRENT_USER, L"Software\\QZDiagnostics\\NoSuchKey"));
    {
        TestKey empty;  // the key without the value
        EXPECT_EQ(0, GetPagingFileMaxMB(HKEY_CURRENT_USER, empty.Path()));
    }
    // The system's own value reads (Wine keeps one paging file with both sizes).
    EXPECT_GE(GetPagingFileMaxMB(), 0);
}

// Finding the function is the test: no version gate stands before it.
TEST(CellwatchProbes, InstalledMemoryAndSmbios) {
    int mb = -1;
    HMODULE kernel = ::GetModuleHandleW(L"kernel32.dll");
    const bool present = ::GetProcAddress(kernel, "GetPhysicallyInstalledSystemMemory") != nullptr;
    EXPECT_EQ(present, GetInstalledMemoryMB(&mb));
    if (present) {
        EXPECT_GT(mb, 0);
    } else {
        EXPECT_EQ(0, mb);
    }
    std::vector<uint8_t> raw = ReadRawSmbios();
    ASSERT_GE(raw.size(), 8u);
    const uint32_t length = raw[4] | raw[5] << 8 | raw[6] << 16 | static_cast<uint32_t>(raw[7]) << 24;
    EXPECT_EQ(raw.size() - 8, length);
}

TEST(CellwatchProbes, PublishWritesTwoBytes) {
    const CString name = L"QZ_CELLWATCH_PUBLISH_" + CString(std::to_wstring(::GetCurrentProcessId()).c_str());
    EXPECT_FALSE(PublishResult(name, 0x18, 0));  // no block: nothing happens
    fw::Handle mapping(::CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 17, name));
    ASSERT_TRUE(mapping);
    {
        fw::MappedView view(mapping.Get(), FILE_MAP_WRITE, 17);
        memset(view.Bytes(), 0x55, 17);
    }
    EXPECT_TRUE(PublishResult(name, 0x08, 0));
    fw::MappedView view(mapping.Get(), FILE_MAP_READ, 17);
    EXPECT_EQ(0x08, view.Bytes()[0]);
    EXPECT_EQ(0x00, view.Bytes()[1]);
    for (int i = 2; i < 17; ++i) EXPECT_EQ(0x55, view.Bytes()[i]) << i;
}

}  // namespace
