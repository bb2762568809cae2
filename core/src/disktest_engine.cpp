/*
 * Does the arithmetic and the texts of a disk read test. In quick mode SetQuickSchedule sets ten
 * times, and QuickSeek moves the read to fixed percentages of the disk as each time passes; in
 * full mode the disk is read block by block with a size chosen by ReadGeometryFor. ClassifyRead
 * judges each read, including a short one that ends exactly at the end of the disk. The speed,
 * remaining and elapsed functions feed RemainingText and ElapsedText, which show them as hours and
 * minutes.
 */
#include "core/disktest_engine.h"

#include <cmath>
#include <cwchar>

const uint32_t kQuickPercents[kQuickPoints] = {10, 20, 30, 40, 50, 60, 70, 80, 85, 90};
const wchar_t kTestStoppedText[] = L"テスト終了";

void SetQuickSchedule(QuickSchedule& q, uint32_t s) {
    // A duration below the shortest leaves the schedule as it was.
    if (s < kShortestQuickSeconds) return;
    q.seconds = s;
    // With s = 6300 (if not below the shortest) a = 900, b = 700, c = 525, giving times 900, 1600,
    // 2300, 3000, 3700, 4400, 4925, 5449, 5972, 6494.
    const uint32_t a = s / 7, b = s / 9, c = s / 12;
    for (int k = 0; k < 6; ++k) q.times[k] = a + static_cast<uint32_t>(k) * b;
    q.times[6] = q.times[5] + c;
    q.times[7] = q.times[5] + 2 * c - 1;
    q.times[8] = q.times[7] + c - 2;
    q.times[9] = q.times[8] + c - 3;
}

QuickSeekStep QuickSeek(const QuickSchedule& q, int& index, uint64_t position, uint64_t sizeMB, uint32_t elapsed,
                        uint32_t blockMB) {
    QuickSeekStep step;
    // Once the quick duration has passed, no step is taken.
    if (elapsed >= q.seconds) return step;
    const uint64_t lastBlocksMB = 32ull * blockMB;
    const uint64_t lastBlocksStart = sizeMB > lastBlocksMB ? (sizeMB - lastBlocksMB) * kMiB : 0;
    // A read inside the last 32 blocks jumps back to the middle; with sizeMB 1000 and 1 MiB blocks
    // that is past 968 MiB.
    if (position > lastBlocksStart) {
        step.proceed = true;
        step.move = true;
        step.position = (sizeMB / 2) * kMiB;
        return step;
    }
    if (index < 0 || index >= kQuickPoints) return step;
    // Points whose time has passed are skipped, yet index moves on by one only.
    int point = index;
    while (point < kQuickPoints && q.times[point] < elapsed) ++point;
    if (point >= kQuickPoints) return step;
    const uint64_t target = (kQuickPercents[point] * sizeMB / 100) * kMiB;
    step.proceed = true;
    step.move = true;
    // The read never moves backwards.
    step.position = target > position ? target : position;
    ++index;
    return step;
}

bool QuickSeekDue(const QuickSchedule& q, int index, uint32_t elapsed) {
    // An index outside the schedule counts as due.
    if (index < 0 || index >= kQuickPoints) return true;
    return elapsed >= q.times[index];
}

ReadGeometry ReadGeometryFor(uint64_t sizeBytes) {
    ReadGeometry g;
    g.sizeMB = sizeBytes / kMiB;
    // Below kLargeDiskMiB blocks are 1 MiB; rest holds the bytes left after the last whole block.
    g.blockMB = g.sizeMB < kLargeDiskMiB ? 1 : kLargeBlockMiB;
    g.blockBytes = g.blockMB * kMiB;
    g.blocks = sizeBytes / g.blockBytes;
    g.rest = sizeBytes % g.blockBytes;
    return g;
}

DriveRead ClassifyRead(bool succeeded, uint64_t requested, uint64_t got, uint64_t position, uint64_t size,
                       bool endOfFileError) {
    // A full-length read still fails if the call reported failure.
    if (got == requested) return succeeded ? READ_OK : READ_FAILED;
    if (got > requested) return READ_FAILED;
    // A short read counts as the end only when it returns exactly the bytes left: size 10 MiB,
    // position 9 MiB, 1 MiB got.
    const bool endsAtTheEnd = position <= size && got == size - position;
    if (endsAtTheEnd && (succeeded || endOfFileError)) return READ_AT_END;
    return READ_FAILED;
}

