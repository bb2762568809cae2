/*
 * Reads the processor brand string through a supplied CPUID function and tallies cores, logical
 * processors, packages and level 2 and level 3 cache bytes from logical-processor records.
 */
#include "core/cpu_decode.h"

#include <cstring>

std::string ReadCpuBrandBytes(CpuidFunction cpuid) {
    // The brand needs extended leaves up to 0x80000004; if the highest extended leaf is lower, the
    // result is empty.
    if (cpuid(0x80000000).eax < 0x80000004) return std::string();
    // 48 bytes of brand in a zero-filled buffer, so the text always ends.
    char buffer[64] = {};
    for (uint32_t i = 0; i < 3; ++i) {
        CpuidRegisters r = cpuid(0x80000002 + i);
        const uint32_t words[4] = {r.eax, r.ebx, r.ecx, r.edx};
        // Each leaf gives 16 bytes in EAX, EBX, ECX, EDX order at its own offset of 0, 16 or 32.
        std::memcpy(buffer + i * 16, words, sizeof(words));
    }
    return std::string(buffer);
}

ProcessorCounts CountLogicalProcessors(const std::vector<LogicalProcessorRecord>& records) {
    ProcessorCounts counts;
    for (const LogicalProcessorRecord& r : records) {
        switch (r.relationship) {
        case 0:
            ++counts.cores;
            // Clearing the lowest set bit each pass counts the set bits: mask 0b1011 gives 3
            // logical processors.
            for (uint64_t mask = r.processorMask; mask != 0; mask &= mask - 1) ++counts.logicalProcessors;
            break;
        case 2:
            // Cache records at other levels are ignored.
            if (r.cacheLevel == 2) counts.level2Bytes += r.cacheSize;
            else if (r.cacheLevel == 3) counts.level3Bytes += r.cacheSize;
            break;
        case 3:
            ++counts.packages;
            break;
        default:
            break;
        }
    }
    return counts;
}
