// A memory test run on a thread of its own: the engine's set-up (with retries) when there is no
// engine yet, then passes for the run's duration. The run reports its progress and its end
// through callbacks on its own thread (the window posts them to itself), and keeps the engine with
// its locked memory for the next run of the process.
#pragma once

#include <windows.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

#include "engine.h"
#include "fw/handle.h"
#include "fw/worker.h"

enum class MemRunEnd {
    Passed,       // the run lasted its time without a mismatch
    Failed,       // a pass found a mismatch
    Stopped,      // stopped from outside before its time, no mismatch so far
    SetupFailed,  // no test memory after every attempt or a stop (the engine is gone), or no worker thread
};

class MemTestRun {
public:
    explicit MemTestRun(MemorySystem& memory);
    // Stops a run still going and waits for it; then releases the engine.
    ~MemTestRun();
    MemTestRun(const MemTestRun&) = delete;
    MemTestRun& operator=(const MemTestRun&) = delete;

    // Called on the run's thread: progress after a pass when it grew (0 to 99), and the end as the
    // run's last act.
    std::function<void(int percent)> m_onProgress;
    std::function<void(MemRunEnd end)> m_onEnd;
    // Milliseconds of a steady clock; tests give their own.
    std::function<uint64_t()> m_clock;
    // The pause between set-up attempts and between passes (a stop ends it at once).
    DWORD m_pauseMs = 100;
    // Set-up attempts before the run gives up.
    int m_setupAttempts = 10;
    // A duration in seconds that replaces the mode's (tests only; 0: the mode's).
    unsigned m_durationOverrideSec = 0;
    // Handed to every engine the run makes (tests flip a bit here).
    std::function<void(uint8_t* page)> m_faultHook;

    // Starts a run: mode 0 full, else quick. False when a run is still going or no thread could
    // be started. The degree and WOW64 flag are used only when there is no engine yet.
    bool Start(int mode, int degree, bool wow64);
    bool Running() const { return m_thread.Running(); }
    // Asks a run to stop at its next page; returns at once.
    void Stop();
    // The run's thread (to wait on while pumping messages); null when none was started.
    HANDLE Thread() const { return m_thread.Get(); }
    // Waits for the run's thread to end.
    void Join() { m_thread.Join(); }
    // Gives the engine and its memory back; only between runs.
    void ReleaseEngine();

    bool HasEngine() const { return m_engine != nullptr; }
    const CCellwatch* Engine() const { return m_engine.get(); }
    // How the last run ended, once its thread is done.
    MemRunEnd LastEnd() const { return m_lastEnd; }
    // Set-up attempts of the last run (0 when it reused the engine), passes it made.
    int LastSetupAttempts() const { return m_lastAttempts; }
    int LastPasses() const { return m_lastPasses; }

private:
    void Body(int mode, int degree, bool wow64);
    bool SetUp(int degree, bool wow64);
    void Pause();
    uint64_t Now() const;

    MemorySystem& m_memory;
    std::unique_ptr<CCellwatch> m_engine;
    std::atomic<bool> m_stop{false};
    fw::Handle m_stopEvent;
    MemRunEnd m_lastEnd = MemRunEnd::Stopped;
    int m_lastAttempts = 0;
    int m_lastPasses = 0;
    fw::WorkerThread m_thread;
};
