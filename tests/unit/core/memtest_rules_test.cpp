// The memory tester's numbers: test size, duration and progress, the pattern generator, the status
// byte, the switches and the degree slider's steps.
#include <gtest/gtest.h>

#include "core/memtest_rules.h"

namespace {

// The expected sizes follow (free − 64) × degree / 100, rounded down, with the degree held to
// 0–100. For example, 1000 MB at 60 gives 936 × 0.6 = 561.6, so 561. Without WOW64 the free memory
// is first cut to 1800 MB, so 3000 MB at 60 gives 1736 × 0.6 = 1041. Under WOW64 the result is
// capped at 3072, so 65536 MB even at 10 % (6547) gives 3072.
TEST(MemTestSizing, FromFreeMemoryAndDegree) {
    struct Case {
        const char* what;
        uint64_t freeMB;
        int degree;
        bool wow64;
        uint64_t n;
    };
    const Case cases[] = {
        {"1000 MB free at 60 %", 1000, 60, false, 561},
        {"3000 MB free on 32-bit Windows: cut to 1800 first", 3000, 60, false, 1041},
        {"3000 MB free under WOW64: not cut", 3000, 60, true, 1761},
        {"degree 10", 1000, 10, false, 93},
        {"degree 100", 1000, 100, false, 936},
        {"64 MB free", 64, 60, false, 0},
        {"less than 64 MB free", 10, 60, false, 0},
        {"degree 0", 1000, 0, false, 0},
        {"negative degree", 1000, -5, false, 0},
        {"lowest negative degree", 1000, -2147483647 - 1, true, 0},
        // A degree above 100 counts as 100: never more than the free memory.
        {"degree above 100", 1000, 150, false, 936},
        {"largest degree on 32-bit Windows: the 1800 MB cap holds", 3000, 2147483647, false, 1736},
        // Under WOW64 the test is cut to what the 32-bit program can address.
        {"64 GB free under WOW64", 65536, 100, true, 3072},
        {"64 GB free under WOW64 at 10 %", 65536, 10, true, 3072},
        {"large degree without WOW64", 1800, 1000, false, 1736},
        {"largest degree under WOW64", 2000, 2147483647, true, 1936},
        {"largest numbers", ~0ull >> 20, 2147483647, true, 3072},
    };
    // Each row's size is also checked against the usable rule, so every zero row is unusable and
    // every row above 100 MB is usable.
    for (const Case& c : cases) {
        EXPECT_EQ(c.n, MemTestSizeMB(c.freeMB, c.degree, c.wow64)) << c.what;
        EXPECT_EQ(c.n > 100, MemTestSizeUsable(c.n)) << c.what;
    }
    // The boundary itself: 100 MB is not enough, 101 MB is.
    EXPECT_FALSE(MemTestSizeUsable(100));
    EXPECT_TRUE(MemTestSizeUsable(101));
}

TEST(MemTestTiming, DurationProgressAndEnd) {
    // A mode that is neither the full nor the quick one, such as 7, gets the quick test's 60
    // seconds.
    EXPECT_EQ(180u, MemTestDurationSec(kMemTestFull));
    EXPECT_EQ(60u, MemTestDurationSec(kMemTestQuick));
    EXPECT_EQ(60u, MemTestDurationSec(7));
    struct Case {
        uint64_t elapsed;
        unsigned duration;
        int progress;
        bool continues;
    };
    // Progress is elapsed × 100 / duration, rounded down and held at 99. So 5 of 60 gives 8.33,
    // shown as 8; 59 gives 98; and 60 of 60 shows 99, not 100. The test continues while elapsed is
    // at most the duration, so 60 of 60 still runs and 61 stops. The largest 64-bit elapsed value
    // still gives 99 and stops.
    const Case cases[] = {
        {0, 60, 0, true},     {5, 60, 8, true},     {30, 60, 50, true},   {59, 60, 98, true},
        {60, 60, 99, true},   {61, 60, 99, false},  {180, 180, 99, true}, {181, 180, 99, false},
        {~0ull, 60, 99, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.progress, MemTestProgress(c.elapsed, c.duration)) << c.elapsed << "/" << c.duration;
        EXPECT_EQ(c.continues, MemTestContinues(true, c.elapsed, c.duration)) << c.elapsed << "/" << c.duration;
        // A false first argument stops the test whatever the time.
        EXPECT_FALSE(MemTestContinues(false, c.elapsed, c.duration));
    }
}

// The run-time library's generator from its default state: the first values of rand() on Windows.
TEST(MemTestPattern, SameSequenceAsTheRuntimeLibrary) {
    MsvcRand r;
    const int first[] = {41, 18467, 6334, 26500, 19169, 15724, 11478, 29358, 26962, 24464};
    for (int v : first) EXPECT_EQ(v, r.Next());
    // Two generators compared call by call over 100000 values must agree, so each instance starts
    // from the same state and advancing one does not advance the other.
    MsvcRand a, b;
    for (int i = 0; i < 100000; ++i) ASSERT_EQ(a.Next(), b.Next());
}

TEST(MemTestResult, StatusByte) {
    // The first flag contributes 0x08 and the second 0x10, independently; both together give 0x18.
    EXPECT_EQ(0x18, MemTesterStatusByte(true, true));
    EXPECT_EQ(0x08, MemTesterStatusByte(true, false));
    EXPECT_EQ(0x10, MemTesterStatusByte(false, true));
    EXPECT_EQ(0x00, MemTesterStatusByte(false, false));
}

TEST(MemTesterSwitches, CommandLines) {
    struct Case {
        const char* what;
        std::vector<std::wstring> args;
        int autoStart;
        int degree;
        const wchar_t* name;
        int delay;
    };
    // With no switch the defaults hold: no auto start, degree 60, empty result name, no close
    // delay. A switch is any first character, a lower-case letter, then its value. Upper-case
    // letters are ignored, and "/a" counts only with exactly one character after the letter.
    const Case cases[] = {
        {"none", {}, 0, 60, L"", 0},
        {"the launcher's line", {L"/a2", L"/s1", L"/d10", L"/rQZ_TEST_SHARE"}, 2, 10, L"QZ_TEST_SHARE", 1},
        {"full run, close after 3 s", {L"/a1", L"/s3", L"/rX"}, 1, 60, L"X", 3},
        {"a needs exactly three characters", {L"/a12"}, 0, 60, L"", 0},
        {"a alone", {L"/a"}, 0, 60, L"", 0},
        {"letters are lower case", {L"/A1", L"/D20", L"/S3", L"/RX"}, 0, 60, L"", 0},
        {"the first character is not looked at", {L"-a1", L"xd70"}, 1, 70, L"", 0},
        {"other values of a start nothing but are kept", {L"/a7"}, 7, 60, L"", 0},
        // The degree is a percentage, held to 1-100.
        {"degree 100", {L"/d100"}, 0, 100, L"", 0},
        {"degree above 100", {L"/d150"}, 0, 100, L"", 0},
        {"degree 1", {L"/d1"}, 0, 1, L"", 0},
        {"degree 0", {L"/d0"}, 0, 1, L"", 0},
        {"negative degree", {L"/d-20"}, 0, 1, L"", 0},
        {"degree without digits", {L"/dabc"}, 0, 1, L"", 0},
        {"degree with trailing text", {L"/d45%"}, 0, 45, L"", 0},
        {"huge degree", {L"/d99999999999"}, 0, 100, L"", 0},
        {"twenty digits", {L"/d99999999999999999999"}, 0, 100, L"", 0},
        {"huge negative degree", {L"/d-99999999999999999999"}, 0, 1, L"", 0},
        {"later arguments win", {L"/d20", L"/d30", L"/a1", L"/a2"}, 2, 30, L"", 0},
        {"short arguments are ignored", {L"", L"/", L"d"}, 0, 60, L"", 0},
        {"empty name", {L"/r"}, 0, 60, L"", 0},
        {"name with blanks", {L"/rQZ TEST"}, 0, 60, L"QZ TEST", 0},
        {"unknown letters", {L"/x1", L"/q"}, 0, 60, L"", 0},
    };
    for (const Case& c : cases) {
        // A fresh MemTesterSwitches per case, so each row starts from the defaults.
        MemTesterSwitches s;
        ApplyMemTesterSwitches(c.args, s);
        EXPECT_EQ(c.autoStart, s.autoStart) << c.what;
        EXPECT_EQ(c.degree, s.degree) << c.what;
        EXPECT_EQ(c.name, s.resultName) << c.what;
        EXPECT_EQ(c.delay, s.closeDelaySec) << c.what;
    }
    // WtoiNumber skips leading blanks, stops at the first non-digit and saturates at the int
    // limits. The twenty-digit degree rows rely on this to land on 100 or 1. An empty string gives
    // 0.
    EXPECT_EQ(-12, WtoiNumber(L"  -12x"));
    EXPECT_EQ(-2147483647 - 1, WtoiNumber(L"-99999999999"));
    EXPECT_EQ(0, WtoiNumber(L""));
}

TEST(DegreeSlider, Steps) {
    // Paging steps from the current degree, not from the thumb: degree 60 paging left gives 60 −
    // 18 = 42, and degree 150 paging left gives 132 though the thumb sits at 82. A page right
    // stops at the maximum and a page left at the minimum. Thumb drag and drop take the position,
    // while line, home, end and end-of-scroll leave the degree as it was.
    const int page = 18;  // a trackbar's default page: a fifth of the range 10 to 100
    struct Case {
        const char* what;
        int code;
        int degree;
        int position;
        int expected;
    };
    const Case cases[] = {
        {"page left stops at the minimum", kScrollPageLeft, 12, 10, 10},
        {"page right stops at the maximum", kScrollPageRight, 95, 100, 100},
        {"page left", kScrollPageLeft, 60, 42, 42},
        {"page right", kScrollPageRight, 60, 78, 78},
        {"thumb drag", kScrollThumbTrack, 60, 73, 73},
        {"thumb drop", kScrollThumbPosition, 60, 73, 73},
        {"line steps keep the degree", kScrollLineLeft, 60, 59, 60},
        {"line steps keep the degree", kScrollLineRight, 60, 61, 60},
        {"home keeps the degree", kScrollLeft, 60, 10, 60},
        {"end keeps the degree", kScrollRight, 60, 100, 60},
        {"end of scroll keeps the degree", kScrollEnd, 60, 60, 60},
        // A degree of 150 from the command line: the steps start from it, not from the thumb.
        {"150 and a page right", kScrollPageRight, 150, 100, 100},
        {"150 and a page left", kScrollPageLeft, 150, 82, 132},
        {"150 and a line step", kScrollLineLeft, 150, 99, 150},
        {"below the range and a page left", kScrollPageLeft, 5, 10, 10},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, DegreeAfterScroll(c.code, c.degree, c.position, page, 10, 100)) << c.what;
    // With the minimum at the lowest int, a page left from it stays there rather than wrapping
    // around.
    EXPECT_EQ(-2147483647 - 1 + 0, DegreeAfterScroll(kScrollPageLeft, -2147483647 - 1, 0, 18, -2147483647 - 1, 100));
}

}  // namespace
