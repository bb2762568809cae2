// What the user-interface thread and the drive workers share while the program runs.
#pragma once

#include <windows.h>

#include <atomic>

struct DISKTEST_RUN_STATE {
    // Set to 0 when the main window goes: every drive worker stops at its next step.
    std::atomic<BYTE> runEnabled{1};
    // 0 while a drive test runs; the tiles open a drive's details only while it is 1.
    std::atomic<BYTE> idle{1};
};

extern DISKTEST_RUN_STATE g_runState;
