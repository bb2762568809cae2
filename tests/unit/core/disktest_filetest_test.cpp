// The file write/read test apart from the volumes: the plan of volumes over the drive table, the
// size of a volume's file, its names, the bytes of its pieces and the tile's progress text.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/disktest_filetest.h"

namespace {

const uint64_t MiB = 1ull << 20;

std::string Narrow(const std::wstring& w) {
    std::string out;
    for (wchar_t c : w) out += c < 128 ? static_cast<char>(c) : '?';
    return out;
}

// The used entries of a plan as "position=volume@drive".
std::vector<std::string> Used(const FileTestPlan& plan) {
    std::vector<std::string> out;
    for (size_t i = 0; i < plan.size(); ++i) {
        if (plan[i].Free()) {
            EXPECT_EQ(-1, plan[i].driveNumber) << "a free entry names no drive";
            continue;
        }
        out.push_back(std::to_string(i) + "=" + Narrow(plan[i].volume) + "@" + std::to_string(plan[i].driveNumber));
    }
    return out;
}

const std::wstring kHdd0 = L" C:";
const std::wstring kHdd1 = L" D:E:";
// A USB device without product id: its tile text is a line short, its volume list is its own.
const std::wstring kUsbShort = L" F:";
const std::wstring kUsbFull = L" G:";

TEST(FileTestPlan, VolumesOfTheDrives) {
    const std::vector<FileTestDrive> table = {{0, kHdd0}, {1, kHdd1}, {3, kUsbShort}, {4, kUsbFull}};
    const struct {
        const char* what;
        std::wstring letters;
        std::vector<FileTestDrive> drives;
        std::vector<std::string> used;
    } cases[] = {
        {"C on drive 0, D on drive 1", L"CD", table, {"0=C:@0", "1=D:@1"}},
        {"the default plans nothing", L"", table, {}},
        {"a letter on no listed drive", L"CXD", table, {"0=C:@0", "2=D:@1"}},
        {"a USB device without product id", L"F", table, {"0=F:@3"}},
        {"a USB device with its product", L"G", table, {"0=G:@4"}},
        {"lower case letters", L"ce", table, {"0=C:@0", "1=E:@1"}},
        // Only letters count: "C:" must not plan a volume for its colon, which every list holds.
        {"signs and blanks plan nothing", L"C: ,(D)", table, {"0=C:@0", "5=D:@1"}},
        {"the same letter twice", L"DD", table, {"0=D:@1", "1=D:@1"}},
        {"a letter that two drives name: the last one", L"C", {{0, kHdd0}, {2, L" C:"}}, {"0=C:@2"}},
        {"no drives", L"CD", {}, {}},
        {"a drive without volumes", L"C", {{7, L" "}}, {}},
        {"a list that is not a volume list names only its letters with a colon", L"QR", {{6, L"Q R:"}}, {"1=R:@6"}},
    };
    for (const auto& c : cases) EXPECT_EQ(c.used, Used(PlanFileTestVolumes(c.letters, c.drives))) << c.what;
}

TEST(FileTestPlan, OnlyTheFirst32LettersArePlanned) {
    // C 33 times: positions 0 to 31 plan C:, the 33rd is not looked at.
    const FileTestPlan plan = PlanFileTestVolumes(std::wstring(33, L'C'), {{0, kHdd0}});
    for (const FileTestEntry& e : plan) EXPECT_EQ(L"C:", e.volume);
    EXPECT_EQ(32u, plan.size());
}

TEST(FileTestSize, BytesFromTheCapAndTheFreeSpace) {
    const struct {
        const char* what;
        std::wstring cap;
        uint64_t free;
        uint64_t bytes;
    } cases[] = {
        {"500 MB on 400 MB free: 80 %", L"500", 400 * MiB, 320 * MiB},
        {"100 MB on 400 MB free", L"100", 400 * MiB, 100 * MiB},
        {"half of the free space", L"50%", 400 * MiB, 200 * MiB},
        {"95 % is 90 %", L"95%", 1000, 900},
        {"integer division of the free space", L"10%", 1099, 100},
        {"80 % by whole tenths", L"1000", 1099, 872},
        {"the default 0", L"0", 400 * MiB, 0},
        {"0 %", L"0%", 400 * MiB, 0},
        {"no number", L"abc", 400 * MiB, 0},
        {"empty", L"", 400 * MiB, 0},
        // 2048 MiB is 2^31 bytes: in 32 bits it would wrap to 0.
        {"2048 MB", L"2048", 100000 * MiB, 2048 * MiB},
        {"4096 MB", L"4096", 100000 * MiB, 4096 * MiB},
        {"the largest cap", L"99999999999", ~0ull, 2147483647ull * MiB},
        {"the largest cap in percent", L"99999999999%", 1000, 900},
        {"a negative cap is refused", L"-5", 400 * MiB, 0},
        {"a negative percent is refused", L"-5%", 400 * MiB, 0},
        {"the smallest number", L"-2147483648%", 400 * MiB, 0},
        {"nothing free", L"50%", 0, 0},
        {"blanks before the number", L"  25%", 400, 100},
    };
    for (const auto& c : cases) EXPECT_EQ(c.bytes, FileTestBytes(c.cap, c.free)) << c.what;
}

TEST(FileTestSize, PiecesOfThePlannedBytes) {
    EXPECT_EQ(2 * kFileTestPieceBytes, FileTestBytes(L"2%", 6553600));
    EXPECT_EQ(2 * kFileTestPieceBytes + 1, FileTestBytes(L"3%", 4369100));
    const struct {
        const char* what;
        std::wstring cap;
        uint64_t free;
        uint64_t pieces;
    } cases[] = {
        // 128 KiB of the cap: one piece, as the original loop wrote it.
        {"exactly 128 KiB", L"2%", 6553600, 1},
        {"k pieces exactly give k - 1", L"1", 100 * MiB, 15},
        {"a byte more than 128 KiB gives 2", L"3%", 4369100, 2},
        // A volume that has no room for a piece is still written to, so that it fails.
        {"a full volume", L"50%", 0, 1},
        {"less than one piece", L"90%", 1000, 1},
        {"no test asked", L"0", 100 * MiB, 0},
        {"a refused cap", L"-1", 100 * MiB, 0},
        {"2048 MB", L"2048", 100000 * MiB, 2048 * 16 - 1},
    };
    for (const auto& c : cases) EXPECT_EQ(c.pieces, FileTestPieces(c.cap, c.free)) << c.what;
    EXPECT_TRUE(FileTestCapAsksForTest(L"1"));
    EXPECT_FALSE(FileTestCapAsksForTest(L"0"));
    EXPECT_FALSE(FileTestCapAsksForTest(L"-3%"));
}

TEST(FileTestNames, FolderAndFile) {
    EXPECT_EQ(L"hvrntmp0042.tmp", FileTestName(42));
    EXPECT_EQ(L"hvrntmp9999.tmp", FileTestName(9999));
    EXPECT_EQ(L"hvrntmp0000.tmp", FileTestName(10000));
    EXPECT_EQ(456u, FileTestFirstNumber(123456));
    EXPECT_EQ(999u, FileTestFirstNumber(999));
    EXPECT_EQ(43u, FileTestNextNumber(42));
    EXPECT_EQ(1000u, FileTestNextNumber(999)) << "names after the first thousand are free for the taking";
    EXPECT_EQ(0u, FileTestNextNumber(9999));
    EXPECT_EQ(L"C:\\hvrntmp0123.tmp", FileTestFolder(L"C:", FileTestName(123)));
    EXPECT_EQ(L"C:\\hvrntmp0123.tmp\\hvrntmp0123.tmp", FileTestFile(L"C:", FileTestName(123)));
}

TEST(FileTestBytes, EachPieceDiffersAndRepeatsFromItsSeed) {
    std::vector<uint8_t> a(kFileTestPieceBytes), b(kFileTestPieceBytes), c(kFileTestPieceBytes),
        d(kFileTestPieceBytes);
    FillFileTestPiece(7, 0, a.data(), a.size());
    FillFileTestPiece(7, 0, b.data(), b.size());
    FillFileTestPiece(7, 1, c.data(), c.size());
    FillFileTestPiece(8, 0, d.data(), d.size());
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c) << "another piece of the file";
    EXPECT_NE(a, d) << "another run";
    // Not a constant fill: every byte value turns up.
    std::vector<int> seen(256);
    for (uint8_t v : a) seen[v] = 1;
    int values = 0;
    for (int s : seen) values += s;
    EXPECT_EQ(256, values);
    // An odd length fills every byte and no more.
    std::vector<uint8_t> odd(13, 0xEE);
    FillFileTestPiece(7, 0, odd.data(), 11);
    EXPECT_EQ(std::vector<uint8_t>(a.begin(), a.begin() + 11), std::vector<uint8_t>(odd.begin(), odd.begin() + 11));
    EXPECT_EQ(0xEE, odd[11]);
}

