#include "sysinfo/winver.h"

#include <winternl.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/winname.h"
#include "fw/handle.h"

const wchar_t kSoftwareMountName[] = L"QZTEMP_SOFTWARE";
const wchar_t kSystemMountName[] = L"QZTEMP_SYSTEM";

namespace {

const wchar_t kNotFound[] = L"Windowsが見つかりません。";

// Registry texts are read through buffers of these sizes: a value that does not fit is not read.
const DWORD kRunningValueBytes = 512;
const DWORD kInstalledValueBytes = 2048;

// NtLoadKeyEx's flag for a hive that is only read.
const ULONG kLoadReadOnly = 0x00002000;  // REG_OPEN_READ_ONLY
const LONG kStatusInvalidParameter = static_cast<LONG>(0xC000000D);
const LONG kStatusProcedureNotFound = static_cast<LONG>(0xC000007A);

// An open registry key, closed when its owner goes.
class RegKey {
public:
    RegKey() = default;
    RegKey(const RegKey&) = delete;
    RegKey& operator=(const RegKey&) = delete;
    ~RegKey() {
        if (key_) ::RegCloseKey(key_);
    }
    bool Open(HKEY root, const wchar_t* path, REGSAM access) {
        return ::RegOpenKeyExW(root, path, 0, access, &key_) == ERROR_SUCCESS;
    }
    HKEY Get() const { return key_; }

private:
    HKEY key_ = nullptr;
};

// A text value through a buffer of bufferBytes; false when it is missing, does not fit or is no text.
bool ReadText(HKEY key, const wchar_t* value, DWORD bufferBytes, CString& out) {
    std::vector<BYTE> buffer(bufferBytes);
    DWORD type = 0;
    DWORD size = bufferBytes;
    if (::RegQueryValueExW(key, value, nullptr, &type, buffer.data(), &size) != ERROR_SUCCESS) return false;
    std::wstring text;
    if (!DecodeRegistryText(buffer.data(), std::min(size, bufferBytes), type, &text)) return false;
    out = CString(text);
    return true;
}

bool ReadDword(HKEY key, const wchar_t* value, DWORD& out) {
    DWORD type = 0;
    DWORD data = 0;
    DWORD size = sizeof(data);
    if (::RegQueryValueExW(key, value, nullptr, &type, reinterpret_cast<BYTE*>(&data), &size) != ERROR_SUCCESS)
        return false;
    if (type != REG_DWORD || size != sizeof(data)) return false;
    out = data;
    return true;
}

// Backup and restore privileges, enabled while the object lives and then put back as they were.
class BackupRestorePrivileges {
public:
    BackupRestorePrivileges() {
        HANDLE token = nullptr;
        if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY, &token)) return;
        token_.Reset(token);
        Privileges wanted;
        wanted.count = 2;
        if (!::LookupPrivilegeValueW(nullptr, SE_BACKUP_NAME, &wanted.privileges[0].Luid) ||
            !::LookupPrivilegeValueW(nullptr, SE_RESTORE_NAME, &wanted.privileges[1].Luid))
            return;
        wanted.privileges[0].Attributes = SE_PRIVILEGE_ENABLED;
        wanted.privileges[1].Attributes = SE_PRIVILEGE_ENABLED;
        DWORD size = 0;
        // The earlier state holds only the privileges that this call changed.
        adjusted_ = ::AdjustTokenPrivileges(token_.Get(), FALSE, wanted.Get(), sizeof(previous_), previous_.Get(),
                                            &size) != FALSE;
    }
    ~BackupRestorePrivileges() {
        if (adjusted_ && previous_.count > 0) ::AdjustTokenPrivileges(token_.Get(), FALSE, previous_.Get(), 0, nullptr, nullptr);
    }
    BackupRestorePrivileges(const BackupRestorePrivileges&) = delete;
    BackupRestorePrivileges& operator=(const BackupRestorePrivileges&) = delete;

private:
    // TOKEN_PRIVILEGES with room for two.
    struct Privileges {
        DWORD count = 0;
        LUID_AND_ATTRIBUTES privileges[2] = {};
        PTOKEN_PRIVILEGES Get() { return reinterpret_cast<PTOKEN_PRIVILEGES>(this); }
    };
    fw::Handle token_;
    Privileges previous_;
    bool adjusted_ = false;
};

