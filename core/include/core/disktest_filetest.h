// The disk tester's file write/read test apart from the volumes: which volume of which drive it
// tests (the plan), how much it writes there, the names of its folder and file, the bytes it
// writes, and its progress text. No Windows header.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The file test's result code F of a drive (0 passed, or nothing to test).
enum FileTestResult : uint8_t {
    FILE_TEST_PASSED = 0,
    FILE_TEST_WRITE_FAILED = 2,   // the file cannot be created or written, the volume cannot take it
    FILE_TEST_WRITE_SHORT = 3,    // a write wrote fewer bytes than asked
    FILE_TEST_READ_FAILED = 4,    // a read failed, or read back other bytes than were written
    FILE_TEST_READ_SHORT = 5,     // a read read fewer bytes than asked
    FILE_TEST_NO_FOLDER = 6,      // the test folder cannot be created: the volume may not be formatted
    FILE_TEST_DELETE_FAILED = 10, // the test file or its folder cannot be removed
};

// ---- The plan -------------------------------------------------------------------------------

// Entries of the plan: one per letter position of the drive list, at most this many.
constexpr size_t kFileTestEntries = 32;

// One planned volume: "X:" on PhysicalDrive driveNumber; a free entry has an empty volume and
// driveNumber -1.
struct FileTestEntry {
    std::wstring volume;
    int32_t driveNumber = -1;
    bool Free() const { return volume.empty(); }
};
using FileTestPlan = std::array<FileTestEntry, kFileTestEntries>;

// A listed drive as the plan sees it: its number and its own volume list (" " and "X:" for each
// volume on it), whatever its model and serial number say.
struct FileTestDrive {
    int32_t driveNumber = 0;
    std::wstring letters;
};

// The plan for the drive letters of fileWriteDrives (FILE_WRITE_DRIVE or /d): entry i for the
// letter at position i (only the first 32 positions): that letter's volume on the drive, in
// table order, whose volume list names "X:" (several: the last one). A position that holds no
// letter A to Z (any case), or a letter that no listed drive names, leaves its entry free.
FileTestPlan PlanFileTestVolumes(const std::wstring& fileWriteDrives, const std::vector<FileTestDrive>& drives);

// ---- The size ---------------------------------------------------------------------------------

constexpr uint32_t kFileTestPieceBytes = 65536;

// The bytes to write on a volume with freeBytes available to the program, for the FILE_WRITE_CAP
// text (its decimal value as _wtoi reads it): with a last character "%" that many percent of the
// free space, at most 90 % (min(cap, 90) x (free / 100)); otherwise that many MiB, at most 80 %
// of the free space (min(cap x 2^20, (free / 10) x 8)). All in 64-bit arithmetic. A cap of 0, a
// negative cap or no number plans 0 bytes.
uint64_t FileTestBytes(const std::wstring& fileWriteCap, uint64_t freeBytes);

// Whether the cap asks for a test at all (its value is above 0).
bool FileTestCapAsksForTest(const std::wstring& fileWriteCap);

// The 64 KiB pieces that the test writes and reads back on a volume, for a cap and the free
// space: 0 when the cap asks for no test; otherwise the pieces of the planned bytes as the
// original loop counted them (k x 65,536 bytes give k - 1 pieces, more than k x 65,536 give k),
// and at least one, so that a volume without room for a piece is written to (and fails) rather
// than passed untested.
uint64_t FileTestPieces(const std::wstring& fileWriteCap, uint64_t freeBytes);

// ---- Names and bytes ------------------------------------------------------------------------

// The first folder number of a run from a seed (seed mod 1000), and the folder and file name of a
// number: "hvrntmp%04d.tmp" (numbers from 0 to 9999; larger ones wrap).
uint32_t FileTestFirstNumber(uint32_t seed);
std::wstring FileTestName(uint32_t number);
// The number after a folder name that is taken (0 after 9999).
uint32_t FileTestNextNumber(uint32_t number);
// How many numbers a run tries before it gives up on a volume whose names are all taken: every
// name, so that leftovers of earlier runs (even all of the first thousand) never make a volume
// look unformatted.
constexpr uint32_t kFileTestNameTries = 10000;
// The folder "X:\name" and the file "X:\name\name" of a volume and a name.
std::wstring FileTestFolder(const std::wstring& volume, const std::wstring& name);
std::wstring FileTestFile(const std::wstring& volume, const std::wstring& name);

// The bytes of piece `index` of a run's file: a pseudo-random sequence of the seed and the index,
// so that each piece differs from the others and a piece read back from the wrong place is seen.
void FillFileTestPiece(uint32_t seed, uint64_t index, uint8_t* out, size_t bytes);

// ---- Progress ---------------------------------------------------------------------------------

// Percent of done out of total units (0 when total is 0, at most 100).
int FileTestPercent(uint64_t done, uint64_t total);
// The tile's text while a volume is written: "書込みテスト <volume> [残り:h:mm]", the remaining
// time from the seconds so far at percent: (e x 100 / percent - e) / 60 + 1 minutes (percent 0
// counts as 1).
std::wstring FileTestProgressText(const std::wstring& volume, int percent, uint32_t elapsedSeconds);

// ---- The notice ---------------------------------------------------------------------------------

// The message box of a volume whose test folder cannot be created.
extern const wchar_t kFileTestNoticeTitle[];  // "ファイルアクセスエラー"
std::wstring FileTestNoticeText(const std::wstring& volume);
