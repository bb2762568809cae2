// The memory test engine's pass against a bare sweep of the same buffer: memset (the pattern),
// memcmp (read back), memset (clear), each over the whole buffer. Both are timed over the same
// pre-faulted buffer of at least 1 GB, several rounds alternating, and the best round of each
// counts. Prints the bytes per second of both and their ratio (engine / reference).
//
//   memory_bench.exe [MB]     (default 1024; at least 1024)
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine.h"

namespace {

// Committed memory that the benchmark does not lock (locking needs rights a benchmark should
// not ask for; the pass is the same on locked memory).
class PlainMemory : public MemorySystem {
public:
    bool AvailablePhysical(uint64_t* bytes) override {
        *bytes = 0;
        return false;
    }
    bool GetWorkingSet(SIZE_T*, SIZE_T*) override { return false; }
    bool SetWorkingSet(SIZE_T, SIZE_T) override { return true; }
    void* Commit(SIZE_T bytes) override { return ::VirtualAlloc(nullptr, bytes, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE); }
    bool Lock(void*, SIZE_T) override { return true; }
    void Unlock(void*, SIZE_T) override {}
    void Release(void* address) override { ::VirtualFree(address, 0, MEM_RELEASE); }
};

double Seconds(LARGE_INTEGER a, LARGE_INTEGER b, LARGE_INTEGER frequency) {
    return static_cast<double>(b.QuadPart - a.QuadPart) / static_cast<double>(frequency.QuadPart);
}

LARGE_INTEGER Now() {
    LARGE_INTEGER t;
    ::QueryPerformanceCounter(&t);
    return t;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    uint32_t mb = 1024;
    if (argc > 1) mb = std::max<uint32_t>(1024, static_cast<uint32_t>(_wtoi(argv[1])));
    const int rounds = 7;

    PlainMemory memory;
    CCellwatch engine(memory);
    engine.SetTestSizeMB(mb);
    if (!engine.AllocateTestMemory() || engine.Chunks().size() != 1) {
        std::printf("could not commit %u MB in one piece\n", mb);
        return 1;
    }
    uint8_t* buffer = engine.Chunks()[0].address;
    const size_t bytes = static_cast<size_t>(engine.Chunks()[0].pages) * kMemTestPageBytes;
    LARGE_INTEGER frequency;
    ::QueryPerformanceFrequency(&frequency);

    MsvcRand patterns;
    // The first pass brings every page in.
    if (engine.RunTestPass(patterns) != PassResult::Ok) {
        std::printf("the warm-up pass failed\n");
        return 1;
    }
    double bestEngine = 1e30, bestReference = 1e30, bestSet = 1e30, bestCompare = 1e30, bestClear = 1e30;
    volatile int sink = 0;
    for (int round = 0; round < rounds; ++round) {
        LARGE_INTEGER a = Now();
        const PassResult result = engine.RunTestPass(patterns);
        LARGE_INTEGER b = Now();
        if (result != PassResult::Ok) {
            std::printf("pass %d failed\n", round);
            return 1;
        }
        bestEngine = std::min(bestEngine, Seconds(a, b, frequency));

        LARGE_INTEGER c = Now();
        std::memset(buffer, 0xA5, bytes);
        LARGE_INTEGER d = Now();
        sink = sink + std::memcmp(buffer, buffer + bytes / 2, bytes / 2);
        LARGE_INTEGER e = Now();
        std::memset(buffer, 0, bytes);
        LARGE_INTEGER f = Now();
        bestReference = std::min(bestReference, Seconds(c, f, frequency));
        bestSet = std::min(bestSet, Seconds(c, d, frequency));
        bestCompare = std::min(bestCompare, Seconds(d, e, frequency));
        bestClear = std::min(bestClear, Seconds(e, f, frequency));
    }
    const double gb = static_cast<double>(bytes) / 1e9;
    std::printf("buffer: %u MB, best of %d rounds\n", mb, rounds);
    std::printf("engine pass (check+pattern, compare, clear per 4 KB page): %7.2f GB/s  (%.1f ms)\n", gb / bestEngine,
                bestEngine * 1e3);
    std::printf("memset + memcmp + memset sweep:                          %7.2f GB/s  (%.1f ms)\n", gb / bestReference,
                bestReference * 1e3);
    std::printf("  of which memset %.2f GB/s, memcmp %.2f GB/s, memset %.2f GB/s\n", gb / bestSet, gb / bestCompare,
                gb / bestClear);
    std::printf("ratio (engine / reference, bytes per second): %.2f\n", bestReference / bestEngine);
    return sink == 12345 ? 2 : 0;
}
