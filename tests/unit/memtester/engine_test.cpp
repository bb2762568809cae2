// The memory test engine on ordinary buffers: sizing against a fake memory system, the chunks it
// locks, and passes over them (walk, patterns, planted faults, stop).
#include <gtest/gtest.h>

#include <atomic>
#include <vector>

#include "engine.h"
#include "fake_memory.h"

namespace {

const uint64_t MB = FakeMemory::MB;

TEST(EngineSizing, TestSizeAndWorkingSet) {
    struct Case {
        const char* what;
        uint64_t freeMB;
        int degree;
        bool wow64;
        uint32_t testMB;  // 0: the step fails
        std::vector<uint64_t> workingSetMinimumsMB;
    };
    const Case cases[] = {
        {"1000 MB free at 60 %", 1000, 60, false, 561, {625}},
        {"3000 MB free on 32-bit Windows", 3000, 60, false, 1041, {1105}},
        {"3000 MB free under WOW64", 3000, 60, true, 1761, {1825}},
        {"degree 10: 93 MB is too little", 1000, 10, false, 0, {}},
        {"degree 0", 1000, 0, false, 0, {}},
        {"negative degree", 1000, -30, false, 0, {}},
        {"a large machine under WOW64: the 32-bit cap", 65536, 100, true, 3072, {3136}},
    };
    for (const Case& c : cases) {
        FakeMemory memory;
        memory.available = c.freeMB * MB + 12345;  // a part of a MB counts as nothing
        CCellwatch engine(memory);
        EXPECT_EQ(c.testMB != 0, engine.PrepareWorkingSet(c.degree, c.wow64)) << c.what;
        if (c.testMB) {
            EXPECT_EQ(c.testMB, engine.TestSizeMB()) << c.what;
        }
        ASSERT_EQ(c.workingSetMinimumsMB.size(), memory.workingSetCalls.size()) << c.what;
        for (size_t i = 0; i < memory.workingSetCalls.size(); ++i) {
            EXPECT_EQ(c.workingSetMinimumsMB[i] * MB, memory.workingSetCalls[i].first) << c.what;
            EXPECT_EQ((c.workingSetMinimumsMB[i] + 64) * MB, memory.workingSetCalls[i].second) << c.what;
        }
    }
}

// A working-set call that fails takes 100 MB off the test and tries again, until 100 MB or less
// are left.
TEST(EngineSizing, FailingWorkingSetStepsDownBy100) {
    FakeMemory memory;
    memory.acceptWorkingSet = [](SIZE_T minimum, SIZE_T) { return minimum <= 525 * MB; };
    {
        CCellwatch engine(memory);
        ASSERT_TRUE(engine.PrepareWorkingSet(60, false));
        EXPECT_EQ(461u, engine.TestSizeMB());
        ASSERT_EQ(2u, memory.workingSetCalls.size());
        EXPECT_EQ(625 * MB, memory.workingSetCalls[0].first);
        EXPECT_EQ(525 * MB, memory.workingSetCalls[1].first);
        EXPECT_EQ(589 * MB, memory.workingSetCalls[1].second);
    }
    // The engine gives the working set back when it goes.
    ASSERT_EQ(3u, memory.workingSetCalls.size());
    EXPECT_EQ(std::make_pair(SIZE_T(200 * 4096), SIZE_T(1380 * 4096)), memory.workingSetCalls[2]);

    FakeMemory refusing;
    refusing.acceptWorkingSet = [](SIZE_T, SIZE_T) { return false; };
    {
        CCellwatch engine(refusing);
        EXPECT_FALSE(engine.PrepareWorkingSet(60, false));
        // 561, 461, 361, 261, 161; then 61 is too little.
        ASSERT_EQ(5u, refusing.workingSetCalls.size());
        EXPECT_EQ((161 + 64) * MB, refusing.workingSetCalls.back().first);
    }
    // Nothing was raised, so nothing is restored.
    EXPECT_EQ(5u, refusing.workingSetCalls.size());

    FakeMemory unknown;
    unknown.availableKnown = false;
    CCellwatch engine(unknown);
    EXPECT_FALSE(engine.PrepareWorkingSet(60, false));
}

TEST(EngineAllocation, Chunks) {
    struct Case {
        const char* what;
        uint32_t testMB;
        SIZE_T largestCommit;
        SIZE_T largestLock;
        bool ok;
        std::vector<uint32_t> chunkMB;
    };
    const Case cases[] = {
        {"one chunk in an unfragmented space", 200, SIZE_T(-1), SIZE_T(-1), true, {200}},
        {"the largest chunk first, then the rest", 200, 120 * MB, SIZE_T(-1), true, {120, 80}},
        {"stops when no more than 64 MB are missing", 200, 140 * MB, SIZE_T(-1), true, {140}},
        {"a lock that fails: 1 MB smaller", 200, SIZE_T(-1), 150 * MB, true, {150}},
        {"three chunks", 300, 100 * MB, SIZE_T(-1), true, {100, 100, 100}},
        // Nothing above 512 KB can be had: 100 pages or fewer is a failure.
        {"nothing to be had", 200, 0, SIZE_T(-1), false, {}},
    };
    for (const Case& c : cases) {
        FakeMemory memory;
        memory.largestCommit = c.largestCommit;
        memory.largestLock = c.largestLock;
        {
            CCellwatch engine(memory);
            engine.SetTestSizeMB(c.testMB);
            EXPECT_EQ(c.ok, engine.AllocateTestMemory()) << c.what;
            ASSERT_EQ(c.chunkMB.size(), engine.Chunks().size()) << c.what;
            uint32_t pages = 0;
            for (size_t i = 0; i < c.chunkMB.size(); ++i) {
                EXPECT_EQ(c.chunkMB[i], engine.Chunks()[i].sizeMB) << c.what;
                EXPECT_EQ(c.chunkMB[i] * 256, engine.Chunks()[i].pages) << c.what;
                pages += engine.Chunks()[i].pages;
            }
            EXPECT_EQ(pages, engine.TotalPages()) << c.what;
            // Every size tried is a whole number of MB.
            for (SIZE_T size : memory.commitCalls) EXPECT_EQ(0u, size % MB) << c.what;
            EXPECT_EQ(c.chunkMB.size(), memory.LiveRegions()) << c.what;
        }
        // Released: every chunk unlocked and given back.
        EXPECT_EQ(0u, memory.LiveRegions()) << c.what;
        EXPECT_EQ(static_cast<int>(c.chunkMB.size()), memory.unlocks) << c.what;
    }
}

TEST(EnginePass, WalksEachChunkFromItsStartToItsEnd) {
    // Chunks of at most 2 MB: a 67 MB test gets two of them, then no more than 64 MB are missing.
    FakeMemory memory;
    memory.largestCommit = 2 * MB;
    CCellwatch engine(memory);
    engine.SetTestSizeMB(67);
    ASSERT_TRUE(engine.AllocateTestMemory());
    ASSERT_EQ(2u, engine.Chunks().size());
    // Between the chunks lies an unreadable page (the fake puts one after each), so a walk that
    // ran from one chunk on past its end would crash here.
    std::vector<uint8_t*> seen;
    engine.m_faultHook = [&](uint8_t* page) { seen.push_back(page); };
    MsvcRand patterns;
    EXPECT_EQ(PassResult::Ok, engine.RunTestPass(patterns));
    std::vector<uint8_t*> expected;
    for (const ALLOC_MEM_LIST& chunk : engine.Chunks())
        for (uint32_t p = 0; p < chunk.pages; ++p) expected.push_back(chunk.address + uint64_t(p) * 4096);
    EXPECT_EQ(expected, seen);
    EXPECT_EQ(engine.TotalPages(), engine.TestedPages());
    // Every page is left cleared for the next pass.
    for (const ALLOC_MEM_LIST& chunk : engine.Chunks())
        for (uint64_t i = 0; i < uint64_t(chunk.pages) * 4096; ++i) ASSERT_EQ(0, chunk.address[i]);
    // The next pass goes as well.
    EXPECT_EQ(PassResult::Ok, engine.RunTestPass(patterns));
}

// Between writing the pattern and comparing it, every page holds the pattern of the pass.
TEST(EnginePass, WritesThePatternIntoEveryPage) {
    FakeMemory memory;
    CCellwatch engine(memory);
    engine.SetTestSizeMB(65);
    ASSERT_TRUE(engine.AllocateTestMemory());
    int differing = 0;
    engine.m_faultHook = [&](uint8_t* page) { differing += memcmp(page, engine.Pattern(), 4096) != 0; };
    MsvcRand patterns;
    ASSERT_EQ(PassResult::Ok, engine.RunTestPass(patterns));
    EXPECT_EQ(0, differing);
    MsvcRand reference;
    for (int i = 0; i < 4096; ++i) ASSERT_EQ(static_cast<uint8_t>(reference.Next()), engine.Pattern()[i]) << i;
}

TEST(EnginePass, PlantedFaultsFailThePass) {
    struct Case {
        const char* what;
        uint32_t badPage;
        bool beforePass;  // a byte left in the page (it did not keep its zeros), else a bit flipped
                          // after the pattern was written
    };
    const Case cases[] = {
        {"a flipped bit in the first page", 0, false},
        {"a flipped bit in the last page", 256 * 65 - 1, false},
        {"a flipped bit in the middle", 1000, false},
        {"a page that lost its zeros", 77, true},
        {"the last page lost its zeros", 256 * 65 - 1, true},
    };
    for (const Case& c : cases) {
        FakeMemory memory;
        CCellwatch engine(memory);
        engine.SetTestSizeMB(65);
        ASSERT_TRUE(engine.AllocateTestMemory());
        uint8_t* bad = engine.Chunks()[0].address + uint64_t(c.badPage) * 4096;
        if (c.beforePass)
            bad[4095] = 0x01;
        else
            engine.m_faultHook = [bad](uint8_t* page) {
                if (page == bad) page[123] ^= 0x40;
            };
        MsvcRand patterns;
        EXPECT_EQ(PassResult::Mismatch, engine.RunTestPass(patterns)) << c.what;
        // The pass ends at the page that failed, which is cleared as well.
        EXPECT_EQ(c.badPage + 1, engine.TestedPages()) << c.what;
        for (int i = 0; i < 4096; ++i) ASSERT_EQ(0, bad[i]) << c.what;
    }
}

// Two runs (each with its own generator from the default state) write the same patterns.
TEST(EnginePass, SamePatternSequenceInTwoRuns) {
    std::vector<std::vector<uint8_t>> runs[2];
    for (auto& patternsOfRun : runs) {
        FakeMemory memory;
        CCellwatch engine(memory);
        engine.SetTestSizeMB(65);
        ASSERT_TRUE(engine.AllocateTestMemory());
        MsvcRand patterns;
        for (int pass = 0; pass < 3; ++pass) {
            ASSERT_EQ(PassResult::Ok, engine.RunTestPass(patterns));
            patternsOfRun.emplace_back(engine.Pattern(), engine.Pattern() + 4096);
        }
    }
    EXPECT_EQ(runs[0], runs[1]);
    EXPECT_NE(runs[0][0], runs[0][1]);  // each pass has a pattern of its own
}

TEST(EnginePass, StopEndsThePassAtTheNextPage) {
    FakeMemory memory;
    std::atomic<bool> stop{false};
    CCellwatch engine(memory, &stop);
    engine.SetTestSizeMB(65);
    ASSERT_TRUE(engine.AllocateTestMemory());
    int tested = 0;
    engine.m_faultHook = [&](uint8_t*) {
        if (++tested == 10) stop = true;
    };
    MsvcRand patterns;
    EXPECT_EQ(PassResult::Ok, engine.RunTestPass(patterns));
    EXPECT_EQ(10, tested);
    EXPECT_EQ(11u, engine.TestedPages());  // the page at which it saw the stop counts as reached
    // A pass that starts stopped ends at its first page without touching it.
    tested = 0;
    EXPECT_EQ(PassResult::Ok, engine.RunTestPass(patterns));
    EXPECT_EQ(0, tested);
}

TEST(EnginePass, NoChunksNoWait) {
    FakeMemory memory;
    CCellwatch engine(memory);
    MsvcRand patterns;
    // No memory at all: the worker ends without its first page and the pass does not wait for it.
    EXPECT_EQ(PassResult::Ok, engine.RunTestPass(patterns));
    EXPECT_EQ(0u, engine.TestedPages());
}

}  // namespace
