// The disk tester's results apart from the window: the 16 bytes it hands back to the launcher, the
// verdict of a run (status panel, information lines), the result words of a drive, the report
// file's bytes and where the report goes. No Windows header.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/disktest_engine.h"
#include "core/drive_scan.h"

// ---- The result block -----------------------------------------------------------------------

// Byte 0, the status byte.
enum DiskStatusBits : uint8_t {
    STATUS_STARTED_MASK = 0x07,  // drive tests started in the run: 0 to 6, and 7 for seven or more
    STATUS_PRESENT = 0x08,       // the run ended normally (clear: the window was closed during it)
    STATUS_RESULT_MASK = 0x30,   // 01 passed so far, 00 a drive failed, 10 a drive was not tested
    STATUS_RESULT_PASSED = 0x10,
    STATUS_RESULT_NOT_TESTED = 0x20,
    STATUS_SMART_SHIFT = 6,      // bits 6-7: OR of the drives' S.M.A.R.T. states (1 caution, 2 error)
};
// Byte 1 + n, the byte of PhysicalDrive n (n 0 to 7).
enum DiskDriveBits : uint8_t {
    DRIVE_SELECTED = 0x01,       // selected in this or an earlier run of the process
    DRIVE_ENDED = 0x02,          // the drive's test ran to its end
    DRIVE_READ_SHIFT = 2,        // bits 2-3: the read result R (DriveRead); 0 a failed read
    DRIVE_READ_MASK = 0x0C,
    DRIVE_SMART_SHIFT = 4,       // bits 4-5: the drive's S.M.A.R.T. state
    DRIVE_SMART_MASK = 0x30,
    DRIVE_READ_AND_FILE_OK = 0x40,  // the read passed and the file test did not fail
    DRIVE_FILE_OK = 0x80,        // the file test did not fail
};

struct DiskResultBlock {
    uint8_t bytes[kDriveResultBlockBytes] = {};
    uint8_t Status() const { return bytes[0]; }
    // The byte of a drive; 0 for a drive without one (8 and above).
    uint8_t Drive(int driveNumber) const;
};

// The started-test count as bits 0-2: a count of seven or more is 7 (so that a run of eight drives
// is never read as a run that started none).
uint8_t StartedCountBits(int started);

// The start of a run that starts `started` drive tests: the count into bits 0-2, bits 4-5 to 01
// (passed so far). Bits 6-7 and the drive bytes keep what earlier runs of the process left.
void BeginDiskRun(DiskResultBlock& block, int started);
// A drive goes into the run: bit 0 of its byte.
void MarkDriveSelected(DiskResultBlock& block, int driveNumber);

// How one drive's test ended.
struct DriveTestOutcome {
    uint8_t read = READ_FAILED;  // DriveRead: 0 failed, 1 read, 2 read to the disk's end, 3 not tested
    bool ended = false;          // the test was not stopped (it ran to its end)
    uint8_t fileResult = 0;      // the file test's code; 0 passed or nothing to test
    uint8_t smartState = 0;      // 0 OK, bit 0 caution, bit 1 error
};
// The drive's byte and the status byte after its test: bit 1 when it ran to its end (a drive that
// was not tested did not), R in bits 2-3, its S.M.A.R.T. state in bits 4-5, bit 6 when the read
// passed and the file test did not fail, bit 7 when the file test did not fail. The status byte's
// bits 4-5 become 00 when the read or the file test failed, 10 when the drive was not tested (and
// no drive failed); its bits 6-7 collect the S.M.A.R.T. state.
void RecordDriveEnd(DiskResultBlock& block, int driveNumber, const DriveTestOutcome& outcome);
// The end of a run: bit 3 is set when the run ended normally. A run that started no drive test
// tested nothing: its bits 4-5 become 10 (not tested), never "passed".
void FinishDiskRun(DiskResultBlock& block, bool endedNormally, int started);

// ---- The verdict of a run -------------------------------------------------------------------

// Colours of the status panel (ARGB).
constexpr uint32_t kStatusRunning = 0xFF00BFFF;
constexpr uint32_t kStatusPassed = 0xFF008000;
constexpr uint32_t kStatusCaution = 0xFFFFFF00;
constexpr uint32_t kStatusFailed = 0xFFFF0000;
constexpr uint32_t kStatusNotTested = 0xFF808080;

