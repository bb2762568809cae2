// Readers of the machine's identity and memory from the firmware's SMBIOS table. Each call fetches
// the table afresh; when it cannot be had the outputs stay as they are.
#pragma once

#include <windows.h>
#include <cstdint>
#include <vector>

#include "fw/strings.h"

// The raw SMBIOS table (8-byte header, then the structures) as Windows hands it out; empty when it
// cannot be had.
std::vector<uint8_t> FetchSmbiosTable();

// Where the readers get the raw table: FetchSmbiosTable, or a recorded table in tests.
extern std::vector<uint8_t> (*g_SmbiosTableSource)();

// System (type 1) and baseboard (type 2) serial number, product and manufacturer. Always 1.
int GetSmbiosSystemInfo(CString& serial, CString& product, CString& manufacturer);
int GetSmbiosBoardInfo(CString& serial, CString& product, CString& manufacturer);
// BIOS vendor and version; both empty when the table has no BIOS structure. Always 1.
int GetSmbiosBiosInfo(CString& vendor, CString& version);
// Installed megabytes, memory devices with a size in megabytes, and those holding a module. Always 1.
int GetSmbiosMemoryInfo(DWORD& totalMB, DWORD& deviceCount, DWORD& populatedCount);
