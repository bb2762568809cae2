// The test engine on images linked as drives, through the stand-in library: what each drive's end
// leaves in its tile and in the result block, what it shows, the run's end in both modes, a read
// that fails, an image that shrinks under the read, a drive nobody may read, a file test that
// fails, a run that is stopped, and the tile's figures with a clock of the test's own.
#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "disktester_test_util.h"
#include "drivetest.h"
#include "drivetile.h"
#include "filetest_volumes.h"
#include "testkit/linked_drive.h"

namespace {

using disktest::ScopedEnvironment;
using testkit::LinkedDrive;

const ULONGLONG MiB = 1ull << 20;
const DWORD kRunMs = 60000;

// What the engine showed, call by call.
struct ViewCall {
    enum Kind { Selected, Result, Progress } kind;
    int tile;
    int value;  // selection, badge value or percent
    int mode;
    BadgeText text;
    std::wstring progress;
    bool withText;
};

class RecordingView : public DriveTestView {
public:
    RecordingView() : finished_(::CreateEventW(nullptr, TRUE, FALSE, nullptr)) {}
    void TileSelected(int tile, BYTE v) override { Add({ViewCall::Selected, tile, v, 0, BADGE_BY_VALUE, L"", false}); }
    void TileResult(int tile, BYTE value, BadgeText text, int mode) override {
        Add({ViewCall::Result, tile, value, mode, text, L"", false});
    }
    void TileProgress(int tile, int percent, const std::wstring& text, bool withText) override {
        Add({ViewCall::Progress, tile, percent, 0, BADGE_BY_VALUE, text, withText});
    }
    void RunFinished() override {
        ++finishes;
        ::SetEvent(finished_.Get());
    }
    bool WaitFinished() { return ::WaitForSingleObject(finished_.Get(), kRunMs) == WAIT_OBJECT_0; }
    void Reset() {
        std::lock_guard<std::mutex> lock(lock_);
        calls_.clear();
        finishes = 0;
        ::ResetEvent(finished_.Get());
    }
    std::vector<ViewCall> Calls(int tile) {
        std::lock_guard<std::mutex> lock(lock_);
        std::vector<ViewCall> out;
        for (const ViewCall& c : calls_)
            if (c.tile == tile) out.push_back(c);
        return out;
    }
    std::vector<ViewCall> All() {
        std::lock_guard<std::mutex> lock(lock_);
        return calls_;
    }
    // The last progress shown on a tile.
    ViewCall LastProgress(int tile) {
        ViewCall last{ViewCall::Progress, tile, -1, 0, BADGE_BY_VALUE, L"", false};
        for (const ViewCall& c : Calls(tile))
            if (c.kind == ViewCall::Progress) last = c;
        return last;
    }
    // The badges of a tile in mode.
    std::vector<ViewCall> Badges(int tile, int mode) {
        std::vector<ViewCall> out;
        for (const ViewCall& c : Calls(tile))
            if (c.kind == ViewCall::Result && c.mode == mode) out.push_back(c);
        return out;
    }
    std::atomic<int> finishes{0};

private:
    void Add(const ViewCall& call) {
        std::lock_guard<std::mutex> lock(lock_);
        calls_.push_back(call);
    }
    std::mutex lock_;
    std::vector<ViewCall> calls_;
    fw::Handle finished_;
};

// A clock moved by hand: every reading moves it on by `step` ms, and a hook sees each reading
// (the count from 1).
class StepClock : public TestClock {
public:
    explicit StepClock(uint32_t step, uint32_t start = 1000) : now_(start), step_(step) {}
    uint32_t Now() override {
        const uint32_t value = now_.fetch_add(step_);
        const int n = ++readings_;
        if (hook) hook(n);
        return value;
    }
    void Sleep(uint32_t) override {}
    std::function<void(int reading)> hook;

private:
    std::atomic<uint32_t> now_;
    uint32_t step_;
    std::atomic<int> readings_{0};
};

class Engine : public disktest::StandinTest {
protected:
    CDriveStatic* Tile(BYTE drive, BYTE selected = 1) {
        tiles.emplace_back(new CDriveStatic);
        CDriveStatic* t = tiles.back().get();
        t->driveNumber = drive;
        t->driveKind = 1;
        t->selected = selected;
        return t;
    }
    std::vector<CDriveStatic*> List() {
        std::vector<CDriveStatic*> list;
        for (auto& t : tiles) list.push_back(t.get());
        return list;
    }
    // Runs the tiles to the run's end.
    void RunAll(DiskTestRun& run, bool quick, bool parallel, uint32_t quickSeconds = 0) {
        ASSERT_GE(run.Start(List(), quick, parallel, quickSeconds), 0);
        ASSERT_TRUE(view.WaitFinished()) << "the run's end";
        run.Join();
    }
    uint8_t DriveByte(int drive) { return state.resultBlock.Drive(drive); }

