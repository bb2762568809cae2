/*
 * Sizes, locks and walks the test memory through a MemorySystem, so tests can replace the Win32
 * calls with plain buffers. PrepareWorkingSet fixes the size and raises the working set,
 * AllocateTestMemory commits and locks the chunks, and each RunTestPass lets a worker thread walk
 * every chunk page by page while the caller waits. The cursor and tested-page count are shared
 * with the worker under an SRW lock, and the ok and running flags are atomics the worker reads
 * before each page.
 */
#include "engine.h"

#include <cstring>

namespace {

class Win32Memory : public MemorySystem {
public:
    bool AvailablePhysical(uint64_t* bytes) override {
        MEMORYSTATUSEX status{};
        status.dwLength = sizeof(status);
        if (!::GlobalMemoryStatusEx(&status)) return false;
        *bytes = status.ullAvailPhys;
        return true;
    }
    bool GetWorkingSet(SIZE_T* minimum, SIZE_T* maximum) override {
        return ::GetProcessWorkingSetSize(::GetCurrentProcess(), minimum, maximum) != FALSE;
    }
    bool SetWorkingSet(SIZE_T minimum, SIZE_T maximum) override {
        return ::SetProcessWorkingSetSize(::GetCurrentProcess(), minimum, maximum) != FALSE;
    }
    void* Commit(SIZE_T bytes) override { return ::VirtualAlloc(nullptr, bytes, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE); }
    bool Lock(void* address, SIZE_T bytes) override { return ::VirtualLock(address, bytes) != FALSE; }
    void Unlock(void* address, SIZE_T bytes) override { ::VirtualUnlock(address, bytes); }
    void Release(void* address) override { ::VirtualFree(address, 0, MEM_RELEASE); }
};

// Page words may alias anything: the test memory has no declared type.
typedef uintptr_t __attribute__((may_alias)) Word;
const size_t kPageWords = kMemTestPageBytes / sizeof(Word);

// A working-set size of mb megabytes; the sizing keeps every size within what SIZE_T holds.
SIZE_T Megabytes(uint64_t mb) { return static_cast<SIZE_T>(mb * kMemTestMB); }

}  // namespace

MemorySystem& SystemMemory() {
    static Win32Memory memory;
    return memory;
}

CCellwatch::CCellwatch(MemorySystem& memory, const std::atomic<bool>* stop) : m_memory(memory), m_stop(stop) {}

CCellwatch::~CCellwatch() { ReleaseTestMemory(); }

bool CCellwatch::PrepareWorkingSet(int degree, bool wow64) {
    uint64_t available = 0;
    if (!m_memory.AvailablePhysical(&available)) return false;
    uint64_t n = MemTestSizeMB(available >> 20, degree, wow64);
    // The old sizes are saved before any change so ReleaseTestMemory can put them back; a failed
    // read only means they will not be restored.
    m_workingSetSaved = m_memory.GetWorkingSet(&m_savedMinimum, &m_savedMaximum);
    if (!MemTestSizeUsable(n)) return false;
    for (;;) {
        const uint64_t minimum = n + kMemTestReserveMB;
        // The minimum leaves one reserve above the test size and the maximum a second reserve
        // above that; each refusal drops the test size by 100 MB and tries again while the size
        // stays usable.
        if (m_memory.SetWorkingSet(Megabytes(minimum), Megabytes(minimum + kMemTestReserveMB))) {
            m_workingSetRaised = true;
            m_testSizeMB = static_cast<uint32_t>(n);
            break;
        }
        n -= 100;
        if (!MemTestSizeUsable(n)) return false;
    }
    m_workerCount = 1;
    return true;
}

bool CCellwatch::AllocateTestMemory() {
    m_pattern.reset(new uint8_t[kMemTestPageBytes]());
    const uint64_t test = static_cast<uint64_t>(m_testSizeMB) * kMemTestMB;
    const uint64_t margin = kMemTestReserveMB * kMemTestMB;
    uint64_t allocated = 0;
    // Stop once no more than 64 MB are missing, or when not even one more chunk can be had.
    while (allocated + margin < test) {
        uint64_t size = test - allocated;
        bool got = false;
        // Tries the whole remainder first, then 1 MB less each time: with 1000 MB to go, a refused
        // 1000 MB leads to 999 MB, and so on until a region both commits and locks or the size
        // falls to 512 KB.
        while (size > 512 * 1024) {
            void* region = m_memory.Commit(static_cast<SIZE_T>(size));
            if (region) {
                if (m_memory.Lock(region, static_cast<SIZE_T>(size))) {
                    ALLOC_MEM_LIST chunk;
                    chunk.address = static_cast<uint8_t*>(region);
                    chunk.sizeMB = static_cast<uint32_t>(size >> 20);
                    chunk.pages = static_cast<uint32_t>(size >> 12);
                    m_chunks.push_back(chunk);
                    allocated += size;
                    got = true;
                    break;
                }
                // A region that commits but cannot be locked is released at once, so no unlocked
                // region is ever kept in the chunk list.
                m_memory.Release(region);
            }
            size = size > kMemTestMB ? size - kMemTestMB : 0;
        }
        if (!got) break;
    }
    m_totalPages = static_cast<uint32_t>(allocated >> 12);
    // The run counts as set up only if more than 100 pages, a little over 400 KB, were locked.
    return m_totalPages > 100;
}

