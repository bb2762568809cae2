// The time of a test that counts it: a tick in milliseconds, pauses, and the intervals of the
// window timers that pace it. The shipped programs use the system's clock; tests give one that
// runs faster or is moved by hand, so that a programme of half a minute runs in a second or two.
#pragma once

#include <cstdint>

class TestClock {
public:
    virtual ~TestClock() = default;
    // Milliseconds, wrapping at 2^32 (GetTickCount).
    virtual uint32_t Now() = 0;
    virtual void Sleep(uint32_t ms) = 0;
    // The real interval of a window timer that should fire after ms milliseconds of this clock.
    virtual uint32_t TimerInterval(uint32_t ms) { return ms; }
};

// now is later than deadline (ticks that wrap at 2^32).
inline bool TickPast(uint32_t now, uint32_t deadline) { return static_cast<int32_t>(now - deadline) > 0; }