struct DiskRunVerdict {
    bool colourChanges = false;
    uint32_t colour = kStatusRunning;
    std::wstring statusText;   // "PASS", "警告", "Fail" or "未テスト"
    std::wstring information;  // the lines appended to the information box
};
// From the status byte and the drive bytes: the panel's colour (green passed, yellow a caution,
// red a failure or a S.M.A.R.T. error, grey a drive not tested), its text and the information
// lines, one set per drive that was ever selected (S.M.A.R.T. warning, S.M.A.R.T. error, not tested
// or disk access and read error, write error), or the one line of a clean run.
DiskRunVerdict JudgeDiskRun(const DiskResultBlock& block);

// Appends a line (ended by "\r\n") to the information box's text, on a line of its own: a text
// that does not end with a line end (the one line of a clean run has none) gets one first.
void AppendInformationLine(std::wstring& information, const std::wstring& line);

// ---- Result words ---------------------------------------------------------------------------

// A drive's test state on its tile: started or stopped, running, passed, failed, not tested.
enum DriveTestState : uint8_t {
    TEST_PASSED = 0,
    TEST_RUNNING = 1,
    TEST_FAILED = 2,
    TEST_NOT_TESTED = 3,
    TEST_STARTED = 0xFF,
};
// What the report and the window say of one drive's test.
struct DriveResultState {
    uint8_t smartState = 0;
    bool smartRead = false;  // the last scan read the drive's S.M.A.R.T. attributes
    uint8_t testState = TEST_STARTED;
    uint8_t fileResult = 0;
    uint8_t failed = 0;  // the surface read failed in the last test
};
// Kind 0 S.M.A.R.T. ("OK", "Caution", "Error"; "N/A" when it was not read: a drive whose
// S.M.A.R.T. could not be read was not judged, so it is never "OK"), 1 overall ("PASS", "Fail",
// "Not tested", "N/A"),
// 2 file test ("PASS", "File Write Error", ...), 3 surface read ("PASS", "Physical Read Error",
// "Not tested"); other kinds as 1.
std::string DriveResultText(const DriveResultState& state, int kind);

// ---- The report -----------------------------------------------------------------------------

// 0 when SAVE_LOG is not 1, else DETAILS_LOG + 1 as a byte (any detail level but 255 turns the
// report on).
uint8_t ReportSettingByte(int32_t saveLog, int32_t detailsLog);

// "QZ_DriveTest%04d%02d%02d_%02d%02d%02d.txt" of a local time.
std::wstring GeneratedReportName(int year, int month, int day, int hour, int minute, int second);

// The report folder of a LOG_PATH setting: empty for an empty setting (no folder); a setting that
// starts with "%" expanded by `expand`; one that starts with "root:" (any case) with every
// occurrence of its first four characters, spelled as in the setting, replaced by the drive
// letter of programFolder; one that starts with a single "\" below programFolder; any other
// unchanged. The report's path is the folder followed directly by the file name.
std::wstring ReportFolder(const std::wstring& logPath, const std::wstring& programFolder,
                          const std::function<std::wstring(const std::wstring&)>& expand);

// One drive of the report.
struct ReportDrive {
    int driveNumber = 0;
    uint8_t driveKind = 0;
    DriveResultState state;
    uint32_t startTime = 0;  // ms of the process clock
    uint32_t endTime = 0;
    float avgSpeed = 0.0f;
    uint64_t sizeBytes = 0;  // read again when the report is written
    // The drive's own fields (DriveFields) as bytes of the ANSI code page: model, serial number and
    // volume list (" " and "X:" for each volume).
    std::string model;
    std::string serial;
    std::string letters;
};
// The report's bytes: per drive its block of lines with the fixed labels in code page 932, CR LF,
// an empty line after each drive; the model, serial and volume lines from the drive's own fields,
// each line always there (an empty field gives an empty value after its label), the volume list
// in parentheses.
std::string DiskReportText(const std::vector<ReportDrive>& drives);
