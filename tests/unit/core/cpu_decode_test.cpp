// Processor counts from recorded logical-processor records.
#include <gtest/gtest.h>

#include <vector>

#include "core/cpu_decode.h"

namespace {

LogicalProcessorRecord Core(uint64_t mask) { return {mask, 0, 0, 0}; }
LogicalProcessorRecord Cache(uint64_t mask, uint8_t level, uint32_t size) { return {mask, 2, level, size}; }
LogicalProcessorRecord Package(uint64_t mask) { return {mask, 3, 0, 0}; }

TEST(CpuCounts, FromLogicalProcessorRecords) {
    // Two packages of 8 cores with 2 threads each, 1 MB level-2 per core, 16 MB level-3 per package,
    // level-1 caches and NUMA nodes that do not count.
    std::vector<LogicalProcessorRecord> server;
    for (int p = 0; p < 2; ++p) {
        uint64_t packageMask = 0;
        for (int c = 0; c < 8; ++c) {
            uint64_t mask = uint64_t{3} << (2 * (p * 8 + c));
            packageMask |= mask;
            server.push_back(Core(mask));
            server.push_back(Cache(mask, 1, 32 * 1024));
            server.push_back(Cache(mask, 1, 32 * 1024));
            server.push_back(Cache(mask, 2, 1024 * 1024));
        }
        server.push_back(Cache(packageMask, 3, 16 * 1024 * 1024));
        server.push_back({packageMask, 1, 0, 0});  // NUMA node
        server.push_back(Package(packageMask));
    }
    server.push_back({~uint64_t{0}, 4, 0, 0});  // processor group

    struct Case {
        const char* what;
        std::vector<LogicalProcessorRecord> records;
        ProcessorCounts expected;
    };
    const Case cases[] = {
        {"two packages", server, {16, 32, 16u * 1024 * 1024, 32u * 1024 * 1024, 2}},
        // A split level-2 cache: its instruction and data halves are both summed.
        {"split level 2", {Package(0xF), Core(0x3), Core(0xC), Cache(0xF, 2, 256 * 1024), Cache(0xF, 2, 256 * 1024)},
         {2, 4, 512 * 1024, 0, 1}},
        {"all 64 bits of a mask", {Core(~uint64_t{0})}, {1, 64, 0, 0, 0}},
        {"nothing", {}, {0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        ProcessorCounts n = CountLogicalProcessors(c.records);
        EXPECT_EQ(c.expected.cores, n.cores) << c.what;
        EXPECT_EQ(c.expected.logicalProcessors, n.logicalProcessors) << c.what;
        EXPECT_EQ(c.expected.level2Bytes, n.level2Bytes) << c.what;
        EXPECT_EQ(c.expected.level3Bytes, n.level3Bytes) << c.what;
        EXPECT_EQ(c.expected.packages, n.packages) << c.what;
    }
}

}  // namespace
