// The test engine: the surface read of the selected drives, one worker per drive or one worker
// that tests them in turn, and what each drive's end leaves in its tile and in the result block.
//
// The workers never touch a window. What a tile shows (badges, progress, the blinking selection)
// and the end of the run go to a DriveTestView, whose window implementation posts them to the
// user-interface thread. The tiles' data fields (speeds, times, states) are the workers' while
// the run goes on and are read by the window only after the run's end has been posted.
#pragma once

#include <windows.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "core/disktest_engine.h"
#include "core/drive_scan.h"
#include "core/testclock.h"
#include "fw/worker.h"
#include "runstate.h"

class CDriveStatic;

// The text of a result badge that the engine asks for.
enum BadgeText {
    BADGE_BY_VALUE,   // no text: the tile's own words for the value and mode
    BADGE_BLANK,      // an empty badge
    BADGE_NOT_TESTED, // "N/A": a drive not tested, or (mode 0) a S.M.A.R.T. not read
};
extern const wchar_t kNotTestedBadge[];  // "N/A"

// What the engine shows. Called on the worker threads; tile is the tile's index in the run's list.
class DriveTestView {
public:
    virtual ~DriveTestView() = default;
    // SetTileSelected: v < 255 sets the selection, 255 toggles it.
    virtual void TileSelected(int tile, BYTE v) = 0;
    // SetTileResult with the value, its text and the mode.
    virtual void TileResult(int tile, BYTE value, BadgeText text, int mode) = 0;
    // SetTileProgress with the percent and, when withText, the text.
    virtual void TileProgress(int tile, int percent, const std::wstring& text, bool withText) = 0;
    // The run has ended: every drive test of it has finished (called once per run).
    virtual void RunFinished() = 0;
};

// The clock of the programs: GetTickCount.
class SystemClock : public TestClock {
public:
    uint32_t Now() override { return ::GetTickCount(); }
    void Sleep(uint32_t ms) override { ::Sleep(ms); }
};

class DiskTestRun {
public:
    DiskTestRun(DISKTEST_RUN_STATE& state, DriveTestView& view, TestClock& clock);
    // Stops a run still going and waits for its workers.
    ~DiskTestRun();
    DiskTestRun(const DiskTestRun&) = delete;
    DiskTestRun& operator=(const DiskTestRun&) = delete;

    // The file write/read test of a drive after its surface read: its code F (0 passed, or nothing
    // to test on the drive). Unset, every drive gets 0. A test that the run's stop cut short sets
    // the tile's testState back to TEST_STARTED: the drive then ends as stopped.
    std::function<BYTE(CDriveStatic& tile)> m_fileTest;
    // The scan of a drive after its test, which refreshes the tile's smartState and smartRead.
    // Unset: ScanDrive of the tile's drive.
    std::function<void(CDriveStatic& tile)> m_rescan;

    // Starts a run over the tiles that are selected now, in list order: quick or full, on one
    // worker per drive (parallel) or on one worker that tests them in turn. The quick schedule is
    // set from quickSeconds first (below 30 keeps it), the result block's start values are written
    // and every drive's bit 0 set before the first worker starts. A run of no drive ends at once
    // (its end is shown all the same). The number of drives of the run; -1 when a run is still
    // going or a worker could not be started (then the run is over with what did start).
    int Start(const std::vector<CDriveStatic*>& tiles, bool quick, bool parallel, uint32_t quickSeconds);
    // True while a worker of the run has not returned.
    bool Running() const;
    // Waits for every worker of the run, this thread's messages handled meanwhile.
    void WaitPumping();
    // Waits for every worker of the run.
    void Join();

    // The read of one block at position (bytes) of a disk of size bytes: `block` bytes, or up to
    // the disk's end when clipped (the end itself reached at once: READ_AT_END). position moves on
    // by what was read.
    static DriveRead ReadBlock(HANDLE drive, BYTE* buffer, uint32_t block, bool clip, uint64_t size,
                               uint64_t& position);

private:
    struct SurfaceEnd {
        DriveRead read = READ_FAILED;
        bool fileTest = false;  // the file test follows (not after a failed read or a stop)
    };
    // The whole test of one tile; parallel: the last to end posts the end of the run.
    void DriveTest(CDriveStatic& tile, int index, bool quick, bool parallel);
    SurfaceEnd ReadSurface(HANDLE drive, CDriveStatic& tile, int index, bool quick, int& lastPercent, float& speed);
    void InTurn(std::vector<std::pair<CDriveStatic*, int>> drives, bool quick);
    void EndOfRun();

    DISKTEST_RUN_STATE& m_state;
    DriveTestView& m_view;
    TestClock& m_clock;
    std::array<fw::WorkerThread, kMaxListedDrives> m_workers;
    fw::WorkerThread m_sequence;
};
