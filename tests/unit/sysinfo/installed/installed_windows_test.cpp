// The Windows installed on a drive, as a WinPE run reads it: hive files that the test saves from
// keys of its own (Wine writes its own hive format, which its loader reads), placed in
// Windows\System32\config on C: and on the letters W: (the last one searched) and X: (beyond the
// search), which are folders linked from the Linux side.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "fw/handle.h"
#include "sysinfo/winver.h"

namespace {

// Expected as the whole name when no installed Windows is found, and as the start of the name when
// the SOFTWARE hive has no ProductName.
const wchar_t kNotFound[] = L"Windowsが見つかりません。";

// Enables one privilege of this process while the object lives, as the test's own helper.
class Privilege {
public:
    // AdjustTokenPrivileges writes the token's earlier state for this privilege into previous_,
    // which the destructor uses to undo the change; the result of each call here goes unchecked.
    explicit Privilege(const wchar_t* name) {
        HANDLE token = nullptr;
        ::OpenProcessToken(::GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY, &token);
        token_.Reset(token);
        TOKEN_PRIVILEGES wanted{};
        wanted.PrivilegeCount = 1;
        ::LookupPrivilegeValueW(nullptr, name, &wanted.Privileges[0].Luid);
        wanted.Privileges[0].Attributes = SE_PRIVILEGE_ENABLED;
        DWORD size = 0;
        ::AdjustTokenPrivileges(token_.Get(), FALSE, &wanted, sizeof(previous_), &previous_, &size);
    }
    // A PrivilegeCount of 0 means no earlier state was recorded, so there is nothing to put back.
    ~Privilege() {
        if (previous_.PrivilegeCount) ::AdjustTokenPrivileges(token_.Get(), FALSE, &previous_, 0, nullptr, nullptr);
    }

private:
    fw::Handle token_;
    TOKEN_PRIVILEGES previous_{};
};

// Whether a privilege of this process is enabled now.
bool PrivilegeEnabled(const wchar_t* name) {
    HANDLE token = nullptr;
    if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &token)) return false;
    fw::Handle owned(token);
    LUID luid{};
    ::LookupPrivilegeValueW(nullptr, name, &luid);
    DWORD size = 0;
    ::GetTokenInformation(owned.Get(), TokenPrivileges, nullptr, 0, &size);
    std::vector<BYTE> buffer(size);
    if (size == 0 || !::GetTokenInformation(owned.Get(), TokenPrivileges, buffer.data(), size, &size)) return false;
    const TOKEN_PRIVILEGES* privileges = reinterpret_cast<const TOKEN_PRIVILEGES*>(buffer.data());
    for (DWORD i = 0; i < privileges->PrivilegeCount; ++i) {
        const LUID_AND_ATTRIBUTES& p = privileges->Privileges[i];
        // LUIDs are compared part by part, since LUID is a struct with no equality operator.
        if (p.Luid.LowPart == luid.LowPart && p.Luid.HighPart == luid.HighPart)
            return (p.Attributes & SE_PRIVILEGE_ENABLED) != 0;
    }
    return false;
}

// A registry value of a fixture hive.
struct Value {
    std::wstring key;
    std::wstring name;
    std::wstring text;  // REG_SZ unless isDword
    // When true, dword is stored as REG_DWORD and text is ignored.
    bool isDword = false;
    DWORD dword = 0;
};

// Saves the values as a hive file at path: built under a key of the test's own, saved, removed.
bool SaveHive(const std::wstring& path, const std::vector<Value>& values) {
    // The process id and a running counter give each save its own root key, so two saves in one
    // run, or two test processes, never build under the same key.
    static int counter = 0;
    const std::wstring root = L"Software\\QZHiveFixture_" + std::to_wstring(::GetCurrentProcessId()) + L"_" +
                              std::to_wstring(++counter);
    for (const Value& v : values) {
        HKEY key = nullptr;
        // A key that cannot be created ends the save with false and leaves the root key in place.
        if (::RegCreateKeyExW(HKEY_CURRENT_USER, (root + L"\\" + v.key).c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                              &key, nullptr) != ERROR_SUCCESS)
            return false;
        if (v.isDword)
            ::RegSetValueExW(key, v.name.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&v.dword), sizeof(DWORD));
        else
            ::RegSetValueExW(key, v.name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(v.text.c_str()),
                             static_cast<DWORD>((v.text.size() + 1) * sizeof(wchar_t)));
        ::RegCloseKey(key);
    }
    HKEY key = nullptr;
    ::RegCreateKeyExW(HKEY_CURRENT_USER, root.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr);
    ::DeleteFileW(path.c_str());
    LONG saved;
    {
        // Backup privilege is needed by RegSaveKeyW; the scope gives it back before the key is
        // closed and deleted.
        Privilege backup(SE_BACKUP_NAME);
        saved = ::RegSaveKeyW(key, path.c_str(), nullptr);
    }
    ::RegCloseKey(key);
    ::RegDeleteTreeW(HKEY_CURRENT_USER, root.c_str());
    // The temporary tree is deleted whether or not the save worked; only the save's result is
    // returned.
    return saved == ERROR_SUCCESS;
}

