// The disk tester's results apart from the window: the bytes it hands back (and what the launcher
// reads from them), the verdict of a run, the result words, the report's bytes and its folder.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "core/disktest_result.h"
#include "core/sharedecode.h"

namespace {

// One run of drives with the given outcomes, as the engine records it: the start, each drive's
// end, the end of the run.
DiskResultBlock RunOf(const std::vector<std::pair<int, DriveTestOutcome>>& drives, bool endedNormally = true,
                    DiskResultBlock block = DiskResultBlock()) {
    // The calls follow the engine's order: the count first, every drive marked selected before any
    // end is recorded, then the finish. Passing an earlier block as the default argument lets a
    // second run build on the first.
    BeginDiskRun(block, static_cast<int>(drives.size()));
    for (const auto& d : drives) MarkDriveSelected(block, d.first);
    for (const auto& d : drives) RecordDriveEnd(block, d.first, d.second);
    FinishDiskRun(block, endedNormally, static_cast<int>(drives.size()));
    return block;
}

// The defaults give a drive with no S.M.A.R.T. finding, file result 0, and a test that ended.
DriveTestOutcome Outcome(uint8_t read, uint8_t smart = 0, uint8_t file = 0, bool ended = true) {
    DriveTestOutcome o;
    o.read = read;
    o.smartState = smart;
    o.fileResult = file;
    o.ended = ended;
    return o;
}

// What the launcher's tHDD item makes of the block (17 bytes, byte 16 never written).
ShareDecodeResult Launcher(const DiskResultBlock& block) {
    // The block's bytes go into a zeroed 17-byte buffer, so byte 16 and every byte past
    // kDriveResultBlockBytes stay 0.
    uint8_t bytes[17] = {};
    for (size_t i = 0; i < kDriveResultBlockBytes; ++i) bytes[i] = block.bytes[i];
    const int none[kMaxLights] = {};
    return DecodeShareBlock(bytes, sizeof(bytes), L"tHDD", 8, none);
}

// Byte 0 is the status and byte 1 drive 0's byte. In the status, the low three bits count the
// drives started, 0x08 marks a normal end, 0x10 a pass, 0x20 not tested, 0x40 a caution and 0x80 a
// S.M.A.R.T. error. In the drive byte, R reads 1 for a pass, 2 at the end, 0 for a failure and 3
// for not tested; bit 1 is clear only in the stopped case, bit 4 marks a caution and bit 5 an
// error.
TEST(DiskResultBlock, OneDriveByItsOutcome) {
    const struct {
        const char* what;
        DriveTestOutcome outcome;
        uint8_t status;
        uint8_t drive;
        int state;
        int light;
    } cases[] = {
        {"pass", Outcome(READ_OK), 0x19, 0xC7, ITEM_PASS, LIGHT_PASS},
        {"read to the disk's end", Outcome(READ_AT_END), 0x19, 0xCB, ITEM_PASS, LIGHT_PASS},
        {"S.M.A.R.T. caution", Outcome(READ_OK, 1), 0x59, 0xD7, ITEM_FAIL, LIGHT_CAUTION},
        {"S.M.A.R.T. error", Outcome(READ_OK, 2), 0x99, 0xE7, ITEM_FAIL, LIGHT_FAIL},
        {"read failure", Outcome(READ_FAILED), 0x09, 0x83, ITEM_FAIL, LIGHT_FAIL},
        // The read passed: bits 2-3 keep R, bit 6 and bit 7 say the file test failed.
        {"file failure", Outcome(READ_OK, 0, 2), 0x09, 0x07, ITEM_FAIL, LIGHT_FAIL},
        // Not tested: the test did not run to its end (no light), R 3, and the run is no pass.
        {"not tested", Outcome(READ_NOT_TESTED), 0x29, 0x8D, ITEM_FAIL, LIGHT_NONE},
        {"stopped", Outcome(READ_FAILED, 0, 0, false), 0x09, 0x81, ITEM_FAIL, LIGHT_NONE},
    };
    for (const auto& c : cases) {
        DiskResultBlock block = RunOf({{0, c.outcome}});
        EXPECT_EQ(c.status, block.Status()) << c.what;
        EXPECT_EQ(c.drive, block.Drive(0)) << c.what;
        // Every byte after the drive's own byte stays 0.
        for (size_t i = 2; i < kDriveResultBlockBytes; ++i) EXPECT_EQ(0, block.bytes[i]) << c.what << " byte " << i;
        ShareDecodeResult read = Launcher(block);
        EXPECT_EQ(c.state, read.state) << c.what;
        EXPECT_EQ(c.light, read.lights[0]) << c.what;
    }
}

// 0x02 means two drives started, with neither the normal-end bit nor the pass bit; the launcher
// reads that as a break, not a fail.
TEST(DiskResultBlock, AStoppedRunIsABreakForTheLauncher) {
    DiskResultBlock block = RunOf({{1, Outcome(READ_FAILED, 0, 0, false)}, {2, Outcome(READ_FAILED, 0, 0, false)}}, false);
    EXPECT_EQ(0x02, block.Status()) << "two started, not ended normally, a failure";
    EXPECT_EQ(ITEM_BREAK, Launcher(block).state);
}

TEST(DiskResultBlock, EightDrivesAndADriveWithoutAByte) {
    std::vector<std::pair<int, DriveTestOutcome>> drives;
    for (int n = 0; n < 8; ++n) drives.push_back({n, Outcome(READ_OK)});
    DiskResultBlock block = RunOf(drives);
    EXPECT_EQ(0x1F, block.Status()) << "eight started: the count reads 7 (seven or more), never 0";
    for (int n = 0; n < 8; ++n) EXPECT_EQ(0xC7, block.Drive(n)) << n;
    ShareDecodeResult read = Launcher(block);
    EXPECT_EQ(ITEM_PASS, read.state);
    for (int n = 0; n < 8; ++n) EXPECT_EQ(LIGHT_PASS, read.lights[n]) << n;

    // The count is capped at 7, so 6 stays 6 and 8 becomes 7.
    EXPECT_EQ(0u, StartedCountBits(0));
    EXPECT_EQ(6u, StartedCountBits(6));
    EXPECT_EQ(7u, StartedCountBits(7));
    EXPECT_EQ(7u, StartedCountBits(8));

    // PhysicalDrive9 has no byte; its failure still fails the run.
    DiskResultBlock ninth = RunOf({{1, Outcome(READ_OK)}, {9, Outcome(READ_FAILED)}});
    // 0x0A means two started, a normal end and no pass: drive 9's failure reaches the status while
    // the bytes from index 9 on stay 0.
    EXPECT_EQ(0x0A, ninth.Status());
    EXPECT_EQ(0xC7, ninth.Drive(1));
    for (size_t i = 9; i < kDriveResultBlockBytes; ++i) EXPECT_EQ(0, ninth.bytes[i]) << i;
}

TEST(DiskResultBlock, OneFailureWinsOverNotTestedAndPasses) {
    DiskResultBlock block = RunOf({{0, Outcome(READ_OK)}, {1, Outcome(READ_NOT_TESTED)}, {2, Outcome(READ_FAILED)}});
    // 0x0B is three started and a normal end with neither the pass bit nor the not-tested bit, so
    // the failure decides. In the next run the not-tested drive after the failure adds no 0x20.
    EXPECT_EQ(0x0B, block.Status());
    block = RunOf({{0, Outcome(READ_FAILED)}, {1, Outcome(READ_NOT_TESTED)}});
    EXPECT_EQ(0x0A, block.Status()) << "a not-tested drive after a failure leaves it failed";
}

TEST(DiskResultBlock, ARunOfNoDriveTestedNothing) {
    DiskResultBlock block = RunOf({});
    // 0x28 is the normal-end bit plus the not-tested bit, with a count of 0.
    EXPECT_EQ(0x28, block.Status()) << "ended normally, not tested: never a pass";
    EXPECT_EQ(ITEM_FAIL, Launcher(block).state);
}

TEST(DiskResultBlock, LaterRunsKeepSelectionsAndSmartStatesOfEarlierOnes) {
    DiskResultBlock block = RunOf({{0, Outcome(READ_OK, 1)}, {1, Outcome(READ_FAILED)}});
    block = RunOf({{1, Outcome(READ_OK)}}, true, block);
    // The second run tests only drive 1. The 0x40 caution from drive 0 in the first run stays in
    // the status beside this run's pass, and drive 0 keeps its first-run byte 0xD7.
    EXPECT_EQ(0x59, block.Status()) << "passed this time; the caution of the first run stays";
    EXPECT_EQ(0xD7, block.Drive(0)) << "drive 0 keeps its last result";
    EXPECT_EQ(0xC7, block.Drive(1));
}

// Each finding is one line marked [#n] and ended with CR LF. A read failure gives two lines, an
// access error and a read error, and a caution on the same drive comes before them. Not tested
// wins the panel over a caution, and a failure wins over everything; a clean run has a single line
// with no line end.
TEST(DiskRunVerdict, PanelAndInformationLines) {
    const struct {
        const char* what;
        std::vector<std::pair<int, DriveTestOutcome>> drives;
        uint32_t colour;
        std::wstring status;
        std::wstring information;
    } cases[] = {
        {"pass", {{0, Outcome(READ_OK)}, {1, Outcome(READ_AT_END)}}, kStatusPassed, L"PASS",
         L"エラーは検出されませんでした。"},
        {"caution", {{0, Outcome(READ_OK)}, {1, Outcome(READ_OK, 1)}}, kStatusCaution, L"警告",
         L"[#1] - S.M.A.R.T.警告が検出されました。\r\n"},
        {"S.M.A.R.T. error", {{2, Outcome(READ_OK, 2)}}, kStatusFailed, L"Fail",
         L"[#2] - S.M.A.R.T.エラーが検出されました。\r\n"},
        {"read failure", {{0, Outcome(READ_OK)}, {3, Outcome(READ_FAILED)}}, kStatusFailed, L"Fail",
         L"[#3] - ディスクアクセスエラーが検出されました。\r\n[#3] - リードエラーが検出されました。\r\n"},
        {"file failure: a write error, no read error", {{1, Outcome(READ_OK, 0, 4)}}, kStatusFailed, L"Fail",
         L"[#1] - ライトエラーが検出されました。\r\n"},
        {"not tested", {{0, Outcome(READ_NOT_TESTED)}}, kStatusNotTested, L"未テスト",
         L"[#0] - 管理者権限がないため、テストされませんでした。\r\n"},
        {"not tested and a caution", {{0, Outcome(READ_NOT_TESTED)}, {1, Outcome(READ_OK, 1)}}, kStatusNotTested,
         L"未テスト",
         L"[#0] - 管理者権限がないため、テストされませんでした。\r\n[#1] - S.M.A.R.T.警告が検出されました。\r\n"},
        {"caution and a read failure on one drive", {{5, Outcome(READ_FAILED, 1)}}, kStatusFailed, L"Fail",
         L"[#5] - S.M.A.R.T.警告が検出されました。\r\n[#5] - ディスクアクセスエラーが検出されました。\r\n"
         L"[#5] - リードエラーが検出されました。\r\n"},
    };
    for (const auto& c : cases) {
        DiskRunVerdict v = JudgeDiskRun(RunOf(c.drives));
        EXPECT_TRUE(v.colourChanges) << c.what;
        EXPECT_EQ(c.colour, v.colour) << c.what;
        EXPECT_EQ(c.status, v.statusText) << c.what;
        EXPECT_EQ(c.information, v.information) << c.what;
    }
}

TEST(DiskRunVerdict, EightDrivesAllListed) {
    std::vector<std::pair<int, DriveTestOutcome>> drives;
    // Odd drives fail their read and even ones read a caution, so every drive has a line to find.
    for (int n = 0; n < 8; ++n) drives.push_back({n, Outcome(n % 2 ? READ_FAILED : READ_OK, n % 2 ? 0 : 1)});
    DiskRunVerdict v = JudgeDiskRun(RunOf(drives));
    EXPECT_EQ(L"Fail", v.statusText);
    for (int n = 0; n < 8; ++n) {
        const std::wstring line = n % 2 ? L"[#" + std::to_wstring(n) + L"] - リードエラーが検出されました。\r\n"
                                        : L"[#" + std::to_wstring(n) + L"] - S.M.A.R.T.警告が検出されました。\r\n";
        EXPECT_NE(std::wstring::npos, v.information.find(line)) << n;
    }
}

TEST(DriveResultText, WordsByKind) {
    // The lambda sets the five fields the cases vary; smartRead defaults to read.
    auto state = [](uint8_t smart, uint8_t test, uint8_t file, uint8_t failed, bool smartRead = true) {
        DriveResultState s;
        s.smartState = smart;
        s.smartRead = smartRead;
        s.testState = test;
        s.fileResult = file;
        s.failed = failed;
        return s;
    };
    // Kind 0 gives the S.M.A.R.T. words: unread is always N/A, and 2 and 3 are both Error. Kind 1
    // gives the test state: 0 PASS, 2 Fail, 3 Not tested, others N/A. Kind 2 gives the file result
    // code, and kind 3 follows the failed flag alone, so test state 2 without it is PASS.
    const struct {
        DriveResultState s;
        int kind;
        const char* text;
    } cases[] = {
        {state(0, 0, 0, 0), 0, "OK"},          {state(1, 0, 0, 0), 0, "Caution"},
        {state(2, 0, 0, 0), 0, "Error"},       {state(3, 0, 0, 0), 0, "Error"},
        // S.M.A.R.T. that could not be read was not judged: never "OK".
        {state(0, 0, 0, 0, false), 0, "N/A"},  {state(0, 2, 0, 1, false), 0, "N/A"},
        {state(0, 0, 0, 0, false), 1, "PASS"},
        {state(0, 0, 0, 0), 1, "PASS"},        {state(0, 2, 0, 0), 1, "Fail"},
        {state(0, 1, 0, 0), 1, "N/A"},         {state(0, 0xFF, 0, 0), 1, "N/A"},
        {state(0, 3, 0, 0), 1, "Not tested"},  {state(0, 0, 0, 0), 2, "PASS"},
        {state(0, 0, 2, 0), 2, "File Write Error"}, {state(0, 0, 3, 0), 2, "File Write Error"},
        {state(0, 0, 4, 0), 2, "File Read Error"},  {state(0, 0, 5, 0), 2, "File Read Error"},
        {state(0, 0, 6, 0), 2, "Partition Format error"}, {state(0, 0, 10, 0), 2, "File Delete Error"},
        {state(0, 0, 7, 0), 2, "Unknown Error"},    {state(0, 0, 1, 0), 2, "Unknown Error"},
        {state(0, 2, 0, 1), 3, "Physical Read Error"}, {state(0, 2, 2, 0), 3, "PASS"},
        {state(0, 3, 0, 0), 3, "Not tested"},  {state(0, 2, 0, 0), 4, "Fail"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.text, DriveResultText(c.s, c.kind)) << c.kind << " " << c.text;
}

TEST(Report, SettingByteNameAndFolder) {
    // The byte is on only when the first value is 1; it is then the second value plus 1, so 3
    // gives 4, while 255 turns it off.
    EXPECT_EQ(0, ReportSettingByte(0, 0));
    EXPECT_EQ(0, ReportSettingByte(2, 0));
    EXPECT_EQ(1, ReportSettingByte(1, 0));
    EXPECT_EQ(4, ReportSettingByte(1, 3));
    EXPECT_EQ(0, ReportSettingByte(1, 255)) << "DETAILS_LOG 255 turns the report off";
    // The month, day and time parts are each padded to two digits.
    EXPECT_EQ(L"QZ_DriveTest20240307_090503.txt", GeneratedReportName(2024, 3, 7, 9, 5, 3));

    // The stub expands %TEMP% to a fixed folder, so the cases do not depend on the machine.
    auto expand = [](const std::wstring& text) {
        std::wstring out = text;
        const std::wstring var = L"%TEMP%";
        size_t at = out.find(var);
        if (at != std::wstring::npos) out.replace(at, var.size(), L"C:\\Users\\tech\\Temp");
        return out;
    };
    const std::wstring program = L"D:\\qz\\";
    // A leading root: in any case becomes the program folder's drive, and only at the start. A
    // single leading backslash puts the path under the program folder. An empty setting, a UNC
    // path, another drive, a relative path and roo: all stay as they are.
    const struct {
        const wchar_t* setting;
        const wchar_t* folder;
    } cases[] = {
        {L"", L""},
        {L"%TEMP%\\", L"C:\\Users\\tech\\Temp\\"},
        {L"root:\\logs\\", L"D:\\logs\\"},
        {L"ROOT:\\logs\\ROOT\\root\\", L"D:\\logs\\D\\root\\"},
        {L"Root:\\a\\", L"D:\\a\\"},
        {L"\\reports\\", L"D:\\qz\\reports\\"},
        {L"\\\\server\\share\\", L"\\\\server\\share\\"},
        {L"E:\\logs\\", L"E:\\logs\\"},
        {L"logs\\", L"logs\\"},
        {L"roo:\\x\\", L"roo:\\x\\"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.folder, ReportFolder(c.setting, program, expand)) << c.setting;
}

// Reads the whole fixture in binary, in 4096-byte chunks, so CR LF survives; a missing file gives
// an empty string, which the caller's ASSERT_FALSE catches.
std::string Fixture(const char* name) {
    std::string path = std::string(CORE_FIXTURES_DIR) + "/disktester/" + name;
    std::string bytes;
    if (FILE* f = std::fopen(path.c_str(), "rb")) {
        char buffer[4096];
        size_t n;
        while ((n = std::fread(buffer, 1, sizeof(buffer), f)) > 0) bytes.append(buffer, n);
        std::fclose(f);
    }
    return bytes;
}

// Four drives: a passed hard disk, an SSD whose read failed, a USB stick whose file test failed and
// that has no product id (an empty serial field), and a drive that was not tested, with an empty
// serial number and no S.M.A.R.T. read. The identity lines come from each drive's own fields,
// every one of them there. The fixture is the report as code page 932 bytes with CR LF.
TEST(Report, BytesOfFourDrives) {
    std::vector<ReportDrive> drives(4);
    drives[0].driveNumber = 1;
    drives[0].driveKind = DRIVE_KIND_HDD;
    drives[0].state.testState = TEST_PASSED;
    drives[0].startTime = 1000;
    // 3723000 ms is 1 h 2 min 3 s of testing.
    drives[0].endTime = 1000 + 3723000;
    drives[0].avgSpeed = 123.456f;
    drives[0].sizeBytes = 3000000000ull;
    drives[0].state.smartRead = true;
    drives[0].model = "QZLAB HD2000A-7K";
    drives[0].serial = "QZH4K7201931";
    drives[0].letters = " C:D:";

    drives[1].driveNumber = 2;
    drives[1].driveKind = DRIVE_KIND_SSD;
    drives[1].state.testState = TEST_FAILED;
    drives[1].state.failed = 1;
    drives[1].state.smartState = 1;
    drives[1].startTime = 0xFFFFF000u;  // the clock wrapped during the test
    drives[1].endTime = 0xFFFFF000u + 5500;
    drives[1].sizeBytes = 2000000000ull;
    drives[1].state.smartRead = true;
    drives[1].model = "QZLAB SATA SSD 256G";
    drives[1].serial = "QZS0256B7731";
    drives[1].letters = " ";

    drives[2].driveNumber = 3;
    drives[2].driveKind = DRIVE_KIND_USB;
    drives[2].state.testState = TEST_FAILED;
    drives[2].state.fileResult = 2;
    drives[2].endTime = 600000;
    drives[2].avgSpeed = 35.0f;
    drives[2].sizeBytes = 8004829184ull;
    drives[2].model = " - ";
    drives[2].letters = " E:";

    drives[3].driveNumber = 4;
    drives[3].driveKind = DRIVE_KIND_HDD;
    drives[3].state.testState = TEST_NOT_TESTED;
    drives[3].sizeBytes = 3000000000ull;
    drives[3].model = "ONLY MODEL";
    drives[3].letters = " ";

    const std::string expected = Fixture("report_four_drives.txt");
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(expected, DiskReportText(drives));
    // A list with no drives gives no bytes at all.
    EXPECT_EQ("", DiskReportText({}));
}

// Line ends inside a field (a device's own text) stay inside its line.
TEST(Report, AFieldIsOneLine) {
    ReportDrive d;
    d.model = "A\nB";
    d.serial = "C\r\nD";
    d.letters = " E:";
    const std::string text = DiskReportText({d});
    // A lone LF becomes one space and CR LF becomes two, so the model and serial each stay on
    // their own line.
    EXPECT_NE(std::string::npos, text.find(":A B\r\n")) << text;
    EXPECT_NE(std::string::npos, text.find(":C  D\r\n")) << text;
    // The letters are wrapped in parentheses, and the drive's part ends with a blank line.
    EXPECT_NE(std::string::npos, text.find(":( E:)\r\n\r\n")) << text;
}

// The lines added to the information box after the verdict each start on a line of their own,
// also after the one line of a clean run, which has no line end.
TEST(InformationBox, EachAppendedLineOnALineOfItsOwn) {
    // A CR LF goes in first unless the text is empty or already ends in CR LF. A lone CR is not
    // taken as a line end, so the CR LF is still added after it.
    const std::wstring cancelled = L"レポートファイルは保存されませんでした。\r\n";
    const struct {
        std::wstring before, after;
    } cases[] = {
        {L"[Information]\r\nエラーは検出されませんでした。",
         L"[Information]\r\nエラーは検出されませんでした。\r\n" + cancelled},
        {L"[Information]\r\n[#1] - リードエラーが検出されました。\r\n",
         L"[Information]\r\n[#1] - リードエラーが検出されました。\r\n" + cancelled},
        {L"", cancelled},
        {L"\r", L"\r\r\n" + cancelled},
    };
    for (const auto& c : cases) {
        std::wstring text = c.before;
        AppendInformationLine(text, cancelled);
        EXPECT_EQ(c.after, text);
    }
}

}  // namespace
