// The numbers of the memory tester that need no operating system: how much memory a run tests,
// how long it runs and how far along it is, the pattern generator, the status byte it hands back,
// its command-line switches and the degree slider's steps. No Windows header.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Page and pattern size, and the units the sizing counts in.
const uint32_t kMemTestPageBytes = 4096;
const uint64_t kMemTestMB = 1024 * 1024;
// Without WOW64 the free memory counts at most this much (a 32-bit Windows).
const uint64_t kMemTestFreeCapMB = 1800;
// Free memory the test leaves untouched, and the margin between working-set minimum and maximum.
const uint64_t kMemTestReserveMB = 64;
// A test of this many MB or fewer is not worth running: the set-up fails.
const uint64_t kMemTestSmallestMB = 100;
// The largest test: what the 32-bit program can address besides itself. The program is linked
// large-address aware, so under WOW64 it has 4 GB; 3 GB of test leaves 1 GB for its code, heap,
// stacks and the system's DLLs, and keeps the working-set sizes (test + 128 MB) within 32 bits.
const uint64_t kMemTestLargestMB = 3072;

// The test degree is a share of the free memory in percent.
const int kMemTestDegreeMin = 1;
const int kMemTestDegreeMax = 100;

// The test size n in MB for freeMB of free physical memory at the degree (percent):
// n = (free - 64) x degree / 100, where free is cut to 1800 MB unless the process runs under
// WOW64, and n is cut to kMemTestLargestMB. A degree above 100 counts as 100, so a test never
// takes more than the free memory; a degree of 0 or below gives 0 (no test).
uint64_t MemTestSizeMB(uint64_t freeMB, int degree, bool wow64);
// True when a test of n MB is large enough to run (more than 100 MB).
inline bool MemTestSizeUsable(uint64_t n) { return n > kMemTestSmallestMB; }

// Run modes and their durations.
enum MemTestMode : int { kMemTestFull = 0, kMemTestQuick = 1 };
// 60 s for a quick run (any mode not 0), 180 s for a full one.
unsigned MemTestDurationSec(int mode);
// The progress shown after a pass: elapsed x 100 / duration, at most 99 (100 is shown only once
// the run has passed).
int MemTestProgress(uint64_t elapsedSec, unsigned durationSec);
// The pass loop goes on while the last pass was good and the elapsed whole seconds are not above
// the duration.
inline bool MemTestContinues(bool ok, uint64_t elapsedSec, unsigned durationSec) { return ok && elapsedSec <= durationSec; }

// The run-time library's rand(): state x 214013 + 2531011 (mod 2^32), result (state >> 16) &
// 0x7FFF, starting from state 1. Every run starts a new one, so every run writes the same
// sequence of patterns.
class MsvcRand {
public:
    int Next() {
        state_ = state_ * 214013u + 2531011u;
        return static_cast<int>((state_ >> 16) & 0x7FFF);
    }

private:
    uint32_t state_ = 1;
};

// Byte 0 of the result block: bit 3 the window was alive when the result went out, bits 4-5 01
// for a run that passed, 00 for one that found a mismatch.
inline uint8_t MemTesterStatusByte(bool alive, bool passed) {
    return static_cast<uint8_t>((alive ? 0x08 : 0) | (passed ? 0x10 : 0));
}

// The switches of the command line. Each argument is read by its second character (lower case);
// its first is not looked at and arguments shorter than two characters are ignored. Later
// arguments override earlier ones.
//   a: "/a1" (exactly three characters): auto-start value = third character - '0' (1 full run,
//      2 quick run, anything else nothing)
//   d: "/d<number>": test degree, a percentage: held to 1-100 (digits beyond the range, or none,
//      give the nearest end)
//   r: "/r<name>": name of the result block
//   s: "/s<number>": seconds after the result at which the window closes (above 0)
struct MemTesterSwitches {
    int autoStart = 0;
    int degree = 60;
    std::wstring resultName;
    int closeDelaySec = 0;
};
void ApplyMemTesterSwitches(const std::vector<std::wstring>& args, MemTesterSwitches& switches);
// The decimal number at the start of text as _wtoi reads it: blanks, a sign, digits; 0 without
// digits; limited to the range of a signed 32-bit number.
int WtoiNumber(const std::wstring& text);

// The degree slider's steps (scroll codes of WM_HSCROLL): a page step moves the degree by the
// page size within the range, a thumb drag or drop sets it to the position, anything else keeps
// it. The page steps start from the degree, not from the thumb, so a degree above the range (from
// the command line) stays until the slider is moved.
enum SliderScrollCode : int {
    kScrollLineLeft = 0,
    kScrollLineRight = 1,
    kScrollPageLeft = 2,
    kScrollPageRight = 3,
    kScrollThumbPosition = 4,
    kScrollThumbTrack = 5,
    kScrollLeft = 6,
    kScrollRight = 7,
    kScrollEnd = 8,
};
int DegreeAfterScroll(int code, int degree, int position, int pageSize, int rangeMin, int rangeMax);
