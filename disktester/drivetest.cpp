/*
 * Runs the surface test of the selected drive tiles on worker threads, and reports each drive's
 * end to the view and to the shared result block. Start picks the selected tiles and writes the
 * run's start values under m_state.lock. It then starts either one worker per drive (DriveTest) or
 * one sequence worker (InTurn) that calls DriveTest for each drive in turn. DriveTest opens the
 * drive, lets ReadSurface read it block by block through ReadBlock, runs the optional file test
 * and the rescan, and records the outcome. m_state.runningTests counts the workers still going and
 * whoever brings it to zero calls EndOfRun; m_state.runEnabled set to 0 stops each read loop at
 * its next block.
 */
#include "drivetest.h"

#include <utility>

#include "drivescan.h"
#include "drivetile.h"
#include "library.h"
#include "settings.h"

const wchar_t kNotTestedBadge[] = L"N/A";

namespace {

// The read buffer of a worker: one block, page-aligned (as unbuffered reads of a drive need).
class ReadBuffer {
public:
    // VirtualAlloc hands back whole pages, so the buffer starts on a page boundary; on failure
    // data_ stays null, which operator bool reports.
    explicit ReadBuffer(uint32_t bytes)
        : data_(static_cast<BYTE*>(::VirtualAlloc(nullptr, bytes, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE))) {}
    ~ReadBuffer() {
        // MEM_RELEASE takes a size of 0 and frees the whole allocation.
        if (data_) ::VirtualFree(data_, 0, MEM_RELEASE);
    }
    ReadBuffer(const ReadBuffer&) = delete;
    ReadBuffer& operator=(const ReadBuffer&) = delete;
    BYTE* Get() const { return data_; }
    explicit operator bool() const { return data_ != nullptr; }

private:
    BYTE* data_;
};

// Moves the drive's file pointer to an absolute byte offset; false when the system refuses the
// move.
bool SetPosition(HANDLE drive, uint64_t position) {
    LARGE_INTEGER to;
    to.QuadPart = static_cast<LONGLONG>(position);
    return ::SetFilePointerEx(drive, to, nullptr, FILE_BEGIN) != FALSE;
}

}  // namespace

DiskTestRun::DiskTestRun(DISKTEST_RUN_STATE& state, DriveTestView& view, TestClock& clock)
    : m_state(state), m_view(view), m_clock(clock) {}

DiskTestRun::~DiskTestRun() {
    // A run still going stops at its next block; a finished one leaves the flag alone.
    if (Running()) m_state.runEnabled = 0;
    // The workers' lambdas hold this object, so none may be left running once it is gone.
    Join();
}

bool DiskTestRun::Running() const {
    if (m_sequence.Running()) return true;
    for (const fw::WorkerThread& w : m_workers)
        if (w.Running()) return true;
    return false;
}

void DiskTestRun::WaitPumping() {
    // Each thread is waited on while this thread's messages are still handled; Join then releases
    // the finished threads.
    if (m_sequence.Get()) fw::WaitPumping(m_sequence.Get());
    for (fw::WorkerThread& w : m_workers)
        if (w.Get()) fw::WaitPumping(w.Get());
    Join();
}

void DiskTestRun::Join() {
    m_sequence.Join();
    for (fw::WorkerThread& w : m_workers) w.Join();
}

