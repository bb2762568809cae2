// The run thread on the fake memory with a clock of the test's own: duration, progress, set-up
// retries, the engine kept for the next run, a planted fault and a stop. No test waits for the
// run's real time.
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <vector>

#include "fake_memory.h"
#include "memrun.h"

namespace {

const uint64_t MB = FakeMemory::MB;
const DWORD kDeadlineMs = 20000;

// Records what a run reports and signals its end.
struct Observer {
    std::mutex lock;
    std::vector<int> progress;
    std::vector<MemRunEnd> ends;
    fw::Handle ended{::CreateEventW(nullptr, FALSE, FALSE, nullptr)};

    void Attach(MemTestRun& run) {
        run.m_onProgress = [this](int p) {
            std::lock_guard<std::mutex> g(lock);
            progress.push_back(p);
        };
        run.m_onEnd = [this](MemRunEnd e) {
            {
                std::lock_guard<std::mutex> g(lock);
                ends.push_back(e);
            }
            ::SetEvent(ended.Get());
        };
    }
    bool WaitEnd() { return ::WaitForSingleObject(ended.Get(), kDeadlineMs) == WAIT_OBJECT_0; }
};

// A clock at which every pass takes stepMs: it moves on each time the run reads it.
struct SteppingClock {
    std::atomic<uint64_t> now{1000000};
    uint64_t stepMs;
    explicit SteppingClock(uint64_t step) : stepMs(step) {}
    std::function<uint64_t()> Function() {
        return [this] { return now.fetch_add(stepMs); };
    }
};

// A small machine: 300 MB free gives a 141 MB test at 60 %.
void SmallMachine(FakeMemory& memory) { memory.available = 300 * MB; }

TEST(MemRun, DurationAndProgress) {
    struct Case {
        const char* what;
        int mode;
        int passes;  // passes of 5 s until more than the duration has passed
    };
    const Case cases[] = {
        {"quick run: the first pass after 61 s or more ends it", 1, 13},
        {"full run: 181 s or more", 0, 37},
    };
    for (const Case& c : cases) {
        FakeMemory memory;
        SmallMachine(memory);
        MemTestRun run(memory);
        SteppingClock clock(5000);
        run.m_clock = clock.Function();
        run.m_pauseMs = 0;
        Observer seen;
        seen.Attach(run);
        ASSERT_TRUE(run.Start(c.mode, 60, false)) << c.what;
        ASSERT_TRUE(seen.WaitEnd()) << c.what;
        run.Join();
        EXPECT_EQ(MemRunEnd::Passed, run.LastEnd()) << c.what;
        EXPECT_EQ(c.passes, run.LastPasses()) << c.what;
        ASSERT_FALSE(seen.progress.empty()) << c.what;
        for (size_t i = 1; i < seen.progress.size(); ++i) EXPECT_GT(seen.progress[i], seen.progress[i - 1]) << c.what;
        EXPECT_EQ(99, seen.progress.back()) << c.what;  // 100 is the window's, once the run passed
        EXPECT_EQ(std::vector<MemRunEnd>{MemRunEnd::Passed}, seen.ends) << c.what;
        EXPECT_EQ(141u, run.Engine()->TestSizeMB()) << c.what;
    }
}

TEST(MemRun, SetupFailsAfterTenAttempts) {
    FakeMemory memory;
    SmallMachine(memory);
    MemTestRun run(memory);
    run.m_pauseMs = 0;
    Observer seen;
    seen.Attach(run);
    // Degree 10 of 300 MB: 23 MB, too little.
    ASSERT_TRUE(run.Start(1, 10, false));
    ASSERT_TRUE(seen.WaitEnd());
    run.Join();
    EXPECT_EQ(MemRunEnd::SetupFailed, run.LastEnd());
    EXPECT_EQ(10, run.LastSetupAttempts());
    EXPECT_FALSE(run.HasEngine());
    EXPECT_TRUE(seen.progress.empty());

    // A degree of 0 or below fails the same way, at once, without a working-set call.
    for (int degree : {0, -1, -2147483647 - 1}) {
        FakeMemory fresh;
        MemTestRun zero(fresh);
        zero.m_pauseMs = 0;
        Observer z;
        z.Attach(zero);
        ASSERT_TRUE(zero.Start(1, degree, false));
        ASSERT_TRUE(z.WaitEnd());
        zero.Join();
        EXPECT_EQ(MemRunEnd::SetupFailed, zero.LastEnd()) << degree;
        EXPECT_TRUE(fresh.workingSetCalls.empty()) << degree;
        EXPECT_TRUE(fresh.commitCalls.empty()) << degree;
    }
}

// Set-up may fail a few times (the memory is busy) and then succeed.
TEST(MemRun, SetupRetriesUntilItSucceeds) {
    FakeMemory memory;
    SmallMachine(memory);
    int calls = 0;
    memory.acceptWorkingSet = [&](SIZE_T, SIZE_T) { return ++calls > 6; };
    MemTestRun run(memory);
    run.m_pauseMs = 0;
    SteppingClock clock(61000);
    run.m_clock = clock.Function();
    Observer seen;
    seen.Attach(run);
    ASSERT_TRUE(run.Start(1, 60, false));
    ASSERT_TRUE(seen.WaitEnd());
    run.Join();
    EXPECT_EQ(MemRunEnd::Passed, run.LastEnd());
    // One working-set call per attempt (141 MB fails, 41 MB is too little): the 7th succeeds.
    EXPECT_EQ(7, run.LastSetupAttempts());
}

TEST(MemRun, SecondRunKeepsTheEngine) {
    FakeMemory memory;
    SmallMachine(memory);
    MemTestRun run(memory);
    SteppingClock clock(61000);  // one pass is a whole quick run
    run.m_clock = clock.Function();
    run.m_pauseMs = 0;
    Observer seen;
    seen.Attach(run);
    ASSERT_TRUE(run.Start(1, 60, false));
    ASSERT_TRUE(seen.WaitEnd());
    run.Join();
    ASSERT_EQ(MemRunEnd::Passed, run.LastEnd());
    const CCellwatch* engine = run.Engine();
    const size_t commits = memory.commitCalls.size();
    const size_t workingSets = memory.workingSetCalls.size();
    EXPECT_EQ(1u, engine->Chunks().size());

    // The degree has moved since: it is not looked at again, nor is the free memory.
    memory.available = 100000 * MB;
    ASSERT_TRUE(run.Start(1, 100, true));
    ASSERT_TRUE(seen.WaitEnd());
    run.Join();
    EXPECT_EQ(MemRunEnd::Passed, run.LastEnd());
    EXPECT_EQ(0, run.LastSetupAttempts());
    EXPECT_EQ(engine, run.Engine());
    EXPECT_EQ(141u, run.Engine()->TestSizeMB());
    EXPECT_EQ(commits, memory.commitCalls.size());
    EXPECT_EQ(workingSets, memory.workingSetCalls.size());
    EXPECT_EQ(1, memory.locks);
    EXPECT_EQ(0, memory.unlocks);  // the chunk stays locked between runs

    run.ReleaseEngine();
    EXPECT_FALSE(run.HasEngine());
    EXPECT_EQ(1, memory.unlocks);
    EXPECT_EQ(0u, memory.LiveRegions());
}

TEST(MemRun, MismatchEndsTheRunAsFailed) {
    FakeMemory memory;
    SmallMachine(memory);
    MemTestRun run(memory);
    SteppingClock clock(5000);
    run.m_clock = clock.Function();
    run.m_pauseMs = 0;
    int pages = 0;
    // The third pass finds a flipped bit in its 500th page.
    run.m_faultHook = [&](uint8_t* page) {
        if (++pages == 2 * 141 * 256 + 500) page[7] ^= 1;
    };
    Observer seen;
    seen.Attach(run);
    ASSERT_TRUE(run.Start(0, 60, false));
    ASSERT_TRUE(seen.WaitEnd());
    run.Join();
    EXPECT_EQ(MemRunEnd::Failed, run.LastEnd());
    EXPECT_EQ(3, run.LastPasses());
    EXPECT_TRUE(run.HasEngine());  // a failed run keeps the engine as well
}

// Two runs of one process write the same pattern sequence: every run starts a new generator.
TEST(MemRun, EveryRunWritesTheSamePatterns) {
    FakeMemory memory;
    SmallMachine(memory);
    MemTestRun run(memory);
    SteppingClock clock(20000);  // four passes a run
    run.m_clock = clock.Function();
    run.m_pauseMs = 0;
    std::vector<std::vector<uint8_t>> firstPages;
    run.m_faultHook = [&](uint8_t* page) {
        if (page == run.Engine()->Chunks()[0].address) firstPages.emplace_back(page, page + 4096);
    };
    Observer seen;
    seen.Attach(run);
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(run.Start(1, 60, false));
        ASSERT_TRUE(seen.WaitEnd());
        run.Join();
    }
    ASSERT_EQ(8u, firstPages.size());
    for (int i = 0; i < 4; ++i) EXPECT_EQ(firstPages[i], firstPages[i + 4]) << i;
}

