// Processor figures from plain records: the brand text out of CPUID answers and the core, thread,
// package and cache counts out of the logical-processor records Windows hands out.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct CpuidRegisters {
    uint32_t eax = 0;
    uint32_t ebx = 0;
    uint32_t ecx = 0;
    uint32_t edx = 0;
};
// Runs CPUID for one leaf.
typedef CpuidRegisters (*CpuidFunction)(uint32_t leaf);

// The 8-bit brand text of leaves 0x80000002 to 0x80000004 (up to 48 characters, as the processor
// pads it); empty when leaf 0x80000000 reports that the brand leaves are missing.
std::string ReadCpuBrandBytes(CpuidFunction cpuid);

// One logical-processor record: relationship 0 processor core, 2 cache, 3 processor package.
struct LogicalProcessorRecord {
    uint64_t processorMask = 0;
    uint32_t relationship = 0;
    uint8_t cacheLevel = 0;
    uint32_t cacheSize = 0;
};

struct ProcessorCounts {
    uint32_t cores = 0;
    uint32_t logicalProcessors = 0;
    uint32_t level2Bytes = 0;  // every level-2 cache summed, of every type
    uint32_t level3Bytes = 0;
    uint32_t packages = 0;
};
ProcessorCounts CountLogicalProcessors(const std::vector<LogicalProcessorRecord>& records);