int DiskTestRun::Start(const std::vector<CDriveStatic*>& tiles, bool quick, bool parallel, uint32_t quickSeconds) {
    if (Running()) return -1;
    // Threads of an earlier, finished run are joined before their workers are started again.
    Join();
    m_state.quickRun = quick ? 1 : 0;
    SetQuickSchedule(m_state.quick, quickSeconds);
    std::vector<std::pair<CDriveStatic*, int>> drives;
    // Only tiles with selected exactly 1 are taken, at most one per worker, and the pair keeps the
    // tile's position in tiles, which is the index the view gets. For example, tiles 0 and 3
    // selected give drives {(t0,0),(t3,3)} and count 2.
    for (size_t i = 0; i < tiles.size() && drives.size() < m_workers.size(); ++i)
        if (tiles[i] && tiles[i]->selected == 1) drives.emplace_back(tiles[i], static_cast<int>(i));
    const int count = static_cast<int>(drives.size());

    // The run's start values are in place before the first worker starts.
    m_state.startedTests = parallel ? count : 0;
    {
        std::lock_guard<std::mutex> lock(m_state.lock);
        BeginDiskRun(m_state.resultBlock, parallel ? count : 0);
        for (const auto& d : drives) {
            d.first->testState = TEST_STARTED;
            MarkDriveSelected(m_state.resultBlock, d.first->driveNumber);
        }
    }

    if (!parallel) {
        // The sequence run counts as one running worker; if its thread cannot start, the counters
        // go back to 0 and this thread ends the run.
        m_state.runningTests = 1;
        if (!m_sequence.Start([this, drives, quick] { InTurn(drives, quick); })) {
            m_state.runningTests = 0;
            m_state.startedTests = 0;
            EndOfRun();
            return -1;
        }
        return count;
    }

    if (count == 0) {
        // Nothing to test: the run ends at once and hands back as any other.
        m_state.runningTests = 0;
        EndOfRun();
        return 0;
    }
    // Set to the full count before any worker starts, so a worker that finishes early cannot bring
    // it to zero while others are still to be started.
    m_state.runningTests = count;
    for (int k = 0; k < count; ++k) {
        CDriveStatic* tile = drives[static_cast<size_t>(k)].first;
        const int index = drives[static_cast<size_t>(k)].second;
        if (!m_workers[static_cast<size_t>(k)].Start([this, tile, index, quick] { DriveTest(*tile, index, quick, true); })) {
            // The drives that did not start count as started and stopped; the last worker that does
            // end (or this thread, when none started) ends the run.
            const int missing = count - k;
            {
                std::lock_guard<std::mutex> lock(m_state.lock);
                for (int j = k; j < count; ++j) {
                    // A default outcome stands for each drive that got no worker.
                    DriveTestOutcome stopped;
                    RecordDriveEnd(m_state.resultBlock, drives[static_cast<size_t>(j)].first->driveNumber, stopped);
                }
            }
            // fetch_sub returns the value before subtracting, so equality means the counter
            // reached zero here. Count 3 with worker 1 failing gives missing 2: if worker 0 still
            // runs the counter goes 3 to 1 and worker 0 ends the run; if it already finished it
            // goes 2 to 0 and this thread does.
            if (m_state.runningTests.fetch_sub(missing) == missing) EndOfRun();
            return -1;
        }
    }
    return count;
}

void DiskTestRun::EndOfRun() { m_view.RunFinished(); }

void DiskTestRun::InTurn(std::vector<std::pair<CDriveStatic*, int>> drives, bool quick) {
    // parallel is false here, so DriveTest leaves runningTests alone; the single count is dropped
    // after the last drive.
    for (const auto& d : drives) DriveTest(*d.first, d.second, quick, false);
    const int tested = static_cast<int>(drives.size());
    m_state.startedTests = tested;
    {
        std::lock_guard<std::mutex> lock(m_state.lock);
        uint8_t& status = m_state.resultBlock.bytes[0];
        // Only the started-count bits of status byte 0 are replaced; its other bits keep what the
        // drive ends wrote.
        status = static_cast<uint8_t>((status & ~STATUS_STARTED_MASK) | StartedCountBits(tested));
    }
    m_state.runningTests = 0;
    EndOfRun();
}

DriveRead DiskTestRun::ReadBlock(HANDLE drive, BYTE* buffer, uint32_t block, bool clip, uint64_t size,
                                 uint64_t& position) {
    // With clip, a read at or past size returns READ_AT_END without reading, and a read near the
    // end is trimmed: size 10 MiB, block 4 MiB and position 8 MiB read 2 MiB. Without clip the
    // full block is asked for.
    uint32_t toRead = block;
    if (clip) {
        if (position >= size) return READ_AT_END;
        const uint64_t left = size - position;
        if (left < block) toRead = static_cast<uint32_t>(left);
    }
    DWORD got = 0;
    const BOOL ok = ::ReadFile(drive, buffer, toRead, &got, nullptr);
    // GetLastError is only looked at when ReadFile failed; ERROR_HANDLE_EOF there means the read
    // ran past the drive's end.
    const bool endOfFile = !ok && ::GetLastError() == ERROR_HANDLE_EOF;
    // ClassifyRead sees the position before this read; position then advances by the bytes
    // actually read, even on a short or failed read.
    const DriveRead r = ClassifyRead(ok != FALSE, toRead, got, position, size, endOfFile);
    position += got;
    return r;
}

