// The running Windows' name: from a version key and version records of the test's own, and from
// what the Wine prefix says of itself.
#include <gtest/gtest.h>

#include <iostream>
#include <string>

#include "sysinfo/sysinfo.h"
#include "sysinfo/winver.h"

namespace {

// A version key of the test's own under HKEY_CURRENT_USER, removed at the end.
class VersionKey {
public:
    // Deletes any tree left at this path by an earlier run before creating the key, so each case
    // starts from an empty key.
    VersionKey() {
        // The process id in the name keeps test processes that run at the same time on separate
        // keys.
        path_.Format(L"Software\\QZWinverTest_%lu", ::GetCurrentProcessId());
        ::RegDeleteTreeW(HKEY_CURRENT_USER, path_);
        ::RegCreateKeyExW(HKEY_CURRENT_USER, path_, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key_, nullptr);
    }
    // The handle is closed before the tree is deleted, so the key goes away at the end of each
    // case.
    ~VersionKey() {
        ::RegCloseKey(key_);
        ::RegDeleteTreeW(HKEY_CURRENT_USER, path_);
    }
    // The byte count includes the terminating NUL. For example, "23H2" is (4 + 1) * 2 = 10 bytes.
    void Set(const wchar_t* value, const std::wstring& text) {
        ::RegSetValueExW(key_, value, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                         static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)));
    }
    // Lets a test store a value of the wrong type, such as a DWORD DisplayVersion.
    void SetDword(const wchar_t* value, DWORD data) {
        ::RegSetValueExW(key_, value, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&data), sizeof(data));
    }
    // Points GetWindowsVersionName at this key instead of the system's, with query supplying the
    // version record.
    WindowsVersionSource Source(bool (*query)(OSVERSIONINFOEXW*)) const {
        WindowsVersionSource source;
        source.root = HKEY_CURRENT_USER;
        source.keyPath = path_;
        source.query = query;
        return source;
    }

private:
    // Per-process path under HKEY_CURRENT_USER, used for both creating and deleting the key.
    CString path_;
    // Open for the object's whole lifetime and written through by Set and SetDword.
    HKEY key_ = nullptr;
};

// The version record the fake query hands out.
OSVERSIONINFOEXW g_version;
// Hands out the whole record, so SetVersion must run before each call that uses this query.
bool FakeQuery(OSVERSIONINFOEXW* version) {
    *version = g_version;
    return true;
}
// Makes the version query fail, which GetWindowsVersionName reports as 3.
bool FailingQuery(OSVERSIONINFOEXW*) { return false; }
void SetVersion(DWORD major, DWORD minor, DWORD build, const wchar_t* servicePack = L"") {
    // Zeroing first clears fields from the previous case. It also keeps szCSDVersion
    // NUL-terminated, because at most 127 characters are copied.
    g_version = OSVERSIONINFOEXW{};
    g_version.dwOSVersionInfoSize = sizeof(g_version);
    g_version.dwMajorVersion = major;
    g_version.dwMinorVersion = minor;
    g_version.dwBuildNumber = build;
    wcsncpy(g_version.szCSDVersion, servicePack, 127);
}

// The product is returned as stored, while the name can differ from it. For example, "Windows 10
// Pro" with build 22631 becomes "Windows 11 Pro [23H2]". A DisplayVersion is appended in brackets,
// and a service pack after a space.
TEST(GetWindowsVersionName, NamesFromKeyAndVersion) {
    struct Case {
        const wchar_t* product;
        const wchar_t* displayVersion;  // null: no such value
        DWORD major, minor, build;
        const wchar_t* servicePack;
        const wchar_t* name;
    } cases[] = {
        {L"Windows 10 Pro", L"23H2", 10, 0, 22631, L"", L"Windows 11 Pro [23H2]"},
        {L"Windows 10 Enterprise", L"22H2", 10, 0, 19045, L"", L"Windows 10 Enterprise [22H2]"},
        {L"Windows 10 Pro", nullptr, 10, 0, 17763, L"", L"Windows 10 Pro"},
        {L"Windows Server 2022 Standard", L"21H2", 10, 0, 20348, L"", L"Windows Server 2022 Standard [21H2]"},
        {L"Windows 7 Professional", nullptr, 6, 1, 7601, L"Service Pack 1", L"Windows 7 Professional Service Pack 1"},
    };
    for (const Case& c : cases) {
        // A fresh key per case keeps one case's DisplayVersion out of the next.
        VersionKey key;
        key.Set(L"ProductName", c.product);
        if (c.displayVersion) key.Set(L"DisplayVersion", c.displayVersion);
        SetVersion(c.major, c.minor, c.build, c.servicePack);
        CString name, product;
        DWORD build = 0;
        ASSERT_EQ(0, GetWindowsVersionName(key.Source(FakeQuery), name, build, &product)) << c.product;
        EXPECT_STREQ(c.name, name.GetString());
        EXPECT_EQ(c.build, build);
        EXPECT_STREQ(c.product, product.GetString());  // as stored
    }
}

