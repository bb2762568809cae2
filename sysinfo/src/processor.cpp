/*
 * Reports the processor brand text and its core, logical processor, cache and package counts. The
 * brand bytes come from ReadCpuBrandBytes over a cpuid function, by default the compiler
 * intrinsic, and are then widened and trimmed. The counts come from GetLogicalProcessorInformation
 * through FetchLogicalProcessorRecords, which grows its buffer over several rounds and copies each
 * entry into a LogicalProcessorRecord. CountLogicalProcessors then tallies those records.
 */
#include "sysinfo/processor.h"

#include <cpuid.h>
#include <new>

namespace {

CpuidRegisters NativeCpuid(uint32_t leaf) {
    CpuidRegisters r;
    // The cpuid.h __cpuid macro writes the four registers straight into the named fields.
    __cpuid(leaf, r.eax, r.ebx, r.ecx, r.edx);
    return r;
}

// The size may grow between the calls (processors added); a few rounds are enough for that.
const int kQueryRounds = 4;

}  // namespace

int GetCpuBrandName(CString& name) { return GetCpuBrandName(name, NativeCpuid); }

int GetCpuBrandName(CString& name, CpuidFunction cpuid) {
    std::string bytes = ReadCpuBrandBytes(cpuid);
    CString text(fw::Widen(bytes.data(), static_cast<int>(bytes.size()), CP_THREAD_ACP));
    // Some processors pad the brand with leading blanks.
    text.TrimRight();
    text.TrimLeft();
    name = text;
    // Returns 1 in every case, even when no brand bytes were read.
    return 1;
}

bool FetchLogicalProcessorRecords(LogicalProcessorQuery query, std::vector<LogicalProcessorRecord>& records) {
    std::vector<SYSTEM_LOGICAL_PROCESSOR_INFORMATION> buffer;
    // Rounds run from 0 through kQueryRounds, so there are at most five calls. The first call
    // passes no buffer and a length of 0 to learn the size needed.
    for (int round = 0; round <= kQueryRounds; ++round) {
        DWORD length = static_cast<DWORD>(buffer.size() * sizeof(SYSTEM_LOGICAL_PROCESSOR_INFORMATION));
        if (query(buffer.empty() ? nullptr : buffer.data(), &length)) {
            size_t count = length / sizeof(SYSTEM_LOGICAL_PROCESSOR_INFORMATION);
            // The count is capped at the entries held, so a reported length larger than the buffer
            // never causes a read past its end.
            if (count > buffer.size()) count = buffer.size();
            records.clear();
            for (size_t i = 0; i < count; ++i) {
                const SYSTEM_LOGICAL_PROCESSOR_INFORMATION& e = buffer[i];
                LogicalProcessorRecord r;
                r.processorMask = e.ProcessorMask;
                r.relationship = static_cast<uint32_t>(e.Relationship);
                // Level and size are set only for cache entries; every other entry keeps the
                // record's defaults.
                if (e.Relationship == RelationCache) {
                    r.cacheLevel = e.Cache.Level;
                    r.cacheSize = e.Cache.Size;
                }
                records.push_back(r);
            }
            return true;
        }
        // Only a buffer that is too small is worth another call, and only one that grows.
        size_t have = buffer.size() * sizeof(SYSTEM_LOGICAL_PROCESSOR_INFORMATION);
        // The loop stops when the error is anything else, or when the length asked for is no more
        // than the buffer already holds.
        if (::GetLastError() != ERROR_INSUFFICIENT_BUFFER || length <= have) return false;
        try {
            // Rounds up to whole entries: a length of two and a half entries gets three.
            buffer.assign((length + sizeof(SYSTEM_LOGICAL_PROCESSOR_INFORMATION) - 1) /
                              sizeof(SYSTEM_LOGICAL_PROCESSOR_INFORMATION),
                          SYSTEM_LOGICAL_PROCESSOR_INFORMATION{});
        } catch (const std::bad_alloc&) {
            return false;
        }
    }
    return false;
}

int GetCpuCoreCount(DWORD* cores, DWORD* logicalProcessors, DWORD* level2Bytes, DWORD* level3Bytes,
                    DWORD* packages) {
    std::vector<LogicalProcessorRecord> records;
    // On failure it returns 0 and leaves every output untouched. Null output pointers are skipped.
    if (!FetchLogicalProcessorRecords(::GetLogicalProcessorInformation, records)) return 0;
    ProcessorCounts counts = CountLogicalProcessors(records);
    if (cores) *cores = counts.cores;
    if (logicalProcessors) *logicalProcessors = counts.logicalProcessors;
    if (level2Bytes) *level2Bytes = counts.level2Bytes;
    if (level3Bytes) *level3Bytes = counts.level3Bytes;
    if (packages) *packages = counts.packages;
    return 1;
}