// A hive file mounted under HKEY_LOCAL_MACHINE while the object lives. A mount of the same name
// that an earlier run left behind is taken off first, and the name is unloaded when the object
// goes. Every key opened below the mount must be closed before then.
class MountedHive {
public:
    MountedHive(HiveLoadCall load, const wchar_t* name, const CString& file) : name_(name) {
        ::RegUnLoadKeyW(HKEY_LOCAL_MACHINE, name_);
        LONG status = load(name_, CString(L"\\??\\") + file, kLoadReadOnly);
        if (status == kStatusInvalidParameter) {
            // This system cannot load a hive read-only: a copy of it is loaded instead.
            wchar_t folder[MAX_PATH + 1] = {};
            DWORD length = ::GetTempPathW(MAX_PATH + 1, folder);
            if (length > 0 && length <= MAX_PATH) {
                copy_ = CString(folder) + name_;
                if (::CopyFileW(file, copy_, FALSE)) {
                    ::SetFileAttributesW(copy_, FILE_ATTRIBUTE_NORMAL);
                    status = load(name_, CString(L"\\??\\") + copy_, 0);
                }
            }
        }
        mounted_ = status >= 0;
    }
    ~MountedHive() {
        // Also after a failed load: Wine leaves the key of a hive file that it could not read.
        ::RegUnLoadKeyW(HKEY_LOCAL_MACHINE, name_);
        if (!copy_.IsEmpty()) ::DeleteFileW(copy_);
    }
    MountedHive(const MountedHive&) = delete;
    MountedHive& operator=(const MountedHive&) = delete;

    bool Mounted() const { return mounted_; }

private:
    const wchar_t* name_;
    CString copy_;
    bool mounted_ = false;
};

// The first letter from C to W with an installed Windows' SOFTWARE hive (a file, not a folder);
// 0 when there is none. Empty card readers and drives without a disc answer at once.
wchar_t FindInstalledWindows() {
    DWORD oldMode = 0;
    ::SetThreadErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX, &oldMode);
    wchar_t found = 0;
    for (wchar_t letter = L'C'; letter <= L'W' && !found; ++letter) {
        CString path;
        path.Format(L"%c:\\Windows\\System32\\config\\SOFTWARE", letter);
        DWORD attributes = ::GetFileAttributesW(path);
        if (attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY)) found = letter;
    }
    ::SetThreadErrorMode(oldMode, nullptr);
    return found;
}

}  // namespace

bool QueryWindowsVersion(OSVERSIONINFOEXW* version) {
    typedef LONG(WINAPI * RtlGetVersionCall)(OSVERSIONINFOEXW*);
    HMODULE ntdll = ::GetModuleHandleW(L"ntdll.dll");
    auto call = ntdll ? reinterpret_cast<RtlGetVersionCall>(
                            reinterpret_cast<void (*)()>(::GetProcAddress(ntdll, "RtlGetVersion")))
                      : nullptr;
    if (!call) return false;
    *version = OSVERSIONINFOEXW{};
    version->dwOSVersionInfoSize = sizeof(*version);
    return call(version) >= 0;
}

int GetWindowsVersionName(const WindowsVersionSource& source, CString& name, DWORD& build, CString* productName) {
    RegKey key;
    if (!key.Open(source.root, source.keyPath, KEY_READ | KEY_WOW64_64KEY)) return 1;
    CString product;
    if (!ReadText(key.Get(), L"ProductName", kRunningValueBytes, product)) return 2;
    name = product;
    if (productName) *productName = product;
    OSVERSIONINFOEXW version{};
    if (!source.query(&version)) return 3;
    build = version.dwBuildNumber;

    WindowsVersionFacts facts;
    facts.major = version.dwMajorVersion;
    facts.minor = version.dwMinorVersion;
    facts.build = version.dwBuildNumber;
    facts.productName = product.str();
    version.szCSDVersion[sizeof(version.szCSDVersion) / sizeof(version.szCSDVersion[0]) - 1] = 0;
    facts.servicePack = version.szCSDVersion;
    CString displayVersion;
    if (ReadText(key.Get(), L"DisplayVersion", kRunningValueBytes, displayVersion)) facts.displayVersion = displayVersion.str();
    name = CString(MakeWindowsName(facts));
    return 0;
}

int GetWindowsVersionName(CString& name, DWORD& build, CString* productName) {
    return GetWindowsVersionName(WindowsVersionSource(), name, build, productName);
}