TEST(GetWindowsVersionName, ADisplayVersionThatIsNoTextIsLeftOut) {
    VersionKey key;
    key.Set(L"ProductName", L"Windows 10 Pro");
    // A DisplayVersion that is not REG_SZ is ignored rather than failing the call.
    key.SetDword(L"DisplayVersion", 0x23);
    SetVersion(10, 0, 19045);
    CString name;
    DWORD build = 0;
    ASSERT_EQ(0, GetWindowsVersionName(key.Source(FakeQuery), name, build, nullptr));
    EXPECT_STREQ(L"Windows 10 Pro", name.GetString());
}

// Return codes are 1 for no key, 2 for an unreadable product name and 3 for a failed query.
// Outputs past the failing step keep their earlier values.
TEST(GetWindowsVersionName, FailuresLeaveWhatWasNotYetWritten) {
    SetVersion(10, 0, 22631);
    CString name = L"before", product = L"before";
    // Sentinel values show which outputs each failure wrote.
    DWORD build = 7;
    {
        // No key.
        WindowsVersionSource missing;
        missing.root = HKEY_CURRENT_USER;
        missing.keyPath = L"Software\\QZWinverTest_missing";
        missing.query = FakeQuery;
        EXPECT_EQ(1, GetWindowsVersionName(missing, name, build, &product));
        EXPECT_STREQ(L"before", name.GetString());
        EXPECT_STREQ(L"before", product.GetString());
        EXPECT_EQ(7u, build);
    }
    {
        // No product name, and one too long for the reader's 512 bytes.
        VersionKey key;
        key.Set(L"DisplayVersion", L"23H2");
        EXPECT_EQ(2, GetWindowsVersionName(key.Source(FakeQuery), name, build, &product));
        // 256 characters plus the NUL take (256 + 1) * 2 = 514 bytes, over the 512-byte buffer.
        key.Set(L"ProductName", std::wstring(256, L'W'));
        EXPECT_EQ(2, GetWindowsVersionName(key.Source(FakeQuery), name, build, &product));
        EXPECT_STREQ(L"before", name.GetString());
        EXPECT_STREQ(L"before", product.GetString());
        EXPECT_EQ(7u, build);
        // 255 characters and the NUL fill the buffer exactly.
        key.Set(L"ProductName", std::wstring(255, L'W'));
        // (255 + 1) * 2 = 512 bytes, so this one fits.
        EXPECT_EQ(0, GetWindowsVersionName(key.Source(FakeQuery), name, build, &product));
        EXPECT_EQ(std::wstring(255, L'W') + L" [23H2]", name.str());
    }
    {
        // The version query fails: the product name is written, the build is not.
        VersionKey key;
        key.Set(L"ProductName", L"Windows 10 Pro");
        key.Set(L"DisplayVersion", L"23H2");
        build = 7;
        EXPECT_EQ(3, GetWindowsVersionName(key.Source(FailingQuery), name, build, &product));
        // On a failed query the name is the bare product name, without the display version.
        EXPECT_STREQ(L"Windows 10 Pro", name.GetString());
        EXPECT_STREQ(L"Windows 10 Pro", product.GetString());
        EXPECT_EQ(7u, build);
    }
}

// Reads the real key under HKEY_LOCAL_MACHINE and accepts REG_SZ values only. Any failure,
// including a value too long for 512 bytes, gives an empty string.
std::wstring PrefixText(const wchar_t* value) {
    wchar_t text[512] = {};
    DWORD size = sizeof(text);
    if (::RegGetValueW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion", value,
                       RRF_RT_REG_SZ, nullptr, text, &size) != ERROR_SUCCESS)
        return std::wstring();
    return text;
}

TEST(GetWindowsVersionName, WhatTheWinePrefixSays) {
    CString name, product;
    DWORD build = 0;
    // This overload reads the actual system key and the real version query.
    ASSERT_EQ(0, GetWindowsVersionName(name, build, &product));
    // The real build, whatever this test program's (missing) manifest declares: the prefix's own
    // CurrentBuild.
    EXPECT_EQ(std::to_wstring(build), PrefixText(L"CurrentBuild"));
    EXPECT_EQ(PrefixText(L"ProductName"), product.str());
    OSVERSIONINFOEXW version{};
    ASSERT_TRUE(QueryWindowsVersion(&version));
    std::wstring expected = product.str();
    if (version.szCSDVersion[0]) expected += std::wstring(L" ") + version.szCSDVersion;
    // Position 0 means the name begins with the product and any service pack; other text may
    // follow.
    EXPECT_EQ(0u, name.str().find(expected)) << name.GetString();
    // Stored as UTF-8 in the test report.
    RecordProperty("windows_name", fw::Narrow(name.GetString(), -1, CP_UTF8));
    RecordProperty("windows_build", static_cast<int>(build));
    std::wcout << L"This prefix: " << name.GetString() << L", build " << build << std::endl;

    // The collector files the same.
    SYSINF_INFO info;
    // The system information collector must file the same name, product and build. winPE must be
    // 0.
    GetSystemInformation(info);
    EXPECT_EQ(name, info.osName);
    EXPECT_EQ(product, info.productName);
    EXPECT_EQ(build, info.buildNumber);
    EXPECT_EQ(0, info.winPE);
}

}  // namespace
