// The memory tester's probes of the machine: the paging files' maximum from the registry, the
// installed memory as the system reports it, and the raw SMBIOS table. Each fetches its bytes and
// hands them to the decoders of core/meminfo_decode.h.
#pragma once

#include <windows.h>

#include <cstdint>
#include <vector>

// Where the system keeps its paging files.
extern const wchar_t kMemoryManagementKey[];

// The sum of the paging files' maximum sizes in MB from the value "PagingFiles" (REG_SZ or
// REG_MULTI_SZ, read into 1000 bytes) of the key; 0 when the key or the value is missing, of
// another type or longer than that.
int GetPagingFileMaxMB(HKEY root = HKEY_LOCAL_MACHINE, const wchar_t* subkey = kMemoryManagementKey);

// The physically installed memory in MB (GetPhysicallyInstalledSystemMemory, looked up at run
// time): true with the size, or false with 0 when the function is missing or fails.
bool GetInstalledMemoryMB(int* mb);

// The raw SMBIOS table (provider 'RSMB'); empty when the system gives none.
std::vector<uint8_t> ReadRawSmbios();
