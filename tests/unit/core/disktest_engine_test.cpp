// The surface read apart from the drive: the quick schedule and its jumps, the block size, what a
// short read means, and the speed, progress and time figures of a tile.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/disktest_engine.h"

namespace {

// Copies the kQuickPoints times out of the array, so a whole schedule compares and prints as one
// vector.
std::vector<uint32_t> Times(const QuickSchedule& q) { return std::vector<uint32_t>(q.times, q.times + kQuickPoints); }

// These are the times of a fresh QuickSchedule, in seconds; point 0 is due at 25 s and point 9 at
// 176 s.
const std::vector<uint32_t> kBuiltIn = {25, 45, 65, 85, 105, 120, 134, 147, 160, 176};

// The expected times start at a, add b five times, then add c, c - 1, c - 2 and c - 3. For 181 s
// that gives 25 up to 125, then 140, 154, 167 and 179; for 30 s the last two steps are 0 and -1.
// Under 30 s the built-in times and the 181 s quick time stay.
TEST(QuickSchedule, BuiltInUntilThirtySecondsOrMore) {
    const struct {
        uint32_t seconds;
        uint32_t quickTime;
        std::vector<uint32_t> times;
    } cases[] = {
        {0, 181, kBuiltIn},
        {29, 181, kBuiltIn},
        // a = 25, b = 20, c = 15: the example of the schedule's own description.
        {181, 181, {25, 45, 65, 85, 105, 125, 140, 154, 167, 179}},
        // a = 4, b = 3, c = 2.
        {30, 30, {4, 7, 10, 13, 16, 19, 21, 22, 22, 21}},
        // a = 514, b = 400, c = 300.
        {3600, 3600, {514, 914, 1314, 1714, 2114, 2514, 2814, 3113, 3411, 3708}},
    };
    for (const auto& c : cases) {
        QuickSchedule q;
        SetQuickSchedule(q, c.seconds);
        EXPECT_EQ(c.quickTime, q.seconds) << c.seconds;
        EXPECT_EQ(c.times, Times(q)) << c.seconds;
    }
}

// Under 30 s the schedule already set is left as it is, so getting the built-in one back takes a
// fresh QuickSchedule.
TEST(QuickSchedule, ASecondCallBelowThirtyKeepsTheLastSchedule) {
    QuickSchedule q;
    SetQuickSchedule(q, 181);
    SetQuickSchedule(q, 29);
    EXPECT_EQ(181u, q.seconds);
    EXPECT_EQ(125u, q.times[5]) << "not back to the built-in 120";
    EXPECT_EQ((std::vector<uint32_t>{10, 20, 30, 40, 50, 60, 70, 80, 85, 90}),
              std::vector<uint32_t>(kQuickPercents, kQuickPercents + kQuickPoints));
}

const uint64_t MiB = 1ull << 20;

// The targets fit kQuickPercents[n], n being how many schedule times elapsed has passed. At 50 s,
// 25 and 45 are behind, so n = 2 and the read goes to 30 % of 1000 MiB, yet index moves only one
// step. A target behind the position keeps the position. Past the start of the last 32 blocks (968
// MiB of 1000 with 1 MiB blocks), the read goes to half the size instead and index stays.
TEST(QuickSeek, JumpsStopsAndTheWayBackToTheMiddle) {
    QuickSchedule builtIn;
    const struct {
        const char* what;
        int index;
        uint64_t position;
        uint64_t sizeMB;
        uint32_t elapsed;
        uint32_t blockMB;
        bool proceed;
        uint64_t to;
        int indexAfter;
    } cases[] = {
        {"quick time up", 0, 0, 1000, 181, 1, false, 0, 0},
        {"first point", 0, 0, 1000, 10, 1, true, 100 * MiB, 1},
        {"points passed over: one step of the index", 0, 0, 1000, 50, 1, true, 300 * MiB, 1},
        {"never backwards", 3, 700 * MiB, 1000, 90, 1, true, 700 * MiB, 4},
        {"last point", 9, 0, 1000, 170, 1, true, 900 * MiB, 10},
        {"every point passed", 10, 0, 1000, 100, 1, false, 0, 10},
        {"no point left in time", 2, 0, 1000, 178, 1, false, 0, 2},
        {"inside the last 32 blocks: the middle", 4, 968 * MiB + 1, 1000, 100, 1, true, 500 * MiB, 4},
        {"the last 32 blocks start after this byte", 4, 968 * MiB, 1000, 90, 1, true, 968 * MiB, 5},
        {"inside the last 32 blocks even with every point passed", 10, 999 * MiB, 1000, 100, 1, true, 500 * MiB, 10},
        {"32 MiB blocks: the last 1024 MiB", 4, 15360 * MiB + 1, 16384, 100, 32, true, 8192 * MiB, 4},
        {"odd size: the middle rounded down", 1, 1000 * MiB, 1001, 30, 1, true, 500 * MiB, 1},
        {"a disk smaller than 32 blocks is all its last blocks", 0, 1, 20, 10, 1, true, 10 * MiB, 0},
    };
    for (const auto& c : cases) {
        int index = c.index;
        QuickSeekStep step = QuickSeek(builtIn, index, c.position, c.sizeMB, c.elapsed, c.blockMB);
        EXPECT_EQ(c.proceed, step.proceed) << c.what;
        if (c.proceed) {
            EXPECT_EQ(c.to, step.position) << c.what;
        }
        EXPECT_EQ(c.indexAfter, index) << c.what;
    }
}

// A point is due once elapsed reaches the time at index; index 10, past all ten points, is due at
// any time.
TEST(QuickSeek, DueWhenThePointsTimeHasComeOrEveryPointIsPassed) {
    QuickSchedule q;
    EXPECT_FALSE(QuickSeekDue(q, 0, 24));
    EXPECT_TRUE(QuickSeekDue(q, 0, 25));
    EXPECT_FALSE(QuickSeekDue(q, 9, 175));
    EXPECT_TRUE(QuickSeekDue(q, 9, 176));
    EXPECT_TRUE(QuickSeekDue(q, 10, 0));
}

// A quick read of a 100 GB disk at an even 100 MB/s with the built-in schedule: the points send it
// forward, it never reads past the quick time, and the way ends before 181 s.
TEST(QuickSeek, AQuickReadFollowsTheSchedule) {
    QuickSchedule q;
    const uint64_t sizeMB = 95367;  // 100 GB
    const uint32_t blockMB = 32;
    int index = 0;
    uint64_t position = 0;
    std::vector<uint64_t> jumps;
    uint32_t elapsed = 0;
    // Each pass reads one 32 MiB block with elapsed = block * 32 / 100 s, which models 100 MB/s.
    // The schedule is looked at every 32 blocks, that is every 1024 MiB or about 10 s. block keeps
    // counting time even after position jumps.
    for (uint64_t block = 0; block < sizeMB / blockMB; ++block) {
        position += blockMB * MiB;
        elapsed = static_cast<uint32_t>(block * blockMB / 100);
        if (block % 32 != 0 || !QuickSeekDue(q, index, elapsed)) continue;
        QuickSeekStep step = QuickSeek(q, index, position, sizeMB, elapsed, blockMB);
        if (!step.proceed) break;
        if (step.position != position) jumps.push_back(step.position / MiB);
        position = step.position;
    }
    EXPECT_GE(elapsed, 176u) << "the read went on until the last point";
    // 191 s allows the 181 s quick time plus one gap between looks.
    EXPECT_LT(elapsed, 191u) << "and stopped within one look at the schedule of the quick time";
    // The looks at blocks 32 and 64 fall at 10 s and 20 s, before 25 s. Block 96 is at 30 s (30.72
    // truncated), and 20 % of 95367 MiB truncates to 19073.
    ASSERT_FALSE(jumps.empty());
    // The first look comes after 30 s, past the first point's 25 s: the read goes to 20 %.
    EXPECT_EQ(20 * sizeMB / 100, jumps.front());
    for (size_t i = 1; i < jumps.size(); ++i) EXPECT_GT(jumps[i], jumps[i - 1]) << "forward only";
}

// Disks under 16384 MiB use 1 MiB blocks and larger ones 32 MiB blocks; rest is what the whole
// blocks leave. For example, 2000000000 bytes is 1907 blocks of 1048576 bytes, which make
// 1999634432 and leave 365568.
TEST(ReadGeometry, BlockSizeByTheDisksSize) {
    const struct {
        uint64_t bytes;
        uint32_t blockMB;
        uint64_t blocks;
        uint64_t rest;
    } cases[] = {
        {16383 * MiB, 1, 16383, 0},
        {16384 * MiB, 32, 512, 0},
        {16384 * MiB - 1, 1, 16383, MiB - 1},
        {2000000000ull, 1, 1907, 365568},
        {500107862016ull, 32, 14904, 12607488},
        {0, 1, 0, 0},
    };
    for (const auto& c : cases) {
        ReadGeometry g = ReadGeometryFor(c.bytes);
        EXPECT_EQ(c.blockMB, g.blockMB) << c.bytes;
        EXPECT_EQ(c.blockMB * MiB, g.blockBytes) << c.bytes;
        EXPECT_EQ(c.blocks, g.blocks) << c.bytes;
        EXPECT_EQ(c.rest, g.rest) << c.bytes;
        EXPECT_EQ(c.bytes, g.blocks * g.blockBytes + g.rest) << c.bytes;
    }
}

// A short read counts as the end only where it stops at the size: starting at size - 512 KiB, the
// 512 KiB read reaches 10 MiB. A failed call there still needs the end-of-file error. A read that
// is short or empty elsewhere, starts past the size, or returns more than asked for is a failure.
TEST(ClassifyRead, AShortReadIsTheEndOfTheDiskOnlyWhereTheDiskEnds) {
    const uint64_t size = 10 * MiB;
    const struct {
        const char* what;
        bool ok;
        uint64_t requested, got, position;
        bool eofError;
        DriveRead r;
    } cases[] = {
        {"whole block", true, MiB, MiB, 0, false, READ_OK},
        {"whole block, call failed", false, MiB, MiB, 0, false, READ_FAILED},
        {"failed, nothing read", false, MiB, 0, 0, false, READ_FAILED},
        {"short, up to the end", true, MiB, MiB / 2, size - MiB / 2, false, READ_AT_END},
        {"short up to the end, end-of-file error", false, MiB, MiB / 2, size - MiB / 2, true, READ_AT_END},
        {"short up to the end, another error", false, MiB, MiB / 2, size - MiB / 2, false, READ_FAILED},
        {"at the end, nothing read", true, MiB, 0, size, false, READ_AT_END},
        {"success with 0 bytes in the middle (a file that shrank, under Wine)", true, MiB, 0, 4 * MiB, false,
         READ_FAILED},
        {"short in the middle", true, MiB, 4096, 4 * MiB, false, READ_FAILED},
        {"short in the middle, end-of-file error", false, MiB, 0, 4 * MiB, true, READ_FAILED},
        {"past the disk's size", true, MiB, 0, size + MiB, false, READ_FAILED},
        {"more than asked for", true, MiB, 2 * MiB, 0, false, READ_FAILED},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.r, ClassifyRead(c.ok, c.requested, c.got, c.position, size, c.eofError)) << c.what;
}

// Speed is sixteen blocks of blockMB MiB over the tick distance in ms, so 16 MiB in 100 ms is 160.
// From 0xFFFFFFCE to 0x32 across the wrap is 50 + 50 = 100 ms. Equal ticks return false and leave
// speed untouched.
TEST(TileFigures, SpeedNeverDividesByZero) {
    float speed = -1.0f;
    EXPECT_FALSE(SpeedOverSixteenBlocks(1, 5000, 5000, &speed)) << "equal ticks: no sample";
    EXPECT_EQ(-1.0f, speed);
    ASSERT_TRUE(SpeedOverSixteenBlocks(1, 5000, 5100, &speed));
    EXPECT_FLOAT_EQ(160.0f, speed);
    ASSERT_TRUE(SpeedOverSixteenBlocks(32, 5100, 5000, &speed)) << "the distance either way";
    EXPECT_FLOAT_EQ(5120.0f, speed);
    ASSERT_TRUE(SpeedOverSixteenBlocks(1, 0xFFFFFFCEu, 0x32u, &speed)) << "across the clock's wrap";
    EXPECT_FLOAT_EQ(160.0f, speed);
    // Speed is MiB over ms, so 64 in 100 ms is 640; with no time passed it gives 0 instead of
    // dividing.
    EXPECT_EQ(0.0f, AverageSpeed(0, 0));
    EXPECT_EQ(0.0f, AverageSpeed(64, 0)) << "the first block: no time has passed";
    EXPECT_FLOAT_EQ(640.0f, AverageSpeed(64, 100));
}

TEST(TileFigures, RemainingAndElapsedTime) {
    // The figures fit size - done - one block, floored at 0, at the average speed, counted as
    // whole minutes plus 1. (1000 - 0 - 1) MB at 100 MB/s is 9.99 s, so 0 + 1 = 1 minute, and 1000
    // - 999 - 1 = 0 still shows 1. A zero speed leaves the time unknown.
    TileTime t = FullRemaining(1000, 0, 1, 0.0f);
    EXPECT_FALSE(t.known) << "no average speed yet";
    EXPECT_EQ(L"(0.0MB/s)[残り:--:--]", RemainingText(0.0f, t));
    t = FullRemaining(1000, 0, 1, 100.0f);  // 999 MB at 100 MB/s: 9.99 s
    EXPECT_TRUE(t.known);
    EXPECT_EQ(0u, t.hours);
    EXPECT_EQ(1u, t.minutes);
    t = FullRemaining(1000, 999, 1, 100.0f);  // nothing left
    EXPECT_EQ(1u, t.minutes);
    t = FullRemaining(1000, 2000, 1, 100.0f);  // a count past the end is nothing left too
    EXPECT_EQ(1u, t.minutes);
    // Here the block taken off is 32 MB, so 499968 MB remain; the 84 minutes split into 1 hour and
    // 24 minutes.
    t = FullRemaining(500000, 0, 32, 100.0f);  // 4999.68 s: 83 minutes + 1
    EXPECT_EQ(1u, t.hours);
    EXPECT_EQ(24u, t.minutes);
    EXPECT_EQ(L"(123.5MB/s)[残り:1:24]", RemainingText(123.46f, t));

    // 181 s is 3 whole minutes, shown as 4; once elapsed reaches the quick time the result is 0,
    // not 1.
    t = QuickRemaining(181, 0);
    EXPECT_EQ(4u, t.minutes);
    t = QuickRemaining(181, 181);
    EXPECT_EQ(0u, t.minutes) << "the time is up";
    t = QuickRemaining(181, 500);
    EXPECT_EQ(0u, t.minutes) << "never a negative time";

    // Minutes are truncated, so 65 min 59.999 s shows 1:05; with the flag set the shown time stops
    // at 3 minutes.
    EXPECT_EQ(L"(80.0MB/s)[経過:1:05]", ElapsedText(80.0f, ElapsedTime(65 * 60000 + 59999, false)));
    EXPECT_EQ(L"(80.0MB/s)[経過:0:03]", ElapsedText(80.0f, ElapsedTime(10 * 60000, true))) << "at most 3 minutes shown";
    EXPECT_EQ(L"(0.0MB/s)[経過:0:00]", ElapsedText(0.0f, ElapsedTime(0, false)));
}

// Both functions truncate: 1906 of 1907 is 99 and 100 of 181 is 55. A total of 0 gives 0, but
// QuickPercent stays at or below 98, even past the quick time or with a quick time of 0.
TEST(TileFigures, Percent) {
    EXPECT_EQ(0, FullPercent(0, 0));
    EXPECT_EQ(0, FullPercent(0, 1907));
    EXPECT_EQ(50, FullPercent(512, 1024));
    EXPECT_EQ(99, FullPercent(1906, 1907));
    EXPECT_EQ(0, QuickPercent(0, 181));
    EXPECT_EQ(55, QuickPercent(100, 181));
    EXPECT_EQ(98, QuickPercent(180, 181)) << "at most 98 until the end";
    EXPECT_EQ(98, QuickPercent(1000, 181));
    EXPECT_EQ(98, QuickPercent(5, 0));
}

}  // namespace
