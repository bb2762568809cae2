// Readers of the processor: brand text from CPUID, cores, threads, packages and cache sizes from
// Windows' logical-processor information.
#pragma once

#include <windows.h>
#include <vector>

#include "core/cpu_decode.h"
#include "fw/strings.h"

// The brand text, converted from the ANSI code page, blanks removed at both ends. Always 1.
int GetCpuBrandName(CString& name);
int GetCpuBrandName(CString& name, CpuidFunction cpuid);

// Writes each figure whose pointer is not null; 1, or 0 (nothing written) when the information
// cannot be had.
int GetCpuCoreCount(DWORD* cores, DWORD* logicalProcessors, DWORD* level2Bytes, DWORD* level3Bytes,
                    DWORD* packages);

// GetLogicalProcessorInformation, or a recorded answer in tests.
typedef BOOL(WINAPI* LogicalProcessorQuery)(PSYSTEM_LOGICAL_PROCESSOR_INFORMATION buffer, PDWORD length);
// The records of the query, asked for with the size it reports; false when they cannot be had.
bool FetchLogicalProcessorRecords(LogicalProcessorQuery query, std::vector<LogicalProcessorRecord>& records);
