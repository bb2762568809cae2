// What the user-interface thread and the drive workers share while the program runs.
#pragma once

#include <windows.h>

#include <atomic>
#include <mutex>

#include "core/disktest_engine.h"
#include "core/disktest_result.h"

struct DISKTEST_RUN_STATE {
    // Set to 0 when the main window goes: every drive worker stops at its next block.
    std::atomic<BYTE> runEnabled{1};
    // 0 while a drive test runs; the tiles open a drive's details only while it is 1.
    std::atomic<BYTE> idle{1};
    // Drive tests of the current run that have not finished (the sequence in turn counts as one).
    std::atomic<int> runningTests{0};
    // Drive tests started in the current run (0 to 8).
    std::atomic<int> startedTests{0};
    // Drives being read right now, over all workers (idle is 1 again when the last one ends).
    std::atomic<int> activeDrives{0};
    // 1 for a quick run.
    std::atomic<int> quickRun{0};
    // The quick test's schedule, set at the start of every run before any worker starts.
    QuickSchedule quick;
    // Guards resultBlock: the workers' ends change it bit by bit.
    std::mutex lock;
    // The process's copy of bytes 0-15 of the result block. Never cleared within the process: the
    // drives' bits 0 and 1 and the status bits 6-7 collect over all its runs.
    DiskResultBlock resultBlock;
};

extern DISKTEST_RUN_STATE g_runState;
