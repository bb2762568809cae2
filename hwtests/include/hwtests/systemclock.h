// The system's clock for the test dialogs: GetTickCount, Sleep and timers as asked.
#pragma once

#include <windows.h>

#include "core/testclock.h"

class SystemClock : public TestClock {
public:
    uint32_t Now() override { return ::GetTickCount(); }
    void Sleep(uint32_t ms) override { ::Sleep(ms); }
    // The one instance the dialogs use unless a test gives its own clock.
    static SystemClock& Get() {
        static SystemClock clock;
        return clock;
    }
};