DiskTestRun::SurfaceEnd DiskTestRun::ReadSurface(HANDLE drive, CDriveStatic& tile, int index, bool quick,
                                                 int& lastPercent, float& speed) {
    // The default SurfaceEnd is a failed read with no file test, so each early return below ends
    // the drive as failed.
    SurfaceEnd end;
    const uint64_t size = DiskSizeOfHandle(drive);
    if (size == 0) return end;
    const ReadGeometry g = ReadGeometryFor(size);
    ReadBuffer buffer(g.blockBytes);
    if (!buffer) return end;
    tile.testState = TEST_RUNNING;
    const QuickSchedule& schedule = m_state.quick;
    int point = 0;
    uint64_t position = 0;
    uint32_t noted = 0;
    bool hasNoted = false;
    bool timeUp = false;

    for (uint64_t i = 0; i < g.blocks; ++i) {
        if (m_state.runEnabled == 0) {
            // Putting testState back to TEST_STARTED is what DriveTest takes as a drive that did
            // not end.
            tile.testState = TEST_STARTED;
            return end;
        }
        // Quick runs clip to the disk size since their seeks can land near the end; a full run
        // reads only the whole blocks here and the rest after the loop.
        const DriveRead r = ReadBlock(drive, buffer.Get(), g.blockBytes, quick, size, position);
        if (r == READ_AT_END) {
            // Reaching the disk's end counts as a good read, and the file test follows.
            end.read = READ_OK;
            end.fileTest = true;
            return end;
        }
        if (r == READ_FAILED) return end;
        // Timing, progress and the blink happen only on every kBlinkEveryBlocks-th block.
        if (i % kBlinkEveryBlocks != 0) continue;

        const uint32_t now = m_clock.Now();
        // Half an interval before each progress point the time is noted, and the speed at the next
        // point is measured from it. hasNoted keeps block 0, a progress point with no noted time,
        // from giving a speed.
        if (i % kProgressEveryBlocks == kProgressEveryBlocks / 2) {
            noted = now;
            hasNoted = true;
        }
        if (i % kProgressEveryBlocks == 0) {
            if (hasNoted && SpeedOverSixteenBlocks(g.blockMB, noted, now, &speed)) {
                if (speed > tile.maxSpeed) tile.maxSpeed = speed;
                if (speed < tile.minSpeed) tile.minSpeed = speed;
            }
            // The megabytes read so far over the milliseconds since the drive's start; at block 0
            // this is from 0 MB.
            tile.avgSpeed = AverageSpeed(i * g.blockMB, now - tile.startTime);
            int percent = 0;
            TileTime remaining;
            if (!quick) {
                percent = FullPercent(i, g.blocks);
                remaining = FullRemaining(g.sizeMB, i, g.blockMB, tile.avgSpeed);
            } else {
                // The unsigned difference of two tick counts stays right across a wrap of the
                // counter.
                const uint32_t elapsed = (now - tile.startTime) / 1000;
                remaining = QuickRemaining(schedule.seconds, elapsed);
                percent = QuickPercent(elapsed, schedule.seconds);
                // When the schedule's next point is due the read may jump to a new position; a
                // step that does not proceed means the quick time is used up.
                if (QuickSeekDue(schedule, point, elapsed)) {
                    const QuickSeekStep step = QuickSeek(schedule, point, position, g.sizeMB, elapsed, g.blockMB);
                    if (!step.proceed) {
                        timeUp = true;
                    } else if (step.move && step.position != position) {
                        if (!SetPosition(drive, step.position)) return end;
                        position = step.position;
                    }
                }
            }
            m_view.TileProgress(index, percent, RemainingText(speed, remaining), true);
            lastPercent = percent;
            // The break comes after the progress is shown, so the tile keeps the last percent.
            if (timeUp) break;
        }
        // 255 toggles the selection box, which makes the tile blink while it is read.
        m_view.TileSelected(index, 255);
    }

    end.fileTest = true;
    if (!quick) {
        // The bytes after the last whole block.
        end.read = g.rest > 0 ? ReadBlock(drive, buffer.Get(), static_cast<uint32_t>(g.rest), false, size, position)
                              : READ_OK;
        return end;
    }
    // The quick test ends on two whole blocks near the disk's end.
    const uint64_t tail = 3ull * g.blockBytes;
    // Starts three blocks before the end, or at 0 on a disk no larger than that: 100 MiB with 4
    // MiB blocks starts at 88 MiB and reads 88 to 92 and 92 to 96 MiB.
    position = size > tail ? size - tail : 0;
    if (!SetPosition(drive, position)) return end;
    // The first of the two reads only decides failure; the second's result is the drive's read.
    if (ReadBlock(drive, buffer.Get(), g.blockBytes, true, size, position) == READ_FAILED) return end;
    end.read = ReadBlock(drive, buffer.Get(), g.blockBytes, true, size, position);
    return end;
}