TEST(FileTestProgress, PercentAndRemainingTime) {
    EXPECT_EQ(0, FileTestPercent(0, 0));
    EXPECT_EQ(0, FileTestPercent(1, 200));
    EXPECT_EQ(50, FileTestPercent(100, 200));
    EXPECT_EQ(100, FileTestPercent(200, 200));
    EXPECT_EQ(33, FileTestPercent(1ull << 40, 3ull << 40)) << "large counts do not overflow";

    const struct {
        int percent;
        uint32_t seconds;
        std::wstring text;
    } cases[] = {
        {50, 60, L"書込みテスト D: [残り:0:02]"},  // 60 s left: 1 + 1 minutes
        {1, 3600, L"書込みテスト D: [残り:99:01]"},
        {100, 10, L"書込みテスト D: [残り:0:01]"},
        {0, 10, L"書込みテスト D: [残り:0:17]"},  // percent 0 counts as 1: 990 s left
        {10, 0, L"書込みテスト D: [残り:0:01]"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.text, FileTestProgressText(L"D:", c.percent, c.seconds)) << c.percent;
}

TEST(FileTestNotice, TitleAndText) {
    EXPECT_EQ(std::wstring(L"ファイルアクセスエラー"), kFileTestNoticeTitle);
    EXPECT_EQ(L"ドライブE:はフォーマットされていない可能性があります。", FileTestNoticeText(L"E:"));
}

}  // namespace
