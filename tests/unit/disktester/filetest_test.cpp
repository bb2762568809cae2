// The file write/read test of a drive on folders that stand in for its volumes: the file written,
// read back from the disk and compared, file and folder removed again; every call that can go
// wrong and the code it gives; folders that earlier runs left; a volume whose folder cannot be
// made; volumes on several drives (mappings Wine cannot give), the size measured at each run, and
// a run that is stopped.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "filetest.h"
#include "filetest_volumes.h"

namespace {

using disktest::FolderVolumes;

const uint64_t MiB = 1ull << 20;

// A clock that moves on by a second at every reading.
class SecondClock : public TestClock {
public:
    uint32_t Now() override { return now_ += 1000; }
    void Sleep(uint32_t) override {}

private:
    uint32_t now_ = 5000;
};

FileTestPlan PlanOf(const std::vector<std::pair<std::wstring, int>>& entries) {
    FileTestPlan plan;
    for (size_t i = 0; i < entries.size(); ++i) {
        plan[i].volume = entries[i].first;
        plan[i].driveNumber = entries[i].second;
    }
    return plan;
}

// The bytes of a whole test file of `pieces` pieces from a seed.
std::string ExpectedFile(uint32_t seed, uint64_t pieces) {
    std::string bytes(static_cast<size_t>(pieces * kFileTestPieceBytes), '\0');
    for (uint64_t i = 0; i < pieces; ++i)
        FillFileTestPiece(seed, i, reinterpret_cast<uint8_t*>(&bytes[static_cast<size_t>(i * kFileTestPieceBytes)]),
                          kFileTestPieceBytes);
    return bytes;
}

class FileTest : public ::testing::Test {
protected:
    FileTestOutcome Run(int drive, const FileTestPlan& plan, const std::wstring& cap) {
        return RunDriveFileTest(drive, plan, cap, volumes, clock, hooks);
    }

    FolderVolumes volumes;
    SecondClock clock;
    FileTestHooks hooks;
    std::vector<std::pair<int, std::wstring>> progress;
    std::vector<std::wstring> notices;