void DiskTestRun::DriveTest(CDriveStatic& tile, int index, bool quick, bool parallel) {
    // Mode 2 is neither the S.M.A.R.T. verdict nor the test result, so the badge is drawn blank.
    m_view.TileResult(index, 3, BADGE_BLANK, 2);
    tile.startTime = m_clock.Now();
    // Every test starts from nothing: no speed, no failure, no file result of an earlier run.
    tile.maxSpeed = 0.0f;
    tile.minSpeed = 65535.0f;
    tile.avgSpeed = 0.0f;
    tile.failed = 0;
    tile.fileResult = 0;
    int lastPercent = 0;
    float speed = 0.0f;
    SurfaceEnd surface;
    {
        // The block limits the drive handle's life to the surface read; the file test and the
        // rescan run after it.
        DriveHandle drive(g_driveLibrary, tile.driveNumber, GENERIC_READ);
        m_view.TileProgress(index, 0, std::wstring(), false);
        // idle is 0 while any drive is tested; the tile's details button only acts when idle is 1.
        ++m_state.activeDrives;
        m_state.idle = 0;
        if (drive) {
            surface = ReadSurface(drive.Get(), tile, index, quick, lastPercent, speed);
        } else {
            // A user without administrator rights cannot open the drive: it is not tested (it
            // does not pass); for an administrator a drive that does not open has failed. The
            // file test of its volumes runs all the same.
            surface.read = g_settings.isAdmin ? READ_FAILED : READ_NOT_TESTED;
            surface.fileTest = true;
            tile.testState = TEST_RUNNING;
        }
    }

    BYTE file = 0;
    // Without a file test callback file stays 0, which counts as passed.
    if (surface.fileTest && m_fileTest) {
        file = m_fileTest(tile);
        // A file test that the run's stop cut short ends the drive as a stopped read does.
        if (tile.testState == TEST_STARTED) surface.read = READ_FAILED;
    }

    const DriveRead read = surface.read;
    const bool notTested = read == READ_NOT_TESTED;
    // A pass needs a read that is OK or reached the end and a file code of 0; READ_NOT_TESTED is
    // neither pass nor failure.
    const bool passed = (read == READ_OK || read == READ_AT_END) && file == 0;
    tile.fileResult = file;
    if (read == READ_FAILED) tile.failed = 1;
    tile.endTime = m_clock.Now();
    // A drive stopped by the run still has TEST_STARTED; it then gets the stopped text and no test
    // badge.
    const bool ended = tile.testState != TEST_STARTED;
    std::wstring text;
    if (ended) {
        text = ElapsedText(tile.avgSpeed, ElapsedTime(tile.endTime - tile.startTime, quick));
        if (notTested) m_view.TileResult(index, 3, BADGE_NOT_TESTED, 1);
        else m_view.TileResult(index, passed ? TEST_PASSED : TEST_FAILED, BADGE_BY_VALUE, 1);
    } else {
        text = kTestStoppedText;
    }
    // The final state follows the read only: a stopped drive, whose read is READ_FAILED, ends as
    // TEST_FAILED.
    tile.testState = passed ? TEST_PASSED : notTested ? TEST_NOT_TESTED : TEST_FAILED;
    // A pass fills the bar to 100; any other end leaves the last percent reached.
    m_view.TileProgress(index, passed ? 100 : lastPercent, text, true);
    // Setting the selection to 1 ends the blink with the box filled.
    m_view.TileSelected(index, 1);

    // The drive is scanned again: its S.M.A.R.T. state after the test.
    if (m_rescan) {
        m_rescan(tile);
    } else {
        CString ignored;
        ScanDrive(ignored, tile.driveNumber, nullptr, nullptr, 0, &tile);
    }
    // A drive whose S.M.A.R.T. could not be read was not judged: its badge says so ("N/A"), and
    // its state (0) stays what the result block takes.
    if (tile.smartRead) m_view.TileResult(index, tile.smartState, BADGE_BY_VALUE, 0);
    else m_view.TileResult(index, 3, BADGE_NOT_TESTED, 0);

    DriveTestOutcome outcome;
    outcome.read = read;
    outcome.ended = ended;
    outcome.fileResult = file;
    outcome.smartState = tile.smartState;
    {
        std::lock_guard<std::mutex> lock(m_state.lock);
        RecordDriveEnd(m_state.resultBlock, tile.driveNumber, outcome);
    }
    // The last drive to finish sets idle back to 1.
    if (--m_state.activeDrives == 0) m_state.idle = 1;
    // Only parallel workers count down here; the sequence worker counts down in InTurn.
    if (parallel && --m_state.runningTests == 0) EndOfRun();
}