bool SpeedOverSixteenBlocks(uint32_t blockMB, uint32_t notedMs, uint32_t nowMs, float* speed) {
    // The distance between the ticks either way round, as the clock wraps at 2^32.
    const uint32_t forward = nowMs - notedMs, backward = notedMs - nowMs;
    // With noted 0xFFFFFF00 and now 0x100, forward is 0x200 and is taken.
    const uint32_t interval = forward < backward ? forward : backward;
    // Sixteen blocks over the interval: 1 MB blocks in 200 ms give 80 MB/s.
    if (interval == 0) return false;
    *speed = static_cast<float>(blockMB * 16.0 * 1000.0 / interval);
    return true;
}

float AverageSpeed(uint64_t mbRead, uint32_t elapsedMs) {
    if (elapsedMs == 0) return 0.0f;
    return static_cast<float>(static_cast<double>(mbRead) * 1000.0 / elapsedMs);
}

TileTime FullRemaining(uint64_t sizeMB, uint64_t block, uint32_t blockMB, float avgSpeed) {
    TileTime t;
    // Zero, negative, NaN and infinite speeds leave the time unknown.
    if (!(avgSpeed > 0.0f) || !std::isfinite(avgSpeed)) return t;
    // The block being read already counts as done.
    const double done = static_cast<double>(block) * blockMB + blockMB;
    const double left = static_cast<double>(sizeMB) > done ? static_cast<double>(sizeMB) - done : 0.0;
    const double seconds = left / avgSpeed;
    // More than a 32-bit count of minutes is no time a technician waits for.
    const double minutes = std::floor(seconds / 60.0) + 1.0;
    // Adding one minute rounds up, so 30 s left shows 0:01.
    const uint32_t m = minutes > 4.0e9 ? 4000000000u : static_cast<uint32_t>(minutes);
    t.known = true;
    t.hours = m / 60;
    t.minutes = m % 60;
    return t;
}

TileTime QuickRemaining(uint32_t quickSeconds, uint32_t elapsedSeconds) {
    TileTime t;
    t.known = true;
    // Rounded up the same way; past the end it shows 0:00.
    const uint32_t m = elapsedSeconds >= quickSeconds ? 0 : (quickSeconds - elapsedSeconds) / 60 + 1;
    t.hours = m / 60;
    t.minutes = m % 60;
    return t;
}

TileTime ElapsedTime(uint32_t elapsedMs, bool quick) {
    TileTime t;
    t.known = true;
    const uint32_t m = elapsedMs / 60000;
    t.hours = m / 60;
    t.minutes = m % 60;
    // In quick mode the minutes part never shows more than 3.
    if (quick && t.minutes > 3) t.minutes = 3;
    return t;
}

int FullPercent(uint64_t block, uint64_t blocks) {
    if (blocks == 0) return 0;
    const uint64_t p = block * 100 / blocks;
    return static_cast<int>(p > 100 ? 100 : p);
}

int QuickPercent(uint32_t elapsedSeconds, uint32_t quickSeconds) {
    // Quick progress stays at 98 or below, and is 98 for a zero duration.
    if (quickSeconds == 0) return 98;
    const uint64_t p = static_cast<uint64_t>(elapsedSeconds) * 100 / quickSeconds;
    return static_cast<int>(p > 98 ? 98 : p);
}

namespace {
std::wstring Format(const wchar_t* format, double speed, unsigned hours, unsigned minutes) {
    wchar_t buffer[96];
    std::swprintf(buffer, 96, format, speed, hours, minutes);
    return buffer;
}
}  // namespace

std::wstring RemainingText(float speed, const TileTime& remaining) {
    if (!remaining.known) {
        wchar_t buffer[64];
        std::swprintf(buffer, 64, L"(%.1fMB/s)[残り:--:--]", static_cast<double>(speed));
        return buffer;
    }
    // A speed of 42.5 with 1 h 5 min left gives "(42.5MB/s)[残り:1:05]".
    return Format(L"(%.1fMB/s)[残り:%u:%02u]", speed, remaining.hours, remaining.minutes);
}

std::wstring ElapsedText(float averageSpeed, const TileTime& elapsed) {
    return Format(L"(%.1fMB/s)[経過:%u:%02u]", averageSpeed, elapsed.hours, elapsed.minutes);
}
