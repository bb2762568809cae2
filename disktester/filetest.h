// The file write/read test: after the surface read of a drive, a temporary folder and file on
// each volume of the drive that FILE_WRITE_DRIVE (or /d) names, the file written in 64 KiB pieces
// through to the disk, read back and compared piece by piece, then file and folder removed again.
//
// The plan (which letter lies on which drive) is made once at start-up from the drive table; the
// size of each volume's file comes from its free space, measured at the start of every run. The
// test runs on the drive's worker: it shows its progress and the notice of a volume without file
// system only through the hooks it is given (the window posts them), never in a window itself.
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>

#include "core/disktest_filetest.h"
#include "core/testclock.h"

// Made by PlanFileTest on the user-interface thread at start-up, only read afterwards.
extern FileTestPlan g_fileTestPlan;
// The plan of g_settings.fileWriteDrives over the drives of g_driveTable.
void PlanFileTest();

// How the file test reaches a volume. The program's calls go to the system; a test gives its own
// (a seed it knows, a read that hands back other bytes, a write that fails).
class FileTestVolumes {
public:
    virtual ~FileTestVolumes() = default;
    // The seed of a drive's test, which picks the folder's first number and the bytes written.
    virtual uint32_t Seed();
    // Bytes available to the program on the volume ("X:"); false when they cannot be read.
    virtual bool FreeBytes(const std::wstring& volume, uint64_t* bytes);
    // The calls of the test, each with the system's meaning and last error.
    virtual BOOL CreateFolder(const std::wstring& path);
    // A new file (never one that exists), for writing, written through to the disk.
    virtual HANDLE CreateTestFile(const std::wstring& path);
    // The file for reading back, past the system's cache where the volume allows.
    virtual HANDLE OpenTestFile(const std::wstring& path);
    virtual BOOL Write(HANDLE file, const BYTE* data, DWORD bytes, DWORD* written);
    virtual BOOL Flush(HANDLE file);
    virtual BOOL Read(HANDLE file, BYTE* data, DWORD bytes, DWORD* read);
    virtual bool Exists(const std::wstring& path);
    virtual BOOL DeleteTestFile(const std::wstring& path);
    virtual BOOL RemoveFolder(const std::wstring& path);
};

// The volumes the program's file test uses: the system's, unless a test build put others in
// place (before the window starts; null puts the system's back).
FileTestVolumes& CurrentFileTestVolumes();
void SetFileTestVolumes(FileTestVolumes* volumes);

// What a drive's test shows and asks while it runs, all called on the worker's thread.
struct FileTestHooks {
    // The tile's progress: percent and "書込みテスト X: [残り:h:mm]", each time the percent changes.
    std::function<void(int percent, const std::wstring& text)> progress;
    // The notice of a volume whose test folder cannot be created; returns once it was seen (or the
    // run stops). Unset: no notice.
    std::function<void(const std::wstring& title, const std::wstring& text)> notice;
    // True once the run is to stop (the window closes): the test ends at its next piece.
    std::function<bool()> stopped;
};

struct FileTestOutcome {
    BYTE code = FILE_TEST_PASSED;  // F
    bool stopped = false;          // the run stopped before the test had ended
};

// The file test of drive driveNumber: every volume of the plan on that drive, in plan order, with
// the size that the cap (FILE_WRITE_CAP or /w) gives for its free space now. The first volume
// that fails ends it. Every folder the test created is removed again, also after a failure or a
// stop; a folder of the same name left by an earlier run is left alone and the next name taken.
FileTestOutcome RunDriveFileTest(int driveNumber, const FileTestPlan& plan, const std::wstring& fileWriteCap,
                                 FileTestVolumes& volumes, TestClock& clock, const FileTestHooks& hooks);

// The notice of a volume without file system, from a worker: the warning box is shown by the
// user-interface thread, and this returns when OK was pressed there or stopped() holds.
void ShowFileTestNotice(const std::wstring& title, const std::wstring& text, const std::function<bool()>& stopped);
