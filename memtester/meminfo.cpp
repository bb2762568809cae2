/*
 * Reads the paging-file setting from the registry and the installed memory size and raw SMBIOS
 * table from the system, leaving the parsing to the core decoders.
 */
#include "meminfo.h"

#include "core/meminfo_decode.h"

const wchar_t kMemoryManagementKey[] = L"System\\CurrentControlSet\\Control\\Session Manager\\Memory Management";

namespace {

struct KeyCloser {
    // Closes the opened key on every return path of GetPagingFileMaxMB.
    HKEY key = nullptr;
    ~KeyCloser() {
        if (key) ::RegCloseKey(key);
    }
};

}  // namespace

int GetPagingFileMaxMB(HKEY root, const wchar_t* subkey) {
    KeyCloser key;
    if (::RegOpenKeyExW(root, subkey, 0, KEY_QUERY_VALUE, &key.key) != ERROR_SUCCESS) return 0;
    char value[1000];
    DWORD type = 0;
    DWORD size = sizeof(value);
    // The ANSI call fills the buffer with narrow text, which is what PagingFilesMaxMB is given; a
    // value too long for the buffer fails here and yields 0.
    if (::RegQueryValueExA(key.key, "PagingFiles", nullptr, &type, reinterpret_cast<BYTE*>(value), &size) != ERROR_SUCCESS)
        return 0;
    if (type != REG_SZ && type != REG_MULTI_SZ) return 0;
    return PagingFilesMaxMB(value, size < sizeof(value) ? size : sizeof(value));
}

bool GetInstalledMemoryMB(int* mb) {
    *mb = 0;
    typedef BOOL(WINAPI * InstalledMemoryCall)(PULONGLONG);
    HMODULE kernel = ::GetModuleHandleW(L"kernel32.dll");
    auto call = kernel ? reinterpret_cast<InstalledMemoryCall>(reinterpret_cast<void (*)()>(
                             ::GetProcAddress(kernel, "GetPhysicallyInstalledSystemMemory")))
                       : nullptr;
    ULONGLONG kilobytes = 0;
    if (!call || !call(&kilobytes)) return false;
    ULONGLONG megabytes = kilobytes / 1024;
    *mb = megabytes > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int>(megabytes);
    return true;
}

std::vector<uint8_t> ReadRawSmbios() {
    const DWORD provider = 0x52534D42;  // the letters RSMB
    // The first call, with no buffer, only returns the size needed.
    UINT size = ::GetSystemFirmwareTable(provider, 0, nullptr, 0);
    std::vector<uint8_t> raw(size);
    if (size == 0) return raw;
    UINT got = ::GetSystemFirmwareTable(provider, 0, raw.data(), size);
    // A table that grew between the two calls is not read; one that shrank keeps what came.
    raw.resize(got <= size ? got : 0);
    return raw;
}