TEST(MemRun, StopEndsARunAtOnce) {
    FakeMemory memory;
    SmallMachine(memory);
    MemTestRun run(memory);
    fw::Handle passing(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
    run.m_faultHook = [&](uint8_t*) { ::SetEvent(passing.Get()); };
    Observer seen;
    seen.Attach(run);
    // A full run at the real clock and pause: 180 s unless stopped.
    ASSERT_TRUE(run.Start(0, 60, false));
    ASSERT_EQ(WAIT_OBJECT_0, ::WaitForSingleObject(passing.Get(), kDeadlineMs));
    EXPECT_TRUE(run.Running());
    EXPECT_FALSE(run.Start(0, 60, false));  // one run at a time
    const ULONGLONG stopped = ::GetTickCount64();
    run.Stop();
    ASSERT_TRUE(seen.WaitEnd());
    run.Join();
    EXPECT_LT(::GetTickCount64() - stopped, 5000u);
    EXPECT_EQ(MemRunEnd::Stopped, run.LastEnd());
    EXPECT_TRUE(run.HasEngine());
}

// A run object that goes while its run is going stops the run and waits for it.
TEST(MemRun, DestructionStopsTheRun) {
    FakeMemory memory;
    SmallMachine(memory);
    fw::Handle passing(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
    {
        MemTestRun run(memory);
        run.m_faultHook = [&](uint8_t*) { ::SetEvent(passing.Get()); };
        ASSERT_TRUE(run.Start(0, 60, false));
        ASSERT_EQ(WAIT_OBJECT_0, ::WaitForSingleObject(passing.Get(), kDeadlineMs));
    }
    EXPECT_EQ(0u, memory.LiveRegions());
    EXPECT_EQ(1, memory.unlocks);
}

}  // namespace
