// Logical-processor records as Windows hands them out: 16 bytes each (mask, relationship, cache
// level, cache size).
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "core/cpu_decode.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<LogicalProcessorRecord> records;
    for (size_t at = 0; at + 16 <= size; at += 16) {
        LogicalProcessorRecord r;
        std::memcpy(&r.processorMask, data + at, 8);
        r.relationship = data[at + 8];
        r.cacheLevel = data[at + 9];
        std::memcpy(&r.cacheSize, data + at + 12, 4);
        records.push_back(r);
    }
    ProcessorCounts counts = CountLogicalProcessors(records);
    if (counts.logicalProcessors > 64 * records.size()) __builtin_trap();
    return 0;
}
