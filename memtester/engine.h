// The memory test engine: sizes the test from the free memory and the degree, raises the working
// set, commits and locks the test memory in as few chunks as it can, and runs passes over it (per
// 4 KB page: check that the page still holds the zeros of the last pass while writing the
// pattern, compare it with the pattern, clear it).
#pragma once

#include <windows.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "core/memtest_rules.h"
#include "fw/worker.h"

// What the engine asks of the system, so that its tests can hand it ordinary buffers.
class MemorySystem {
public:
    virtual ~MemorySystem() = default;
    // Free physical memory in bytes (GlobalMemoryStatusEx); false when unknown.
    virtual bool AvailablePhysical(uint64_t* bytes) = 0;
    virtual bool GetWorkingSet(SIZE_T* minimum, SIZE_T* maximum) = 0;
    virtual bool SetWorkingSet(SIZE_T minimum, SIZE_T maximum) = 0;
    // A committed read/write region of bytes (zero-filled), or null.
    virtual void* Commit(SIZE_T bytes) = 0;
    virtual bool Lock(void* address, SIZE_T bytes) = 0;
    virtual void Unlock(void* address, SIZE_T bytes) = 0;
    // Gives the whole region back.
    virtual void Release(void* address) = 0;
};

// The process's own memory through the Win32 calls.
MemorySystem& SystemMemory();

// One locked chunk of the test memory.
struct ALLOC_MEM_LIST {
    uint8_t* address = nullptr;
    uint32_t sizeMB = 0;  // bytes >> 20
    uint32_t pages = 0;   // bytes >> 12; the engine walks and frees by this one
};

// How a pass ended.
enum class PassResult {
    Ok,        // every page it reached held its pattern and its zeros
    Mismatch,  // a page differed: the pass ended at that page
    NoWorker,  // the worker thread could not be started: nothing was tested
};

class CCellwatch {
public:
    // stop (may be null): the run's stop flag; the worker ends at the next page once it is set.
    explicit CCellwatch(MemorySystem& memory, const std::atomic<bool>* stop = nullptr);
    // Unlocks and gives back every chunk and restores the working set (ReleaseTestMemory).
    ~CCellwatch();
    CCellwatch(const CCellwatch&) = delete;
    CCellwatch& operator=(const CCellwatch&) = delete;

    // Fixes the test size for the degree and raises the working set to it; false when the free
    // memory gives 100 MB or less at every working-set size tried (or the degree is 0 or below).
    bool PrepareWorkingSet(int degree, bool wow64);
    // Commits and locks the test size; true when more than 100 pages are locked.
    bool AllocateTestMemory();
    // One pass over every chunk with the next pattern of the generator.
    PassResult RunTestPass(MsvcRand& patterns);
    // After a run: the engine stays with its chunks locked for the next one.
    void KeepForNextRun();

    // A hook between writing the pattern into a page and comparing it (tests flip a bit here).
    std::function<void(uint8_t* page)> m_faultHook;

    // Tests and the benchmark: set the test size without sizing.
    void SetTestSizeMB(uint32_t mb) { m_testSizeMB = mb; }
    uint32_t TestSizeMB() const { return m_testSizeMB; }
    const std::vector<ALLOC_MEM_LIST>& Chunks() const { return m_chunks; }
    uint32_t TotalPages() const { return m_totalPages; }
    uint32_t TestedPages() const { return m_testedPages; }
    const uint8_t* Pattern() const { return m_pattern.get(); }
    uint16_t WorkerCount() const { return m_workerCount; }

private:
    void TestPagesWorker(HANDLE started);
    // Walks one page; true when it held its zeros and then its pattern.
    bool TestPage(uint8_t* page);
    void ReleaseTestMemory();

    MemorySystem& m_memory;
    const std::atomic<bool>* m_stop;
    std::atomic<bool> m_ok{false};
    std::atomic<bool> m_running{false};
    uint16_t m_workerCount = 1;
    std::unique_ptr<fw::WorkerThread[]> m_workers;
    // Guards the cursor and the tested-page count.
    SRWLOCK m_lock = SRWLOCK_INIT;
    uint8_t* m_cursor = nullptr;
    std::unique_ptr<uint8_t[]> m_pattern;
    uint32_t m_testedPages = 0;
    uint32_t m_totalPages = 0;
    std::vector<ALLOC_MEM_LIST> m_chunks;
    SIZE_T m_savedMinimum = 0;
    SIZE_T m_savedMaximum = 0;
    bool m_workingSetSaved = false;
    bool m_workingSetRaised = false;
    uint32_t m_testSizeMB = 0;
};