    void SetUp() override {
        hooks.progress = [this](int percent, const std::wstring& text) { progress.emplace_back(percent, text); };
    }
};

// 1 MB on a volume with 10 MB free: 15 pieces of 64 KiB (16 exactly fit, and k pieces' worth
// write k - 1), written, flushed, read back, and the folder gone again.
TEST_F(FileTest, WritesReadsBackComparesAndRemovesItsFile) {
    volumes.Add(L"V:", 10 * MiB);
    const FileTestOutcome outcome = Run(1, PlanOf({{L"V:", 1}}), L"1");
    EXPECT_EQ(FILE_TEST_PASSED, outcome.code);
    EXPECT_FALSE(outcome.stopped);

    // The folder's number from the seed (1234567 mod 1000), the file inside it under the same name.
    const std::string folder = "V:\\hvrntmp0567.tmp", file = folder + "\\hvrntmp0567.tmp";
    EXPECT_EQ((std::vector<std::string>{folder}), volumes.CallsOf("create folder"));
    EXPECT_EQ((std::vector<std::string>{file}), volumes.CallsOf("create file"));
    EXPECT_EQ((std::vector<std::string>{file}), volumes.CallsOf("open")) << "read back through a handle of its own";
    EXPECT_EQ(15, volumes.Made("write"));
    EXPECT_EQ(1, volumes.Made("flush")) << "on the disk before it is read back";
    EXPECT_EQ(15, volumes.Made("read"));
    EXPECT_EQ((std::vector<std::string>{file}), volumes.CallsOf("delete"));
    EXPECT_EQ((std::vector<std::string>{folder}), volumes.CallsOf("remove folder"));

    // What the disk held before the delete: every piece, each its own bytes.
    const std::wstring wfile = L"V:\\hvrntmp0567.tmp\\hvrntmp0567.tmp";
    EXPECT_EQ(15 * kFileTestPieceBytes, volumes.written[wfile]);
    EXPECT_TRUE(volumes.onDisk[wfile] == ExpectedFile(volumes.seed, 15)) << "the file's bytes on the disk";
    EXPECT_TRUE(volumes.Entries(L"V:").empty()) << "file and folder removed";

    // The tile's progress over writing and reading: rising to 100, each with the volume's text.
    ASSERT_FALSE(progress.empty());
    for (size_t i = 1; i < progress.size(); ++i) EXPECT_LT(progress[i - 1].first, progress[i].first);
    EXPECT_EQ(100, progress.back().first);
    for (const auto& p : progress) EXPECT_EQ(0u, p.second.find(L"書込みテスト V: [残り:")) << p.first;
}

// Whatever call fails, the code says what failed and the folder goes again; only a file or folder
// that cannot be deleted stays behind.
TEST(FileTestFaults, EachFailureGivesItsCodeAndCleansUp) {
    const struct {
        const char* what;
        FolderVolumes::Fault fault;
        BYTE code;
        int reads;       // reads made (-1: not counted)
        bool leftBehind;
    } cases[] = {
        {"the file cannot be created", {"create file", 1, ERROR_ACCESS_DENIED}, FILE_TEST_WRITE_FAILED, 0, false},
        {"the volume is full at piece 3", {"write", 3, ERROR_DISK_FULL}, FILE_TEST_WRITE_FAILED, 0, false},
        {"a write moves fewer bytes", {"write", 2, 0, 512}, FILE_TEST_WRITE_SHORT, 0, false},
        {"the flush fails", {"flush", 1, ERROR_IO_DEVICE}, FILE_TEST_WRITE_FAILED, 0, false},
        {"a volume that cannot flush at all", {"flush", 1, ERROR_INVALID_FUNCTION}, FILE_TEST_PASSED, 15, false},
        {"the file cannot be opened again", {"open", 1, ERROR_SHARING_VIOLATION}, FILE_TEST_READ_FAILED, 0, false},
        {"a read fails", {"read", 4, ERROR_CRC}, FILE_TEST_READ_FAILED, 4, false},
        {"a read moves fewer bytes", {"read", 1, 0, 4096}, FILE_TEST_READ_SHORT, 1, false},
        {"a piece comes back changed", {"read", 7, 0, 0, true}, FILE_TEST_READ_FAILED, 7, false},
        {"the last piece comes back changed", {"read", 15, 0, 0, true}, FILE_TEST_READ_FAILED, 15, false},
        {"the file cannot be deleted", {"delete", 1, ERROR_ACCESS_DENIED}, FILE_TEST_DELETE_FAILED, 15, true},
        {"the folder cannot be removed", {"remove folder", 1, ERROR_DIR_NOT_EMPTY}, FILE_TEST_DELETE_FAILED, 15, true},
    };
    for (const auto& c : cases) {
        FolderVolumes volumes;
        volumes.Add(L"V:", 10 * MiB);
        volumes.fault = c.fault;
        SecondClock clock;
        const FileTestOutcome outcome =
            RunDriveFileTest(1, PlanOf({{L"V:", 1}}), L"1", volumes, clock, FileTestHooks());
        EXPECT_EQ(c.code, outcome.code) << c.what;
        EXPECT_FALSE(outcome.stopped) << c.what;
        EXPECT_EQ(c.reads, volumes.Made("read")) << c.what;
        EXPECT_EQ(c.leftBehind, !volumes.Entries(L"V:").empty()) << c.what;
    }
}

// Folders that earlier runs left (a crash, a power cut) are neither used nor touched: the test
// takes the next free name, even when every name its seed can start at is taken.
TEST_F(FileTest, FoldersLeftByEarlierRunsAreSkippedNotTakenForAnUnformattedVolume) {
    volumes.Add(L"V:", 10 * MiB);
    const std::wstring root = volumes.Folder(L"V:");
    ASSERT_TRUE(::CreateDirectoryW((root + L"\\hvrntmp0567.tmp").c_str(), nullptr));
    ASSERT_TRUE(::CreateDirectoryW((root + L"\\hvrntmp0568.tmp").c_str(), nullptr));
    volumes.root.WriteBytes(L"V\\hvrntmp0568.tmp\\hvrntmp0568.tmp", "earlier");
    hooks.notice = [this](const std::wstring&, const std::wstring& text) { notices.push_back(text); };

    EXPECT_EQ(FILE_TEST_PASSED, Run(1, PlanOf({{L"V:", 1}}), L"1").code);
    EXPECT_EQ((std::vector<std::string>{"V:\\hvrntmp0567.tmp", "V:\\hvrntmp0568.tmp", "V:\\hvrntmp0569.tmp"}),
              volumes.CallsOf("create folder"));
    EXPECT_EQ((std::vector<std::string>{"V:\\hvrntmp0569.tmp"}), volumes.CallsOf("remove folder"));
    EXPECT_EQ((std::vector<std::wstring>{L"hvrntmp0567.tmp", L"hvrntmp0568.tmp"}), volumes.Entries(L"V:"));
    EXPECT_EQ("earlier", volumes.root.Read(L"V\\hvrntmp0568.tmp\\hvrntmp0568.tmp")) << "an earlier run's file kept";
    EXPECT_TRUE(notices.empty());

    // Every name of the first thousand taken, and the seed starts at the first of them.
    for (uint32_t n = 0; n < 1000; ++n)
        ::CreateDirectoryW((root + L"\\" + FileTestName(n)).c_str(), nullptr);
    volumes.seed = 5000;
    volumes.Reset();
    EXPECT_EQ(FILE_TEST_PASSED, Run(1, PlanOf({{L"V:", 1}}), L"1").code);
    EXPECT_EQ((std::vector<std::string>{"V:\\hvrntmp1000.tmp"}), volumes.CallsOf("remove folder"));
    EXPECT_EQ(1000u, volumes.Entries(L"V:").size());
    EXPECT_TRUE(notices.empty());
}

// A folder that cannot be made: on a volume without file system the notice (when asked for) and
// code 6; on a volume too full for a folder, a write failure.
TEST_F(FileTest, AFolderThatCannotBeMade) {
    const struct {
        DWORD error;
        bool notice;
        BYTE code;
    } cases[] = {
        {ERROR_ACCESS_DENIED, true, FILE_TEST_NO_FOLDER},
        {ERROR_PATH_NOT_FOUND, true, FILE_TEST_NO_FOLDER},
        {ERROR_UNRECOGNIZED_VOLUME, false, FILE_TEST_NO_FOLDER},
        {ERROR_DISK_FULL, true, FILE_TEST_WRITE_FAILED},
        {ERROR_HANDLE_DISK_FULL, true, FILE_TEST_WRITE_FAILED},
    };
    for (const auto& c : cases) {
        FolderVolumes v;
        v.Add(L"V:", 10 * MiB);
        v.fault = {"create folder", 0, c.error};
        std::vector<std::pair<std::wstring, std::wstring>> seen;
        FileTestHooks h;
        if (c.notice)
            h.notice = [&](const std::wstring& title, const std::wstring& text) { seen.emplace_back(title, text); };
        EXPECT_EQ(c.code, RunDriveFileTest(1, PlanOf({{L"V:", 1}}), L"1", v, clock, h).code) << c.error;
        EXPECT_EQ(1, v.Made("create folder")) << "one try: the volume is not written to" << c.error;
        EXPECT_EQ(0, v.Made("write")) << c.error;
        EXPECT_TRUE(v.CallsOf("remove folder").empty()) << "no folder of its own to remove";
        if (c.notice && c.code == FILE_TEST_NO_FOLDER) {
            ASSERT_EQ(1u, seen.size());
            EXPECT_EQ(L"ファイルアクセスエラー", seen[0].first);
            EXPECT_EQ(L"ドライブV:はフォーマットされていない可能性があります。", seen[0].second);
        } else {
            EXPECT_TRUE(seen.empty()) << c.error;
        }
    }
}

// Volumes on several drives, several volumes on one drive: each drive tests its own in plan
// order, and the first volume that fails ends the drive's test.
TEST_F(FileTest, EachDriveTestsItsOwnVolumesInPlanOrder) {
    volumes.Add(L"V:", 10 * MiB);
    volumes.Add(L"W:", 10 * MiB);
    volumes.Add(L"X:", 10 * MiB);
    const FileTestPlan plan = PlanOf({{L"V:", 2}, {L"", -1}, {L"W:", 1}, {L"X:", 2}});

    EXPECT_EQ(FILE_TEST_PASSED, Run(2, plan, L"1").code);
    EXPECT_EQ((std::vector<std::string>{"V:\\hvrntmp0567.tmp", "X:\\hvrntmp0567.tmp"}), volumes.CallsOf("create folder"));
    EXPECT_EQ(30, volumes.Made("write"));
    // One progress over both volumes: it reaches 100 only on the last one.
    ASSERT_FALSE(progress.empty());
    EXPECT_EQ(100, progress.back().first);
    EXPECT_EQ(0u, progress.back().second.find(L"書込みテスト X:"));
    for (const auto& p : progress)
        EXPECT_TRUE(p.second.find(L"V:") == std::wstring::npos || p.first <= 50) << p.first << "% on V:";

    volumes.Reset();
    EXPECT_EQ(FILE_TEST_PASSED, Run(1, plan, L"1").code);
    EXPECT_EQ((std::vector<std::string>{"W:\\hvrntmp0567.tmp"}), volumes.CallsOf("create folder"));

    volumes.Reset();
    EXPECT_EQ(FILE_TEST_PASSED, Run(3, plan, L"1").code) << "a drive without planned volumes passes";
    EXPECT_TRUE(volumes.calls.empty()) << "and touches nothing";

    volumes.Reset();
    volumes.fault = {"create file", 1, ERROR_ACCESS_DENIED};
    EXPECT_EQ(FILE_TEST_WRITE_FAILED, Run(2, plan, L"1").code);
    EXPECT_EQ((std::vector<std::string>{"V:\\hvrntmp0567.tmp"}), volumes.CallsOf("create folder"))
        << "X: is not tested after V: failed";
    for (const wchar_t* v : {L"V:", L"W:", L"X:"}) EXPECT_TRUE(volumes.Entries(v).empty());
}

// The size comes from the cap and the free space of the moment the drive's test begins.
TEST_F(FileTest, TheSizeIsMeasuredAtEachRun) {
    volumes.Add(L"V:", 10 * MiB);
    const FileTestPlan plan = PlanOf({{L"V:", 0}});
    const std::wstring file = L"V:\\hvrntmp0567.tmp\\hvrntmp0567.tmp";
    const struct {
        std::wstring cap;
        uint64_t free;
        uint64_t pieces;
    } cases[] = {
        {L"50%", 10 * MiB, 79},   // 5 MiB: 80 pieces' worth, written as 79
        {L"50%", 1 * MiB, 7},     // the same cap after the volume filled up
        {L"500", 1 * MiB, 12},    // at most 80 % of the free space: 838,856 bytes
        {L"1%", 100000, 1},       // less than a piece is one piece all the same
        {L"50%", 0, 1},           // a full volume is written to (and so fails there)
    };
    for (const auto& c : cases) {
        volumes.SetFree(L"V:", c.free);
        volumes.written.clear();
        EXPECT_EQ(FILE_TEST_PASSED, Run(0, plan, c.cap).code);
        EXPECT_EQ(c.pieces * kFileTestPieceBytes, volumes.written[file]) << c.free;
    }
    // No test asked: the volume is not touched.
    for (const wchar_t* cap : {L"0", L"-10", L"0%", L"none"}) {
        volumes.Reset();
        EXPECT_EQ(FILE_TEST_PASSED, Run(0, plan, cap).code);
        EXPECT_TRUE(volumes.CallsOf("create folder").empty());
    }
}

// The window closes during the test: it ends at the next piece, says so, and cleans up.
TEST_F(FileTest, AStoppedRunEndsAtTheNextPieceAndCleansUp) {
    volumes.Add(L"V:", 10 * MiB);
    volumes.Add(L"W:", 10 * MiB);
    hooks.stopped = [this] { return volumes.Made("write") >= 5; };
    const FileTestOutcome outcome = Run(1, PlanOf({{L"V:", 1}, {L"W:", 1}}), L"1");
    EXPECT_TRUE(outcome.stopped);
    EXPECT_EQ(FILE_TEST_PASSED, outcome.code) << "a stop is no file failure";
    EXPECT_EQ(5, volumes.Made("write"));
    EXPECT_EQ(0, volumes.Made("read"));
    EXPECT_EQ((std::vector<std::string>{"V:\\hvrntmp0567.tmp"}), volumes.CallsOf("create folder"));
    EXPECT_TRUE(volumes.Entries(L"V:").empty());
}

}  // namespace