PassResult CCellwatch::RunTestPass(MsvcRand& patterns) {
    fw::Handle started(::CreateSemaphoreW(nullptr, 0, 1, nullptr));
    m_running = true;
    if (m_workerCount == 0) m_workerCount = 1;
    m_workers.reset(new fw::WorkerThread[m_workerCount]);
    m_ok = true;
    if (!m_pattern) m_pattern.reset(new uint8_t[kMemTestPageBytes]());
    // Each pattern byte is the low byte of one generator value, so every pass consumes a page's
    // worth of new values.
    for (uint32_t i = 0; i < kMemTestPageBytes; ++i) m_pattern[i] = static_cast<uint8_t>(patterns.Next());
    m_cursor = m_chunks.empty() ? nullptr : m_chunks.front().address;
    m_testedPages = 0;

    // A semaphore that could not be created counts as a worker that never started: no worker runs
    // and the pass returns NoWorker.
    bool allStarted = static_cast<bool>(started);
    for (uint16_t i = 0; allStarted && i < m_workerCount; ++i) {
        HANDLE startedEvent = started.Get();
        if (!m_workers[i].Start([this, startedEvent] { TestPagesWorker(startedEvent); })) {
            allStarted = false;
            break;
        }
        // The worker signals after its first page; one that ends before (no pages, a stop) ends
        // the wait as well.
        HANDLE both[2] = {started.Get(), m_workers[i].Get()};
        ::WaitForMultipleObjects(2, both, FALSE, INFINITE);
    }
    // Every worker is joined before the flags are read, so m_ok holds the final answer for all
    // pages walked.
    for (uint16_t i = 0; i < m_workerCount; ++i) m_workers[i].Join();
    m_running = false;
    if (!allStarted) return PassResult::NoWorker;
    return m_ok ? PassResult::Ok : PassResult::Mismatch;
}

void CCellwatch::KeepForNextRun() {
    // Only the workers and the walk position go; the chunks, pattern and raised working set stay,
    // so the next run can skip PrepareWorkingSet and AllocateTestMemory.
    m_workers.reset();
    m_workerCount = 1;
    m_cursor = nullptr;
    m_testedPages = 0;
}

bool CCellwatch::TestPage(uint8_t* page) {
    Word* __restrict words = reinterpret_cast<Word*>(page);
    const Word* __restrict pattern = reinterpret_cast<const Word*>(m_pattern.get());
    // The page must still hold the zeros the last pass left (or the system gave it): read them
    // while writing the pattern over them.
    Word left = 0;
    for (size_t i = 0; i < kPageWords; ++i) {
        left |= words[i];
        words[i] = pattern[i];
    }
    if (m_faultHook) m_faultHook(page);
    // The compare reads the page back from memory: the compiler may not take it for the pattern
    // it has just written.
    asm volatile("" : : "r"(page) : "memory");
    Word diff = 0;
    for (size_t i = 0; i < kPageWords; ++i) diff |= words[i] ^ pattern[i];
    asm volatile("" : : "r"(page) : "memory");
    for (size_t i = 0; i < kPageWords; ++i) words[i] = 0;
    // Any bit left from before, or any bit that differs from the pattern, fails the page; the page
    // ends zeroed either way.
    return (left | diff) == 0;
}

void CCellwatch::TestPagesWorker(HANDLE started) {
    bool signalled = false;
    for (const ALLOC_MEM_LIST& chunk : m_chunks) {
        uint8_t* page = chunk.address;
        const uint64_t bytes = static_cast<uint64_t>(chunk.pages) * kMemTestPageBytes;
        ::AcquireSRWLockExclusive(&m_lock);
        m_cursor = page;
        ::ReleaseSRWLockExclusive(&m_lock);
        for (uint64_t offset = 0; offset + kMemTestPageBytes <= bytes; offset += kMemTestPageBytes) {
            page = chunk.address + offset;
            bool mismatch = false;
            // Once the stop flag is seen, the page is skipped but still counted, and the worker
            // ends after clearing m_running.
            const bool stopped = m_stop && m_stop->load(std::memory_order_relaxed);
            if (m_running.load(std::memory_order_relaxed) && m_ok.load(std::memory_order_relaxed) && !stopped)
                mismatch = !TestPage(page);
            // The semaphore is released after the first page whether or not it was tested, which
            // ends RunTestPass's wait for this worker.
            if (!signalled) {
                ::ReleaseSemaphore(started, 1, nullptr);
                signalled = true;
            }
            ::AcquireSRWLockExclusive(&m_lock);
            m_cursor = page + kMemTestPageBytes;
            ++m_testedPages;
            ::ReleaseSRWLockExclusive(&m_lock);
            if (mismatch) m_ok = false;
            if (stopped) m_running = false;
            // A mismatch ends the whole walk at its page, leaving later pages and chunks untested.
            if (!m_running || !m_ok) return;
        }
    }
}

void CCellwatch::ReleaseTestMemory() {
    m_pattern.reset();
    m_workers.reset();
    for (const ALLOC_MEM_LIST& chunk : m_chunks) {
        m_memory.Unlock(chunk.address, static_cast<SIZE_T>(static_cast<uint64_t>(chunk.pages) * kMemTestPageBytes));
        m_memory.Release(chunk.address);
    }
    m_chunks.clear();
    if (m_workingSetSaved && m_workingSetRaised) m_memory.SetWorkingSet(m_savedMinimum, m_savedMaximum);
    m_workingSetRaised = false;
}