    DISKTEST_RUN_STATE state;
    RecordingView view;
    std::vector<std::unique_ptr<CDriveStatic>> tiles;
    // Every drive's S.M.A.R.T. state after its test, and whether it was read, as the rescan would
    // set them.
    BYTE smartAfter = 0;
    BYTE smartReadAfter = 1;
    std::function<void(CDriveStatic&)> rescan = [this](CDriveStatic& t) {
        t.smartState = smartAfter;
        t.smartRead = smartReadAfter;
    };
};

TEST_F(Engine, TwoDrivesInParallelOneReadOneThatCannotBeRead) {
    LinkedDrive one(1, 64 * MiB + 12345);
    LinkedDrive two(2, 64 * MiB);
    ASSERT_TRUE(one.ok() && two.ok());
    ScopedEnvironment unreadable(L"DISKPROBE_UNREADABLE", L"2");
    Tile(1);
    Tile(2);
    StepClock clock(10);
    DiskTestRun run(state, view, clock);
    run.m_rescan = rescan;
    RunAll(run, false, true);

    EXPECT_EQ(1, view.finishes.load()) << "the run ends once";
    EXPECT_EQ(0x02, state.resultBlock.Status()) << "two drives started, one failed (the window adds bit 3)";
    EXPECT_EQ(0xC7, DriveByte(1));
    EXPECT_EQ(0x83, DriveByte(2));
    EXPECT_EQ(2, state.startedTests.load());
    EXPECT_EQ(0, state.runningTests.load());
    EXPECT_EQ(1, state.idle.load());

    EXPECT_EQ(TEST_PASSED, tiles[0]->testState);
    EXPECT_EQ(0, tiles[0]->failed);
    EXPECT_EQ(TEST_FAILED, tiles[1]->testState);
    EXPECT_EQ(1, tiles[1]->failed);

    // Each tile: the blank badge first, the result badge, the S.M.A.R.T. badge, selected at the end.
    for (int t = 0; t < 2; ++t) {
        std::vector<ViewCall> calls = view.Calls(t);
        ASSERT_FALSE(calls.empty());
        EXPECT_EQ(ViewCall::Result, calls.front().kind);
        EXPECT_EQ(BADGE_BLANK, calls.front().text);
        EXPECT_EQ(2, calls.front().mode);
        ASSERT_EQ(1u, view.Badges(t, 1).size());
        EXPECT_EQ(t == 0 ? TEST_PASSED : TEST_FAILED, view.Badges(t, 1)[0].value);
        ASSERT_EQ(1u, view.Badges(t, 0).size());
        const ViewCall& last = calls.back();
        EXPECT_EQ(ViewCall::Result, last.kind) << "the S.M.A.R.T. badge comes last";
        EXPECT_EQ(0, last.mode);
    }
    EXPECT_EQ(100, view.LastProgress(0).value);
    EXPECT_EQ(0u, view.LastProgress(0).progress.find(L"(")) << "speed and elapsed time";
    EXPECT_NE(std::wstring::npos, view.LastProgress(0).progress.find(L"[経過:0:00]"));
    EXPECT_EQ(0, view.LastProgress(1).value) << "a failed read keeps its last percent";

    // The engine opens each drive for reading only and closes it again.
    EXPECT_EQ(1u, CallsStartingWith("DriveInit 1 80000000 ").size());
    EXPECT_EQ(1u, CallsStartingWith("DriveInit 2 80000000 ").size());
    EXPECT_EQ(2u, CallsStartingWith("DriveSafeClose ").size());
}

TEST_F(Engine, InTurnTheDrivesFollowOneAnother) {
    LinkedDrive one(1, 40 * MiB);
    LinkedDrive two(3, 40 * MiB);
    ASSERT_TRUE(one.ok() && two.ok());
    Tile(1);
    Tile(2, 0);  // not selected: not tested, no byte
    Tile(3);
    StepClock clock(10);
    DiskTestRun run(state, view, clock);
    run.m_rescan = rescan;
    RunAll(run, false, false);
    EXPECT_EQ(1, view.finishes.load());
    EXPECT_EQ(0x12, state.resultBlock.Status()) << "two tested, both passed";
    EXPECT_EQ(2, state.startedTests.load());
    EXPECT_EQ(0xC7, DriveByte(1));
    EXPECT_EQ(0x00, DriveByte(2));
    EXPECT_EQ(0xC7, DriveByte(3));
    EXPECT_TRUE(view.Calls(1).empty());
    // The second drive starts after the first has ended.
    std::vector<ViewCall> all = view.All();
    size_t lastOfFirst = 0, firstOfSecond = all.size();
    for (size_t i = 0; i < all.size(); ++i) {
        if (all[i].tile == 0) lastOfFirst = i;
        if (all[i].tile == 2 && firstOfSecond == all.size()) firstOfSecond = i;
    }
    EXPECT_LT(lastOfFirst, firstOfSecond);
}

// Wine answers a read past the end of a file with success and 0 bytes: a drive whose image shrinks
// after its size was taken must fail, not pass.
TEST_F(Engine, ImageThatShrinksUnderTheReadFailsIt) {
    LinkedDrive one(1, 64 * MiB);
    ASSERT_TRUE(one.ok());
    Tile(1);
    StepClock clock(10);
    // The clock's first reading is the start, before the drive is opened; its second comes after
    // the first block has been read (the size long taken): the image loses everything then.
    clock.hook = [&](int reading) {
        if (reading != 2) return;
        fw::Handle file(::CreateFileW(one.path().c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                      OPEN_EXISTING, 0, nullptr));
        EXPECT_TRUE(::SetEndOfFile(file.Get()));
    };
    DiskTestRun run(state, view, clock);
    run.m_rescan = rescan;
    RunAll(run, false, true);
    EXPECT_EQ(0x83, DriveByte(1)) << "a read failure";
    EXPECT_EQ(TEST_FAILED, tiles[0]->testState);
    EXPECT_EQ(1, tiles[0]->failed);
}

// A short read that ends where the disk ends is its end: the read of the rest after the last
// whole block of an image that is not a whole number of blocks.
TEST_F(Engine, ReadBlockOnAnImage) {
    LinkedDrive one(1, 3 * MiB + 512);
    ASSERT_TRUE(one.ok());
    fw::Handle drive(::CreateFileW(one.DevicePath().c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                   OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(drive);
    std::vector<BYTE> buffer(MiB);
    const uint64_t size = 3 * MiB + 512;
    uint64_t position = 0;
    for (int i = 0; i < 3; ++i) EXPECT_EQ(READ_OK, DiskTestRun::ReadBlock(drive.Get(), buffer.data(), MiB, false, size, position));
    EXPECT_EQ(READ_AT_END, DiskTestRun::ReadBlock(drive.Get(), buffer.data(), MiB, false, size, position))
        << "512 bytes up to the end";
    EXPECT_EQ(size, position);
    EXPECT_EQ(READ_AT_END, DiskTestRun::ReadBlock(drive.Get(), buffer.data(), MiB, true, size, position))
        << "clipped at the end: the end at once";
    // The same short read where the disk does not end (the size said larger): a failure.
    position = 3 * MiB;
    LARGE_INTEGER to;
    to.QuadPart = static_cast<LONGLONG>(position);
    ASSERT_TRUE(::SetFilePointerEx(drive.Get(), to, nullptr, FILE_BEGIN));
    EXPECT_EQ(READ_FAILED, DiskTestRun::ReadBlock(drive.Get(), buffer.data(), MiB, false, size + MiB, position));
    to.QuadPart = static_cast<LONGLONG>(size);
    ASSERT_TRUE(::SetFilePointerEx(drive.Get(), to, nullptr, FILE_BEGIN));
    position = size;
    EXPECT_EQ(READ_FAILED, DiskTestRun::ReadBlock(drive.Get(), buffer.data(), MiB, false, size + MiB, position))
        << "success with 0 bytes in the middle of a disk";
}

// A user without administrator rights cannot open a drive: it is not tested, and never passes. A
// drive that does open is read as for an administrator.
TEST_F(Engine, WithoutAdministratorRightsADriveThatDoesNotOpenIsNotTested) {
    g_settings.isAdmin = false;
    LinkedDrive one(1, 40 * MiB);
    ASSERT_TRUE(one.ok());
    Tile(1);
    Tile(6);  // no such drive
    StepClock clock(10);
    DiskTestRun run(state, view, clock);
    run.m_rescan = rescan;
    RunAll(run, false, true);
    EXPECT_EQ(0xC7, DriveByte(1)) << "read";
    EXPECT_EQ(0x8D, DriveByte(6)) << "not tested: not ended, R 3, file test passed";
    EXPECT_EQ(0x22, state.resultBlock.Status()) << "not a pass";
    EXPECT_EQ(TEST_NOT_TESTED, tiles[1]->testState);
    EXPECT_EQ(0, tiles[1]->failed);
    ASSERT_EQ(1u, view.Badges(1, 1).size());
    EXPECT_EQ(BADGE_NOT_TESTED, view.Badges(1, 1)[0].text);

    // For an administrator the same drive has failed.
    g_settings.isAdmin = true;
    view.Reset();
    RunAll(run, false, true);
    EXPECT_EQ(0x83, DriveByte(6));
    EXPECT_EQ(TEST_FAILED, tiles[1]->testState);
}

TEST_F(Engine, FileTestFailureIsAFileFailureNotAReadError) {
    LinkedDrive one(1, 40 * MiB);
    ASSERT_TRUE(one.ok());
    Tile(1);
    StepClock clock(10);
    DiskTestRun run(state, view, clock);
    run.m_rescan = rescan;
    std::vector<BYTE> seen;
    run.m_fileTest = [&](CDriveStatic& t) {
        seen.push_back(t.driveNumber);
        return BYTE(2);
    };
    RunAll(run, false, true);
    EXPECT_EQ((std::vector<BYTE>{1}), seen) << "the file test follows the read";
    EXPECT_EQ(0x07, DriveByte(1)) << "read result 1 kept; bits 6 and 7 clear";
    EXPECT_EQ(0x01, state.resultBlock.Status() & 0x31) << "the run failed";
    EXPECT_EQ(TEST_FAILED, tiles[0]->testState);
    EXPECT_EQ(0, tiles[0]->failed) << "the surface read passed";
    EXPECT_EQ(2, tiles[0]->fileResult);
    EXPECT_EQ(TEST_FAILED, view.Badges(0, 1).at(0).value);

    // No file test after a failed read.
    ScopedEnvironment unreadable(L"DISKPROBE_UNREADABLE", L"1");
    seen.clear();
    view.Reset();
    RunAll(run, false, true);
    EXPECT_TRUE(seen.empty());
    EXPECT_EQ(0, tiles[0]->fileResult);
}

// The drive's file test reads back other bytes than it wrote: the drive fails with a file read
// error (the surface read passed), and the test's folder is gone again.
TEST_F(Engine, ReadBackThatDiffersFailsTheDriveWithAFileReadError) {
    LinkedDrive one(1, 40 * MiB);
    ASSERT_TRUE(one.ok());
    Tile(1);
    StepClock clock(10);
    DiskTestRun run(state, view, clock);
    run.m_rescan = rescan;
    disktest::FolderVolumes volumes;
    volumes.Add(L"V:", 10 * MiB);
    volumes.fault = {"read", 3, 0, 0, true};
    FileTestPlan plan;
    plan[0].volume = L"V:";
    plan[0].driveNumber = 1;
    run.m_fileTest = [&](CDriveStatic& t) {
        return RunDriveFileTest(t.driveNumber, plan, L"1", volumes, clock, FileTestHooks()).code;
    };
    RunAll(run, false, true);

    EXPECT_EQ(FILE_TEST_READ_FAILED, tiles[0]->fileResult);
    EXPECT_EQ(TEST_FAILED, tiles[0]->testState);
    EXPECT_EQ(0x07, DriveByte(1)) << "read result 1 kept; bits 6 and 7 clear";
    DriveResultState s;
    s.testState = tiles[0]->testState;
    s.fileResult = tiles[0]->fileResult;
    s.failed = tiles[0]->failed;
    EXPECT_EQ("File Read Error", DriveResultText(s, 2));
    EXPECT_EQ("PASS", DriveResultText(s, 3)) << "the surface read";
    EXPECT_EQ("Fail", DriveResultText(s, 1));
    EXPECT_EQ(3, volumes.Made("read")) << "the first piece that differs ends the test";
    EXPECT_TRUE(volumes.Entries(L"V:").empty());
}

// The S.M.A.R.T. badge after a test: the verdict when the rescan read the drive's S.M.A.R.T.; "N/A"
// in grey when it could not (a verdict of 0 there is no "OK"). The result block takes the state
// as it is either way: the drive's reads decide.
TEST_F(Engine, SmartThatWasNotReadShowsNotApplicable) {
    LinkedDrive one(1, 40 * MiB);
    ASSERT_TRUE(one.ok());
    Tile(1);
    StepClock clock(10);
    const struct {
        BYTE read, state;
        BadgeText text;
        int value;
        const char* word;
    } cases[] = {
        {1, 0, BADGE_BY_VALUE, 0, "OK"},
        {1, 1, BADGE_BY_VALUE, 1, "Caution"},
        {0, 0, BADGE_NOT_TESTED, 3, "N/A"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.word);
        view.Reset();
        smartReadAfter = c.read;
        smartAfter = c.state;
        DiskTestRun run(state, view, clock);
        run.m_rescan = rescan;
        RunAll(run, false, true);
        const std::vector<ViewCall> badges = view.Badges(0, 0);
        ASSERT_EQ(1u, badges.size());
        EXPECT_EQ(c.text, badges[0].text);
        EXPECT_EQ(c.value, badges[0].value);
        EXPECT_EQ(TEST_PASSED, tiles[0]->testState);
        EXPECT_EQ(0xC7 | (c.state << 4), DriveByte(1)) << "the drive's reads and its state, as ever";
        DriveResultState s;
        s.smartState = tiles[0]->smartState;
        s.smartRead = tiles[0]->smartRead != 0;
        EXPECT_EQ(c.word, DriveResultText(s, 0));
    }
}

// Every run starts from nothing: a failure and the speeds of the run before are gone.
TEST_F(Engine, EachRunClearsTheFailureAndTheSpeedsOfTheOneBefore) {
    LinkedDrive one(1, 64 * MiB);
    ASSERT_TRUE(one.ok());
    Tile(1);
    StepClock clock(10);
    DiskTestRun run(state, view, clock);
    run.m_rescan = rescan;
    {
        ScopedEnvironment unreadable(L"DISKPROBE_UNREADABLE", L"1");
        RunAll(run, false, true);
    }
    EXPECT_EQ(1, tiles[0]->failed);
    tiles[0]->maxSpeed = 5000.0f;
    tiles[0]->minSpeed = 1.0f;
    view.Reset();
    RunAll(run, false, true);
    EXPECT_EQ(0, tiles[0]->failed);
    EXPECT_EQ(TEST_PASSED, tiles[0]->testState);
    EXPECT_EQ(0xC7, DriveByte(1));
    // Readings every 8 blocks, 10 ms apart: 16 MiB between block 16 and block 32 in 20 ms.
    EXPECT_FLOAT_EQ(800.0f, tiles[0]->maxSpeed);
    EXPECT_FLOAT_EQ(800.0f, tiles[0]->minSpeed);
    // 32 MiB before block 32, 50 ms after the start.
    EXPECT_FLOAT_EQ(640.0f, tiles[0]->avgSpeed);
}

// A clock that stands still: no division by zero, no unset speed, no time from nothing.
TEST_F(Engine, AClockThatStandsStillGivesNoSpeedAndNoRemainingTime) {
    LinkedDrive one(1, 64 * MiB);
    ASSERT_TRUE(one.ok());
    Tile(1);
    StepClock clock(0);
    DiskTestRun run(state, view, clock);
    run.m_rescan = rescan;
    RunAll(run, false, true);
    EXPECT_EQ(0xC7, DriveByte(1));
    EXPECT_EQ(0.0f, tiles[0]->maxSpeed);
    EXPECT_EQ(65535.0f, tiles[0]->minSpeed);
    EXPECT_EQ(0.0f, tiles[0]->avgSpeed);
    for (const ViewCall& c : view.Calls(0)) {
        if (c.kind == ViewCall::Progress && c.withText && c.value < 100) {
            EXPECT_EQ(L"(0.0MB/s)[残り:--:--]", c.progress);
        }
    }
    EXPECT_EQ(L"(0.0MB/s)[経過:0:00]", view.LastProgress(0).progress);
}

TEST_F(Engine, ARunOfNoDriveStillEndsInBothModes) {
    Tile(1, 0);
    StepClock clock(10);
    DiskTestRun run(state, view, clock);
    for (bool parallel : {true, false}) {
        view.Reset();
        ASSERT_EQ(0, run.Start(List(), false, parallel, 0));
        ASSERT_TRUE(view.WaitFinished()) << parallel;
        run.Join();
        EXPECT_EQ(1, view.finishes.load()) << parallel;
        EXPECT_EQ(0, state.startedTests.load()) << parallel;
        EXPECT_EQ(0x10, state.resultBlock.Status()) << parallel;
    }
    EXPECT_TRUE(CallsStartingWith("DriveInit ").empty());
}

// The window goes during a run: the read stops at its next block, the drive ends stopped and the
// run still ends.
TEST_F(Engine, AStoppedRunEndsEveryDrive) {
    LinkedDrive one(1, 64 * MiB);
    ASSERT_TRUE(one.ok());
    Tile(1);
    StepClock clock(10);
    clock.hook = [&](int reading) {
        if (reading == 3) state.runEnabled = 0;
    };
    DiskTestRun run(state, view, clock);
    run.m_rescan = rescan;
    RunAll(run, false, true);
    EXPECT_EQ(0x81, DriveByte(1)) << "selected, not ended, read failed";
    EXPECT_EQ(TEST_FAILED, tiles[0]->testState);
    EXPECT_EQ(kTestStoppedText, view.LastProgress(0).progress);
    EXPECT_TRUE(view.Badges(0, 1).empty()) << "no result badge for a stopped drive";
}

// The window closes during a drive's file test: the file test says so through the tile, and the
// drive ends as a stopped one (no badge, "stopped", read failed), never as passed.
TEST_F(Engine, AFileTestCutShortByTheStopEndsTheDriveAsStopped) {
    LinkedDrive one(1, 40 * MiB);
    ASSERT_TRUE(one.ok());
    Tile(1);
    StepClock clock(10);
    DiskTestRun run(state, view, clock);
    run.m_rescan = rescan;
    run.m_fileTest = [&](CDriveStatic& t) {
        state.runEnabled = 0;
        t.testState = TEST_STARTED;
        return BYTE(FILE_TEST_PASSED);
    };
    RunAll(run, false, true);
    EXPECT_EQ(0x81, DriveByte(1)) << "selected, not ended, read failed";
    EXPECT_EQ(TEST_FAILED, tiles[0]->testState);
    EXPECT_EQ(kTestStoppedText, view.LastProgress(0).progress);
    EXPECT_TRUE(view.Badges(0, 1).empty()) << "no result badge for a stopped drive";
}

// A quick run: at most 98 % until its end, then 100 %; the time runs out long before the disk's
// end (four minutes pass between readings), and the run ends with the blocks near the disk's end.
TEST_F(Engine, QuickRunEndsWhenItsTimeIsUp) {
    LinkedDrive one(1, 256 * MiB);
    ASSERT_TRUE(one.ok());
    Tile(1);
    StepClock clock(240000);
    DiskTestRun run(state, view, clock);
    run.m_rescan = rescan;
    RunAll(run, true, true, 30);
    EXPECT_EQ(30u, state.quick.seconds);
    EXPECT_EQ(0xC7, DriveByte(1));
    int blinks = 0;
    std::vector<int> percents;
    for (const ViewCall& c : view.Calls(0)) {
        if (c.kind == ViewCall::Selected && c.value == 255) ++blinks;
        if (c.kind == ViewCall::Progress && c.withText) percents.push_back(c.value);
    }
    ASSERT_GE(percents.size(), 2u);
    for (size_t i = 0; i + 1 < percents.size(); ++i) EXPECT_LE(percents[i], 98) << i;
    EXPECT_EQ(100, percents.back());
    EXPECT_LT(blinks, 256 / 8) << "far fewer blocks read than the disk holds";
    EXPECT_NE(std::wstring::npos, view.LastProgress(0).progress.find(L"[経過:0:03]"))
        << "at most three minutes shown: " << std::string(CStringA(view.LastProgress(0).progress.c_str()).GetString());
}

}  // namespace