LONG LoadHiveFile(const wchar_t* mountName, const wchar_t* ntFilePath, ULONG flags) {
    typedef LONG(NTAPI * OpenKeyCall)(PHANDLE, ACCESS_MASK, POBJECT_ATTRIBUTES);
    typedef LONG(NTAPI * LoadKeyExCall)(POBJECT_ATTRIBUTES, POBJECT_ATTRIBUTES, ULONG, HANDLE, HANDLE, ACCESS_MASK,
                                        PHANDLE, PIO_STATUS_BLOCK);
    HMODULE ntdll = ::GetModuleHandleW(L"ntdll.dll");
    if (!ntdll) return kStatusProcedureNotFound;
    auto openKey = reinterpret_cast<OpenKeyCall>(reinterpret_cast<void (*)()>(::GetProcAddress(ntdll, "NtOpenKey")));
    auto loadKeyEx =
        reinterpret_cast<LoadKeyExCall>(reinterpret_cast<void (*)()>(::GetProcAddress(ntdll, "NtLoadKeyEx")));
    if (!openKey || !loadKeyEx) return kStatusProcedureNotFound;

    auto text = [](const wchar_t* s) {
        UNICODE_STRING u;
        u.Length = static_cast<USHORT>(wcslen(s) * sizeof(wchar_t));
        u.MaximumLength = static_cast<USHORT>(u.Length + sizeof(wchar_t));
        u.Buffer = const_cast<wchar_t*>(s);
        return u;
    };
    // The mount point is named relative to HKEY_LOCAL_MACHINE's own key, as RegLoadKey names it.
    UNICODE_STRING machineName = text(L"\\Registry\\Machine");
    OBJECT_ATTRIBUTES machineAttributes;
    InitializeObjectAttributes(&machineAttributes, &machineName, OBJ_CASE_INSENSITIVE, nullptr, nullptr);
    HANDLE machineKey = nullptr;
    LONG status = openKey(&machineKey, KEY_READ, &machineAttributes);
    if (status < 0) return status;
    fw::Handle machine(machineKey);

    UNICODE_STRING mount = text(mountName);
    UNICODE_STRING file = text(ntFilePath);
    OBJECT_ATTRIBUTES mountAttributes;
    OBJECT_ATTRIBUTES fileAttributes;
    InitializeObjectAttributes(&mountAttributes, &mount, OBJ_CASE_INSENSITIVE, machine.Get(), nullptr);
    InitializeObjectAttributes(&fileAttributes, &file, OBJ_CASE_INSENSITIVE, nullptr, nullptr);
    return loadKeyEx(&mountAttributes, &fileAttributes, flags, nullptr, nullptr, 0, nullptr, nullptr);
}

int GetOfflineWindowsInfo(HiveLoadCall load, CString& name, DWORD& build, CString& computerName, CString& owner) {
    name = kNotFound;
    const wchar_t letter = FindInstalledWindows();
    if (!letter) return 1;
    CString config;
    config.Format(L"%c:\\Windows\\System32\\config\\", letter);

    BackupRestorePrivileges privileges;
    const REGSAM readOnly = KEY_READ | KEY_WOW64_64KEY;
    {
        MountedHive software(load, kSoftwareMountName, config + L"SOFTWARE");
        if (!software.Mounted()) return 2;
        CString product = name;
        CString release;
        RegKey key;
        if (key.Open(HKEY_LOCAL_MACHINE, CString(kSoftwareMountName) + L"\\Microsoft\\Windows NT\\CurrentVersion", readOnly)) {
            ReadText(key.Get(), L"ProductName", kInstalledValueBytes, product);
            ReadText(key.Get(), L"ReleaseId", kInstalledValueBytes, release);
            CString currentBuild;
            if (ReadText(key.Get(), L"CurrentBuild", kInstalledValueBytes, currentBuild))
                build = LeadingDecimal(currentBuild.str());
            ReadText(key.Get(), L"RegisteredOwner", kInstalledValueBytes, owner);
        }
        name = CString(MakeInstalledWindowsName(product.str(), release.str(), letter));
    }
    {
        MountedHive system(load, kSystemMountName, config + L"SYSTEM");
        if (!system.Mounted()) return 3;
        const CString root = kSystemMountName;
        DWORD current = 0;
        {
            RegKey select;
            if (select.Open(HKEY_LOCAL_MACHINE, root + L"\\Select", readOnly)) ReadDword(select.Get(), L"Current", current);
        }
        RegKey key;
        if (key.Open(HKEY_LOCAL_MACHINE, root + L"\\" + CString(ControlSetKeyName(current)) + L"\\Control\\ComputerName\\ComputerName",
                     readOnly))
            ReadText(key.Get(), L"ComputerName", kInstalledValueBytes, computerName);
    }
    return 0;
}

int GetOfflineWindowsInfo(CString& name, DWORD& build, CString& computerName, CString& owner) {
    return GetOfflineWindowsInfo(LoadHiveFile, name, build, computerName, owner);
}
