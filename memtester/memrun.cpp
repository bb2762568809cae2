/*
 * Runs a whole memory test on its own thread: sets up an engine with retries, runs passes until
 * the duration ends, a pass fails or Stop is called, and reports rising percentages and the end
 * through callbacks. The engine is kept after a run, so the next Start reuses its locked memory.
 * The stop flag is read by the engine before each page, and the stop event cuts pauses short.
 */
#include "memrun.h"

MemTestRun::MemTestRun(MemorySystem& memory)
    : m_memory(memory), m_stopEvent(::CreateEventW(nullptr, TRUE, FALSE, nullptr)) {}

MemTestRun::~MemTestRun() {
    Stop();
    m_thread.Join();
    m_engine.reset();
}

bool MemTestRun::Start(int mode, int degree, bool wow64) {
    if (m_thread.Running()) return false;
    // A finished thread is joined first so it can be started again; a running one makes Start
    // refuse.
    m_thread.Join();
    m_stop = false;
    if (m_stopEvent) ::ResetEvent(m_stopEvent.Get());
    return m_thread.Start([this, mode, degree, wow64] { Body(mode, degree, wow64); });
}

void MemTestRun::Stop() {
    m_stop = true;
    if (m_stopEvent) ::SetEvent(m_stopEvent.Get());
}

void MemTestRun::ReleaseEngine() {
    if (m_thread.Running()) return;
    m_engine.reset();
}

uint64_t MemTestRun::Now() const { return m_clock ? m_clock() : ::GetTickCount64(); }

void MemTestRun::Pause() {
    if (m_pauseMs == 0) return;
    if (m_stopEvent)
        ::WaitForSingleObject(m_stopEvent.Get(), m_pauseMs);
    else
        ::Sleep(m_pauseMs);
}

bool MemTestRun::SetUp(int degree, bool wow64) {
    // Each attempt builds a fresh engine; a failed one is destroyed, giving back whatever it got,
    // before the pause and the next try.
    for (int attempt = 1; attempt <= m_setupAttempts && !m_stop; ++attempt) {
        m_lastAttempts = attempt;
        m_engine.reset(new CCellwatch(m_memory, &m_stop));
        m_engine->m_faultHook = m_faultHook;
        if (m_engine->PrepareWorkingSet(degree, wow64) && m_engine->AllocateTestMemory()) return true;
        m_engine.reset();
        Pause();
    }
    return false;
}

void MemTestRun::Body(int mode, int degree, bool wow64) {
    const unsigned duration = m_durationOverrideSec ? m_durationOverrideSec : MemTestDurationSec(mode);
    const uint64_t start = Now();
    m_lastAttempts = 0;
    m_lastPasses = 0;
    MemRunEnd end = MemRunEnd::SetupFailed;
    if (m_engine || SetUp(degree, wow64)) {
        // A new generator for every run: every run writes the same sequence of patterns.
        MsvcRand patterns;
        int shown = 0;
        PassResult result = PassResult::Ok;
        uint64_t elapsed = 0;
        do {
            result = m_engine->RunTestPass(patterns);
            ++m_lastPasses;
            elapsed = (Now() - start) / 1000;
            int progress = MemTestProgress(elapsed, duration);
            // Progress is reported only when it rises, so the callback never sees the same or a
            // lower percent twice.
            if (progress > shown) {
                shown = progress;
                if (m_onProgress) m_onProgress(progress);
            }
            if (result != PassResult::Ok || m_stop) break;
            Pause();
        } while (!m_stop && MemTestContinues(true, elapsed, duration));
        m_engine->KeepForNextRun();
        // A mismatch outranks a stop, and a stop outranks a pass that simply ran out of time.
        if (result == PassResult::Mismatch)
            end = MemRunEnd::Failed;
        else if (result == PassResult::NoWorker)
            end = MemRunEnd::SetupFailed;
        else if (m_stop)
            end = MemRunEnd::Stopped;
        else
            end = MemRunEnd::Passed;
    }
    m_lastEnd = end;
    if (m_onEnd) m_onEnd(end);
}