// With the defaults, the reader is expected to produce the name "Windows 10 Pro [2009]" and build
// 19045; an empty release leaves ReleaseId out entirely.
std::vector<Value> Software(const std::wstring& product = L"Windows 10 Pro", const std::wstring& release = L"2009",
                            const std::wstring& build = L"19045", const std::wstring& owner = L"山田太郎") {
    const std::wstring key = L"Microsoft\\Windows NT\\CurrentVersion";
    std::vector<Value> values = {{key, L"ProductName", product}, {key, L"CurrentBuild", build},
                                 {key, L"RegisteredOwner", owner}};
    if (!release.empty()) values.push_back({key, L"ReleaseId", release});
    return values;
}

// The computer name in two control sets; Select\Current names the second (when select is not 0).
std::vector<Value> System(DWORD select = 2) {
    const std::wstring name = L"Control\\ComputerName\\ComputerName";
    std::vector<Value> values = {{L"ControlSet001\\" + name, L"ComputerName", L"OLD-PC"},
                                 {L"ControlSet002\\" + name, L"ComputerName", L"PC-0042"}};
    // Without Select, the tests expect the first control set to be read (OLD-PC); select 1 also
    // gives OLD-PC and select 2 gives PC-0042.
    if (select) values.push_back({L"Select", L"Current", L"", true, select});
    return values;
}

// An unopenable file yields an empty string; used to prove the reader leaves hive files byte for
// byte as they were.
std::string FileBytes(const std::wstring& path) {
    std::string out;
    fw::Handle file(::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                  OPEN_EXISTING, 0, nullptr));
    if (!file) return out;
    char buffer[4096];
    DWORD got = 0;
    while (::ReadFile(file.Get(), buffer, sizeof(buffer), &got, nullptr) && got > 0) out.append(buffer, got);
    return out;
}

