// The disk tester's surface read apart from the drive: the quick test's schedule and its jumps
// across the disk, the block size of a read, what one read's answer means, and the speed,
// progress and time figures of a tile. No Windows header.
#pragma once

#include <cstdint>
#include <string>

// ---- Quick test schedule ------------------------------------------------------------------

constexpr int kQuickPoints = 10;
// The quick time of the built-in schedule, and the shortest quick time that replaces it.
constexpr uint32_t kBuiltInQuickSeconds = 181;
constexpr uint32_t kShortestQuickSeconds = 30;
// Where each point of the schedule sends the read, in percent of the disk (never changes).
extern const uint32_t kQuickPercents[kQuickPoints];

// The quick time in seconds and the time of each point in seconds from the drive's start.
struct QuickSchedule {
    uint32_t seconds = kBuiltInQuickSeconds;
    uint32_t times[kQuickPoints] = {25, 45, 65, 85, 105, 120, 134, 147, 160, 176};
};

// s below 30 keeps the schedule as it is. Otherwise the quick time becomes s and, with a = s / 7,
// b = s / 9 and c = s / 12, the times a, a+b, ..., a+5b, then t6+c, t6+2c-1, t8+c-2, t9+c-3
// (181 gives 25 45 65 85 105 125 140 154 167 179).
void SetQuickSchedule(QuickSchedule& schedule, uint32_t s);

// One look at the schedule during a quick read.
struct QuickSeekStep {
    bool proceed = false;   // false: the timed part of the quick read ends here
    bool move = false;      // true: the read goes on at position
    uint64_t position = 0;  // bytes from the disk's start
};

// At position (bytes), elapsed whole seconds since the drive's start, on a disk of sizeMB MiB
// read in blocks of blockMB MiB, with index the next point of the schedule (0 to 10):
// - the quick time is up: stop;
// - inside the last 32 blocks: back to the middle of the disk ((sizeMB / 2) MiB);
// - every point passed (index 10): stop;
// - else to the first point from index on whose time is not below elapsed (none: stop), at its
//   percent of the disk unless the read is already further; index goes one step on.
QuickSeekStep QuickSeek(const QuickSchedule& schedule, int& index, uint64_t position, uint64_t sizeMB,
                        uint32_t elapsedSeconds, uint32_t blockMB);
// The quick read looks at the schedule when the time of point index has come, or every point has
// been passed (index 10).
bool QuickSeekDue(const QuickSchedule& schedule, int index, uint32_t elapsedSeconds);

// ---- Reads ---------------------------------------------------------------------------------

constexpr uint32_t kMiB = 1u << 20;
// Disks from this many MiB on are read in 32 MiB blocks, smaller ones in 1 MiB blocks.
constexpr uint64_t kLargeDiskMiB = 16384;
constexpr uint32_t kLargeBlockMiB = 32;
// The speed and the progress are taken every 32 blocks, the selection blinks every 8.
constexpr uint64_t kProgressEveryBlocks = 32;
constexpr uint64_t kBlinkEveryBlocks = 8;

// How a disk of a size in bytes is read: whole blocks, then the rest.
struct ReadGeometry {
    uint64_t sizeMB = 0;      // whole MiB
    uint32_t blockMB = 1;     // 1 or 32
    uint32_t blockBytes = kMiB;
    uint64_t blocks = 0;      // whole blocks
    uint64_t rest = 0;        // bytes after the last whole block
};
ReadGeometry ReadGeometryFor(uint64_t sizeBytes);

// The read result R of a drive: 0 a read failed, 1 read to its end, 2 the read reached the end of
// the disk early (a short read that ends exactly at the disk's size), 3 never read (a user without
// administrator rights cannot open the drive): not tested.
enum DriveRead : uint8_t { READ_FAILED = 0, READ_OK = 1, READ_AT_END = 2, READ_NOT_TESTED = 3 };

// What one ReadFile of `requested` bytes at `position` on a disk of `size` bytes means, from its
// result, the bytes it read and whether its error was ERROR_HANDLE_EOF:
// - every byte read: the call's own result (1 or 0);
// - fewer: the end of the disk (2) only when position + read equals the size and the call either
//   succeeded or failed with ERROR_HANDLE_EOF; anything else is a failure (0). A short read that
//   ends elsewhere (a drive that answers "success, 0 bytes" in the middle, as Wine does past the
//   end of a file that shrank) is never taken for the end of the disk.
DriveRead ClassifyRead(bool succeeded, uint64_t requested, uint64_t got, uint64_t position, uint64_t size,
                       bool endOfFileError);

// ---- Speed, progress and time --------------------------------------------------------------

// MB/s over the last 16 blocks: blockMB x 16 x 1000 / |noted - now| (ms of a 32-bit clock). False
// (no sample) when both ticks are the same: the speed keeps its last value.
bool SpeedOverSixteenBlocks(uint32_t blockMB, uint32_t notedMs, uint32_t nowMs, float* speed);
// MB read so far over the milliseconds since the start; 0 while no time has passed.
float AverageSpeed(uint64_t mbRead, uint32_t elapsedMs);

// Hours and minutes shown on a tile; known false when there is nothing to show yet.
struct TileTime {
    bool known = false;
    uint32_t hours = 0;
    uint32_t minutes = 0;
};
// The full test's remaining time before block i: (sizeMB - i x blockMB - blockMB) / avgSpeed
// seconds (none left counts as 0), in whole minutes plus 1; unknown while the average speed is 0.
TileTime FullRemaining(uint64_t sizeMB, uint64_t block, uint32_t blockMB, float avgSpeed);
// The quick test's remaining time: (quick time - elapsed) / 60 + 1 minutes (0 once the time is up).
TileTime QuickRemaining(uint32_t quickSeconds, uint32_t elapsedSeconds);
// The elapsed time of a drive's test: whole minutes of elapsedMs, at most 3 shown in a quick test.
TileTime ElapsedTime(uint32_t elapsedMs, bool quick);

// Percent of the full test before block i of blocks (0 when there are none); of the quick test
// after elapsed seconds, at most 98 until its end.
int FullPercent(uint64_t block, uint64_t blocks);
int QuickPercent(uint32_t elapsedSeconds, uint32_t quickSeconds);

// "(%.1fMB/s)[残り:%d:%02d]" ("[残り:--:--]" while the remaining time is unknown) and
// "(%.1fMB/s)[経過:%d:%02d]".
std::wstring RemainingText(float speed, const TileTime& remaining);
std::wstring ElapsedText(float averageSpeed, const TileTime& elapsed);
// What a tile shows when its test was stopped.
extern const wchar_t kTestStoppedText[];  // "テスト終了"