bool IsFolder(const std::wstring& path) {
    DWORD a = ::GetFileAttributesW(path.c_str());
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

// The mount names are keys under HKEY_LOCAL_MACHINE, so a hive still loaded shows up as an
// openable key.
bool MountExists(const wchar_t* name) {
    HKEY key = nullptr;
    if (::RegOpenKeyExW(HKEY_LOCAL_MACHINE, name, 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
    ::RegCloseKey(key);
    return true;
}

// An installed Windows on one drive: its config folder, made (and removed at the end) as far as
// the drive does not already have it.
class InstalledWindows {
public:
    // Each level is made only if missing, and only levels made here are recorded; for letter W
    // config_ becomes "W:\Windows\System32\config\".
    explicit InstalledWindows(wchar_t letter) {
        std::wstring path = std::wstring(1, letter) + L":";
        for (const wchar_t* part : {L"\\Windows", L"\\System32", L"\\config"}) {
            path += part;
            if (!IsFolder(path) && ::CreateDirectoryW(path.c_str(), nullptr)) made_.push_back(path);
        }
        config_ = path + L"\\";
    }
    // Each entry gets both calls because it may be a file (Hive, Bytes) or a folder (Folder); the
    // call that does not fit just fails. Made folders go deepest first, since a folder must be
    // empty to be removed.
    ~InstalledWindows() {
        for (const std::wstring& file : files_) {
            ::DeleteFileW(file.c_str());
            ::RemoveDirectoryW(file.c_str());
        }
        for (auto it = made_.rbegin(); it != made_.rend(); ++it) ::RemoveDirectoryW(it->c_str());
    }
    bool Hive(const wchar_t* name, const std::vector<Value>& values) {
        // The path is recorded before saving, so a partly written file is still removed by the
        // destructor.
        files_.push_back(config_ + name);
        return SaveHive(config_ + name, values);
    }
    bool Bytes(const wchar_t* name, const std::string& bytes) {
        files_.push_back(config_ + name);
        // CREATE_ALWAYS replaces any earlier file of that name.
        fw::Handle file(::CreateFileW((config_ + name).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
        DWORD done = 0;
        return file && ::WriteFile(file.Get(), bytes.data(), static_cast<DWORD>(bytes.size()), &done, nullptr);
    }
    // A folder where the hive file should be.
    bool Folder(const wchar_t* name) {
        files_.push_back(config_ + name);
        return ::CreateDirectoryW((config_ + name).c_str(), nullptr) != FALSE;
    }
    std::wstring Path(const wchar_t* name) const { return config_ + name; }

private:
    std::wstring config_;
    std::vector<std::wstring> made_;
    std::vector<std::wstring> files_;
};

// The defaults are markers: code -1, "unset" texts and build 12345 show which outputs
// GetOfflineWindowsInfo left untouched.
struct Result {
    int code = -1;
    CString name, computer = L"unset", owner = L"unset";
    DWORD build = 12345;
};

// Tests pass RecordingLoad in place of the real loader to see each load the reader asks for.
Result Read(HiveLoadCall load = LoadHiveFile) {
    Result r;
    r.code = GetOfflineWindowsInfo(load, r.name, r.build, r.computer, r.owner);
    return r;
}

class InstalledWindowsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The tests create and remove a config folder on C:, so one already there would make C:
        // count as an installed Windows in every case.
        if (!IsFolder(L"W:\\") || !IsFolder(L"X:\\"))
            GTEST_SKIP() << "drives W: and X: are not linked (run through CTest with WINEPREFIX set)";
        ASSERT_FALSE(IsFolder(L"C:\\Windows\\System32\\config")) << "the prefix's C: has a config folder of its own";
    }
    // After every test, whether the read worked or failed, neither mount name may still be loaded.
    void TearDown() override {
        EXPECT_FALSE(MountExists(kSoftwareMountName));
        EXPECT_FALSE(MountExists(kSystemMountName));
    }
};

// A drive other than C: is named after the release as " [W:]"; when both C: and W: hold hives, C:
// wins and no letter is added.
TEST_F(InstalledWindowsTest, TheFirstDriveFromCToWWithAHiveFile) {
    struct Layout {
        const char* what;
        std::vector<wchar_t> hives;   // drives with both hive files
        bool softwareFolderOnC;       // a folder named SOFTWARE on C:
        int code;
        std::wstring name;
    } layouts[] = {
        {"on C: alone", {L'C'}, false, 0, L"Windows 10 Pro [2009]"},
        {"on W:, the last letter searched", {L'W'}, false, 0, L"Windows 10 Pro [2009] [W:]"},
        {"on C: and W:", {L'C', L'W'}, false, 0, L"Windows 10 Pro [2009]"},
        {"a folder named SOFTWARE on C:", {L'W'}, true, 0, L"Windows 10 Pro [2009] [W:]"},
        {"on X:, beyond the search", {L'X'}, false, 1, kNotFound},
        {"nowhere", {}, false, 1, kNotFound},
    };
    for (const Layout& layout : layouts) {
        SCOPED_TRACE(layout.what);
        // Each layout's drives live only for one pass of the loop, so their hive files and made
        // folders are gone before the next layout.
        std::vector<std::unique_ptr<InstalledWindows>> drives;
        for (wchar_t letter : layout.hives) {
            drives.emplace_back(new InstalledWindows(letter));
            ASSERT_TRUE(drives.back()->Hive(L"SOFTWARE", Software()));
            ASSERT_TRUE(drives.back()->Hive(L"SYSTEM", System()));
        }
        std::unique_ptr<InstalledWindows> folder;
        if (layout.softwareFolderOnC) {
            folder.reset(new InstalledWindows(L'C'));
            ASSERT_TRUE(folder->Folder(L"SOFTWARE"));
        }
        Result r = Read();
        EXPECT_EQ(layout.code, r.code);
        EXPECT_STREQ(layout.name.c_str(), r.name.GetString());
        if (layout.code == 0) {
            EXPECT_EQ(19045u, r.build);
            EXPECT_STREQ(L"PC-0042", r.computer.GetString());
            EXPECT_STREQ(L"山田太郎", r.owner.GetString());
        } else {
            // Nothing found: the caller's values stay.
            EXPECT_EQ(12345u, r.build);
            EXPECT_STREQ(L"unset", r.computer.GetString());
            EXPECT_STREQ(L"unset", r.owner.GetString());
        }
    }
}

// Every case uses W:, so each expected name ends in " [W:]".
TEST_F(InstalledWindowsTest, StoredTextsAsTheyStand) {
    struct Case {
        const char* what;
        std::vector<Value> software, system;
        std::wstring name, computer;
        DWORD build;
    } cases[] = {
        // An installed Windows 11 keeps the "10" of its product name.
        {"Windows 11", Software(L"Windows 10 Pro", L"2009", L"22631"), System(), L"Windows 10 Pro [2009] [W:]",
         L"PC-0042", 22631},
        {"no release id", Software(L"Windows 10 Pro", L""), System(), L"Windows 10 Pro [W:]", L"PC-0042", 19045},
        {"no Select key: the first control set", Software(), System(0), L"Windows 10 Pro [2009] [W:]", L"OLD-PC", 19045},
        {"a build text with more after the digits", Software(L"Windows 8.1 Pro", L"", L"9600.winblue"), System(1),
         L"Windows 8.1 Pro [W:]", L"OLD-PC", 9600},
        {"no product name", {{L"Microsoft\\Windows NT\\CurrentVersion", L"ReleaseId", L"1909"}}, System(),
         std::wstring(kNotFound) + L" [1909] [W:]", L"PC-0042", 12345},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        InstalledWindows w(L'W');
        ASSERT_TRUE(w.Hive(L"SOFTWARE", c.software));
        ASSERT_TRUE(w.Hive(L"SYSTEM", c.system));
        Result r = Read();
        EXPECT_EQ(0, r.code);
        EXPECT_STREQ(c.name.c_str(), r.name.GetString());
        EXPECT_STREQ(c.computer.c_str(), r.computer.GetString());
        EXPECT_EQ(c.build, r.build);
    }
}

TEST_F(InstalledWindowsTest, AHiveThatCannotBeMountedEndsTheRead) {
    {
        SCOPED_TRACE("SOFTWARE is no hive");
        InstalledWindows w(L'W');
        ASSERT_TRUE(w.Bytes(L"SOFTWARE", "not a registry hive\r\n"));
        ASSERT_TRUE(w.Hive(L"SYSTEM", System()));
        Result r = Read();
        // Code 2 means SOFTWARE would not mount: the name falls back, the other outputs stay, and
        // no mount is left behind.
        EXPECT_EQ(2, r.code);
        EXPECT_STREQ(kNotFound, r.name.GetString());
        EXPECT_STREQ(L"unset", r.computer.GetString());
        EXPECT_FALSE(MountExists(kSoftwareMountName));
    }
    {
        SCOPED_TRACE("no SYSTEM hive: what SOFTWARE gave stays");
        InstalledWindows w(L'W');
        ASSERT_TRUE(w.Hive(L"SOFTWARE", Software()));
        Result r = Read();
        // Code 3 means SYSTEM was missing: the values read from SOFTWARE are kept, and only the
        // computer name stays unset.
        EXPECT_EQ(3, r.code);
        EXPECT_STREQ(L"Windows 10 Pro [2009] [W:]", r.name.GetString());
        EXPECT_EQ(19045u, r.build);
        EXPECT_STREQ(L"山田太郎", r.owner.GetString());
        EXPECT_STREQ(L"unset", r.computer.GetString());
    }
}

TEST_F(InstalledWindowsTest, AMountLeftBehindIsTakenOffFirst) {
    // An earlier run ended while a hive of another Windows was mounted under the same name.
    InstalledWindows x(L'X');
    ASSERT_TRUE(x.Hive(L"SOFTWARE", Software(L"Stale Windows")));
    ASSERT_TRUE(x.Hive(L"SYSTEM", System()));
    {
        // Loading a hive needs restore privilege; here it covers only these two loads, with flags
        // 0.
        Privilege restore(SE_RESTORE_NAME);
        // The loader's result is treated as an NT status, where values of 0 and up mean success.
        ASSERT_GE(LoadHiveFile(kSoftwareMountName, (L"\\??\\" + x.Path(L"SOFTWARE")).c_str(), 0), 0);
        ASSERT_GE(LoadHiveFile(kSystemMountName, (L"\\??\\" + x.Path(L"SYSTEM")).c_str(), 0), 0);
    }
    // Both stale hives from X: are now mounted under the reader's names; the reader must unload
    // them before mounting W:, and TearDown checks that none stays loaded.
    ASSERT_TRUE(MountExists(kSoftwareMountName));

    InstalledWindows w(L'W');
    ASSERT_TRUE(w.Hive(L"SOFTWARE", Software()));
    ASSERT_TRUE(w.Hive(L"SYSTEM", System()));
    Result r = Read();
    EXPECT_EQ(0, r.code);
    EXPECT_STREQ(L"Windows 10 Pro [2009] [W:]", r.name.GetString());
    EXPECT_STREQ(L"PC-0042", r.computer.GetString());
}

// The loads that the reader asks for, passed on to the real loader.
struct Load {
    std::wstring mount, file;
    ULONG flags;
    bool backup, restore;  // the privileges at the time of the load
};
// RecordingLoad has only the loader's three parameters, so what it observes and how it should
// behave are kept in these globals.
std::vector<Load> g_loads;
bool g_refuseReadOnly = false;
LONG RecordingLoad(const wchar_t* mount, const wchar_t* file, ULONG flags) {
    // Privileges are sampled at call time, to prove the reader enables them around each load.
    g_loads.push_back({mount, file, flags, PrivilegeEnabled(SE_BACKUP_NAME), PrivilegeEnabled(SE_RESTORE_NAME)});
    const ULONG readOnly = 0x2000;
    // Refusing read-only loads forces the reader onto its other path, which
    // WithoutReadOnlyLoadsACopyIsRead checks.
    if (g_refuseReadOnly && (flags & readOnly)) return static_cast<LONG>(0xC000000D);  // invalid parameter
    return LoadHiveFile(mount, file, flags);
}

TEST_F(InstalledWindowsTest, HivesAreMountedReadOnlyUnderPrivilegesGivenBackAfter) {
    InstalledWindows w(L'W');
    ASSERT_TRUE(w.Hive(L"SOFTWARE", Software()));
    ASSERT_TRUE(w.Hive(L"SYSTEM", System()));
    const std::string software = FileBytes(w.Path(L"SOFTWARE"));
    const std::string system = FileBytes(w.Path(L"SYSTEM"));
    // The reader must enable both privileges itself, so neither may be on beforehand.
    ASSERT_FALSE(PrivilegeEnabled(SE_BACKUP_NAME));
    ASSERT_FALSE(PrivilegeEnabled(SE_RESTORE_NAME));

    g_loads.clear();
    g_refuseReadOnly = false;
    Result r = Read(RecordingLoad);
    EXPECT_EQ(0, r.code);
    EXPECT_STREQ(L"Windows 10 Pro [2009] [W:]", r.name.GetString());
    ASSERT_EQ(2u, g_loads.size());
    EXPECT_EQ(kSoftwareMountName, g_loads[0].mount);
    EXPECT_EQ(L"\\??\\W:\\Windows\\System32\\config\\SOFTWARE", g_loads[0].file);
    EXPECT_EQ(0x2000u, g_loads[0].flags);  // REG_OPEN_READ_ONLY
    EXPECT_EQ(kSystemMountName, g_loads[1].mount);
    EXPECT_EQ(L"\\??\\W:\\Windows\\System32\\config\\SYSTEM", g_loads[1].file);
    EXPECT_EQ(0x2000u, g_loads[1].flags);
    // Both privileges must be enabled during every load.
    for (const Load& load : g_loads) {
        EXPECT_TRUE(load.backup);
        EXPECT_TRUE(load.restore);
    }

    // The privileges are given back, and the installed Windows' files are as they were.
    EXPECT_FALSE(PrivilegeEnabled(SE_BACKUP_NAME));
    EXPECT_FALSE(PrivilegeEnabled(SE_RESTORE_NAME));
    EXPECT_EQ(software, FileBytes(w.Path(L"SOFTWARE")));
    EXPECT_EQ(system, FileBytes(w.Path(L"SYSTEM")));
}

TEST_F(InstalledWindowsTest, WithoutReadOnlyLoadsACopyIsRead) {
    InstalledWindows w(L'W');
    ASSERT_TRUE(w.Hive(L"SOFTWARE", Software()));
    ASSERT_TRUE(w.Hive(L"SYSTEM", System()));
    g_loads.clear();
    g_refuseReadOnly = true;
    Result r = Read(RecordingLoad);
    g_refuseReadOnly = false;
    EXPECT_EQ(0, r.code);
    EXPECT_STREQ(L"Windows 10 Pro [2009] [W:]", r.name.GetString());
    EXPECT_STREQ(L"PC-0042", r.computer.GetString());
    // Four calls: for each hive, a refused read-only load (indexes 0 and 2), then a load with
    // flags 0 (1 and 3).
    ASSERT_EQ(4u, g_loads.size());
    wchar_t temp[MAX_PATH + 1] = {};
    ::GetTempPathW(MAX_PATH + 1, temp);
    for (size_t i : {1u, 3u}) {
        EXPECT_EQ(0u, g_loads[i].flags);
        // The retry loads a copy in the temp folder, named after the mount name.
        EXPECT_EQ(L"\\??\\" + std::wstring(temp) + g_loads[i].mount, g_loads[i].file);
        // The copy is gone once read.
        EXPECT_EQ(INVALID_FILE_ATTRIBUTES, ::GetFileAttributesW(g_loads[i].file.substr(4).c_str()));
    }
}

}  // namespace
