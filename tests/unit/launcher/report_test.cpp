// The result summary, the result list's rows and the report file.
//
// Tests whose name holds "Language" also run under LC_ALL=ja_JP.UTF-8 (Japanese string table,
// ANSI code page 932) and check the texts of whichever language is active.
#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "fw/afx.h"
#include "maindlg.h"
#include "report_summary.h"
#include "report_writer.h"
#include "scriptdlg.h"
#include "testkit/tempdir.h"

namespace {

// Unit tests for the launcher's report code: memory and battery texts, summary rows built from a
// system record and a run, result list rows and their on-screen form, report lines in CSV and
// padded-text form, and writing report files (appending, open and write failures, replacing
// through a temporary file, connecting a network folder, run-log naming). The file helpers write,
// read and list raw bytes, so each test compares exact file contents. FakeConnector stands in for
// the network connection, and FailingFile makes a chosen write fail. Language-dependent tests pick
// their expected texts by comparing the user's default locale ID with one value. The last fixture
// drives the main window's own members on a window object that is never created, and it puts back
// the current folder that object moves.
bool Japanese() { return ::GetUserDefaultLCID() == 1041; }

using testkit::TempDir;

// Creates the file, or empties it if it exists, and writes the bytes with no text conversion, so a
// test can lay down an exact earlier report or settings file.
void WriteBytes(const CString& file, const std::string& bytes) {
    HANDLE h = ::CreateFileW(file, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD done = 0;
    ::WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &done, nullptr);
    ::CloseHandle(h);
}

// The file's bytes; "<missing>" when it does not exist.
std::string ReadBytes(const CString& file) {
    // Reads in 4 KiB chunks until ReadFile reports zero bytes; the "<missing>" marker lets a
    // single EXPECT_EQ check both that a file is absent and what a file contains.
    HANDLE h = ::CreateFileW(file, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE) return "<missing>";
    std::string out;
    char buffer[4096];
    DWORD n = 0;
    while (::ReadFile(h, buffer, sizeof(buffer), &n, nullptr) && n > 0) out.append(buffer, n);
    ::CloseHandle(h);
    return out;
}

// The names of the files in a folder (path ends with a backslash), sorted.
std::vector<std::string> Listing(const CString& dir) {
    std::vector<std::string> names;
    WIN32_FIND_DATAW fd;
    // Only plain files are collected, so folder entries such as "." and ".." are skipped; sorting
    // makes comparisons independent of enumeration order, and any temporary report file left
    // behind would appear in the list.
    HANDLE h = ::FindFirstFileW(dir + L"*", &fd);
    if (h == INVALID_HANDLE_VALUE) return names;
    do {
        if (!(fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) names.push_back(CStringA(fd.cFileName).GetString());
    } while (::FindNextFileW(h, &fd));
    ::FindClose(h);
    std::sort(names.begin(), names.end());
    return names;
}
using Names = std::vector<std::string>;

// Expected separator between appended reports: 51 '#' characters with a CRLF before and after, so
// the separator always sits on its own line after the old content.
const std::string kSeparator = "\r\n" + std::string(51, '#') + "\r\n";

// A connection that records its arguments and answers with a fixed code.
struct FakeConnector {
    // calls counts every connection attempt; the other fields hold only the arguments of the
    // latest attempt.
    int calls = 0;
    CString remote, user, password;
    bool userNull = false, passwordNull = false;
    DWORD answer = NO_ERROR;
    // The lambda captures this, so the FakeConnector must outlive every use of the returned
    // connector; null user or password pointers set the flags and are stored as empty strings,
    // which lets tests tell a null argument from an empty one.
    NetworkConnector Get() {
        return [this](const CString& r, const wchar_t* u, const wchar_t* p) {
            ++calls;
            remote = r;
            userNull = !u;
            passwordNull = !p;
            user = u ? u : L"";
            password = p ? p : L"";
            return answer;
        };
    }
};

// A file whose write number failAt (1-based) fails as on a full disk; earlier writes go through.
class FailingFile : public CStdioFile {
public:
    explicit FailingFile(int failAt) : failAt_(failAt) {}
    // Every Write call counts, including one that writes a separator; at the failAt-th call it
    // sets the file's error state to ERROR_DISK_FULL and returns FALSE without writing, so writes
    // before it reach the file and none are attempted at that point.
    BOOL Write(const void* data, UINT count) override {
        if (++writes_ == failAt_) {
            m_bError = true;
            m_lastError = ERROR_DISK_FULL;
            return FALSE;
        }
        return CStdioFile::Write(data, count);
    }

private:
    int failAt_;
    int writes_ = 0;
};

// For tests that only check success and the resulting bytes: it uses a fresh connector whose calls
// are never inspected and an ordinary file.
bool Write(const REPORT_FILE& report) {
    FakeConnector net;
    CStdioFile file;
    return WriteReportFile(report, net.Get(), file);
}

// ---------------------------------------------------------------------------------------------
// Memory and battery texts

TEST(MemoryText, WholeGigabytesAndTenths) {
    // The expected texts show truncation to tenths with a trailing ".0" dropped, not rounding:
    // 2047/1024 = 1.999 gives "1.9", 4196/1024 = 4.097 gives "4", 1125/1024 = 1.099 gives "1" and
    // 1127/1024 = 1.1006 gives "1.1".
    const struct {
        DWORD mb;
        const wchar_t* text;
    } cases[] = {
        {8192, L"8"},  {8704, L"8.5"}, {16000, L"15.6"}, {4196, L"4"},    {2047, L"1.9"},
        {1023, L"0.9"}, {0, L"0"},     {1125, L"1"},     {1127, L"1.1"}, {32768, L"32"},
    };
    for (const auto& c : cases) EXPECT_STREQ(c.text, MemoryGbText(c.mb).GetString()) << c.mb;
}

TEST(MemoryText, LanguageOfMemoryAndBatteryTexts) {
    const bool jp = Japanese();
    EXPECT_STREQ(jp ? L"8 GB  (スロット:2/4)" : L"8 GB  (Dimm :2/4)", MemoryText(8192, 2, 4).GetString());
    EXPECT_STREQ(jp ? L"1.9 GB  (スロット:1/2)" : L"1.9 GB  (Dimm :1/2)", MemoryText(2047, 1, 2).GetString());
    // 40000 of 50000 mWh gives 80%; with no full-charge figure only the designed capacity is
    // shown, and with no designed capacity the detail is empty.
    EXPECT_STREQ(jp ? L"  [劣化状態 80% フル充電:40000 mWh/初期50000 mWh]"
                    : L"  [Deterioration 80% Full:40000mWh/Designed50000mWh]",
                 BatteryDetailText(50000, 40000).GetString());
    EXPECT_STREQ(jp ? L"  [初期容量50000mWh]" : L"  [Designed Capacity 50000mWh]",
                 BatteryDetailText(50000, 0).GetString());
    EXPECT_STREQ(L"", BatteryDetailText(0, 40000).GetString());
}

// ---------------------------------------------------------------------------------------------
// Summary rows

SYSINF_INFO FixedRecord() {
    // Every field the summary reads is set, so each row has a known value; memoryMB 8704 is
    // exactly 8.5 GB, and the two battery figures give 80%.
    SYSINF_INFO info;
    info.cpuName = L"Example CPU 3.0GHz";
    info.coreCount = 4;
    info.threadCount = 8;
    info.packageCount = 1;
    info.pcSerial = L"SN123";
    info.pcModel = L"Model-X1";
    info.pcVendor = L"Vendor Co";
    info.biosVersion = L"1.02";
    info.biosVendor = L"BiosMaker";
    info.gpuNames[0] = L"GPU A";
    info.gpuCount = 1;
    info.computerName = L"PC01";
    info.userName = L"tech";
    info.memoryMB = 8704;
    info.memoryDeviceCount = 4;
    info.populatedSlotCount = 2;
    info.osName = L"Windows 10 Pro";
    info.buildNumber = 19045;
    info.batteryText = L"Main battery";
    info.battery0Designed = 50000;
    info.battery0FullCharged = 40000;
    info.usbCameraName = L"Cam 1";
    info.opticalDriveCount = 2;
    return info;
}

// input2 holds a comma and quotes to show that summary values keep them unchanged; verdict 1 is
// the Good word.
SUMMARY_RUN FixedRun() {
    SUMMARY_RUN run;
    run.input1 = L"A-100";
    run.input2 = L"note, \"quoted\"";
    run.verdict = 1;
    run.scriptName = L"Full test";
    run.batteryInfo = 1;
    struct tm t{};
    t.tm_year = 2024 - 1900;
    t.tm_mon = 2;
    t.tm_mday = 5;
    t.tm_hour = 14;
    t.tm_min = 7;
    t.tm_sec = 9;
    // tm_isdst = -1 lets _mktime64 decide daylight saving, so the date and time read back as
    // 2024/03/05 14:07:09 in any time zone.
    t.tm_isdst = -1;
    run.time = _mktime64(&t);
    // The first drive has no capacity: only the second gets rows, numbered 2.
    run.devices.drives = {{L"Disk One", L"", L"S1"}, {L"Disk Two", L"512 GB", L"S2"}};
    // Two optical drives counted, one read.
    run.devices.opticalIds = {L"DVD-RW X"};
    // The expected network rows keep only Intel Ethernet and Wireless AC, numbered 1 and 2; the
    // Bluetooth adapter gets a Bluetooth row of its own, and the virtual adapter and the loopback
    // without an address get no row.
    run.devices.adapters = {
        {L"Virtual Ethernet", L"00:00:00:00:00:01", 6},
        {L"Intel Ethernet", L"00:1a:2b:3c:4d:5e", 6},
        {L"Bluetooth Device (PAN)", L"00:00:00:00:00:02", 6},
        {L"Loopback", L"", 24},
        {L"Wireless AC", L"aa:bb:cc:dd:ee:ff", 71},
    };
    return run;
}

// Ignores the key and always returns the built-in label, so the expected labels are the default
// English ones in every language.
CString DefaultLabel(const wchar_t* key, const wchar_t* defaultLabel) {
    (void)key;
    return defaultLabel;
}

TEST(Summary, LanguageRowsOfAFixedRecord) {
    const bool jp = Japanese();
    CStringArray labels, values;
    // Because the expected count leaves no room for this stale entry, BuildSummaryRows has to
    // empty both arrays before filling them.
    labels.Add(L"left over");
    BuildSummaryRows(FixedRecord(), FixedRun(), DefaultLabel, labels, values);
    // Drive rows are numbered by position in the list, optical rows by the drive count even when
    // fewer IDs were read, and there are two video rows even though only one GPU is present.
    const struct {
        const wchar_t* label;
        const wchar_t* value;
    } expected[] = {
        {L"No.", L"A-100"},
        {L"Note", L"note, \"quoted\""},
        {L"Date", L"2024/03/05"},
        {L"Time", L"14:07:09"},
        {L"Test Results", jp ? L"正常" : L"Good"},
        {L"Computer Name", L"PC01"},
        {L"User Name", L"tech"},
        {L"PC Vendor", L"Vendor Co"},
        {L"PC Model", L"Model-X1"},
        {L"PC Serial", L"SN123"},
        {L"CPU Name", L"Example CPU 3.0GHz"},
        {L"CPU Core", jp ? L"\t4 コア 8 スレッド  1 ソケット\n" : L"\t4 Cores 8 Threads  1 Sockets\n"},
        {L"Memory", jp ? L"8.5 GB  (スロット:2/4)" : L"8.5 GB  (Dimm :2/4)"},
        {L"Storage2", L"Disk Two"},
        {L"Capacity2", L"512 GB"},
        {L"Serial#2", L"S2"},
        {L"Optical Drive1", L"DVD-RW X"},
        {L"Optical Drive2", L""},
        {L"Video1", L"GPU A"},
        {L"Video2", L""},
        {L"Network1", L"Intel Ethernet [00:1a:2b:3c:4d:5e]"},
        {L"Network2", L"Wireless AC [aa:bb:cc:dd:ee:ff]"},
        {L"Bluetooth1", L"Bluetooth Device (PAN)"},
        {L"WebCam", L"Cam 1"},
        {L"Battery", jp ? L"Main battery  [劣化状態 80% フル充電:40000 mWh/初期50000 mWh]"
                        : L"Main battery  [Deterioration 80% Full:40000mWh/Designed50000mWh]"},
        {L"BIOS", L"BiosMaker (Version:1.02)"},
        {L"Windows version", L"Windows 10 Pro"},
        {L"Build", L"Build 19045"},
        {L"Test results", L"Full test"},
    };
    const size_t n = sizeof(expected) / sizeof(expected[0]);
    // Both arrays must have the expected length before indexing, so a short array fails the test
    // instead of reading out of range.
    ASSERT_EQ(static_cast<INT_PTR>(n), labels.GetSize());
    ASSERT_EQ(labels.GetSize(), values.GetSize());
    for (size_t i = 0; i < n; ++i) {
        EXPECT_STREQ(expected[i].label, labels[static_cast<INT_PTR>(i)].GetString()) << i;
        EXPECT_STREQ(expected[i].value, values[static_cast<INT_PTR>(i)].GetString()) << i;
    }
}

TEST(Summary, LanguageVerdictWords) {
    const bool jp = Japanese();
    const struct {
        int verdict;
        const wchar_t *en, *jp;
    } cases[] = {{1, L"Good", L"正常"}, {2, L"Fail", L"不良"}, {0, L"Break", L"中断"}, {-1, L"Break", L"中断"}};
    for (const auto& c : cases) {
        SUMMARY_RUN run = FixedRun();
        run.verdict = c.verdict;
        CStringArray labels, values;
        // values[4] is the fifth leading row, Test Results, which comes right after No., Note,
        // Date and Time.
        BuildSummaryRows(FixedRecord(), run, DefaultLabel, labels, values);
        // The leading table rows give one summary row each, so the row number is the index.
        EXPECT_STREQ(jp ? c.jp : c.en, values[4].GetString()) << c.verdict;
    }
}

TEST(Summary, NothingScannedLeavesOnlyTheFixedRows) {
    SYSINF_INFO info;
    SUMMARY_RUN run;
    // batteryInfo 0 turns the battery detail off even though a designed capacity is set, so only
    // batteryText remains.
    run.batteryInfo = 0;
    info.batteryText = L"No battery";
    info.battery0Designed = 50000;
    CStringArray labels, values;
    BuildSummaryRows(info, run, DefaultLabel, labels, values);
    // 13 leading rows, two video rows, webcam, battery, BIOS, Windows, build, test.
    ASSERT_EQ(21, labels.GetSize());
    // With no drives, optical IDs or adapters, rows 13 to 20 are Video1, Video2, WebCam, Battery,
    // BIOS, Windows, Build and test, so Battery is index 16 and Build is index 19.
    EXPECT_STREQ(L"Video1", labels[13].GetString());
    EXPECT_STREQ(L"No battery", values[16].GetString());  // battery detail off
    EXPECT_STREQ(L"", values[19].GetString());            // build 0
}

TEST(Summary, LabelsFromTheSettingsSectionOfTheLanguage) {
    TempDir dir;
    CString ini = dir.path + L"config.ini";
    // UTF-16 with a byte-order mark, so the profile functions read the Japanese text exactly.
    std::wstring text = L"\xFEFF[log]\r\ncModel=\r\ncDrive=ドライブ\r\n[log_eng]\r\ncDriveCap=Size\r\ncTest=" +
                        std::wstring(300, L'x') + L"\r\n";
    // The wide string's bytes are copied as they lie in memory, two bytes per character with the
    // byte-order mark first.
    WriteBytes(ini, std::string(reinterpret_cast<const char*>(text.data()), text.size() * 2));

    // true reads the [log] section and false reads [log_eng].
    LabelReader jp = SettingsLabelReader(ini, true);
    // A key present with an empty value yields an empty label rather than the default; a key
    // missing from the section yields the default even when the other section has it.
    EXPECT_STREQ(L"", jp(L"cModel", L"PC Model").GetString());
    EXPECT_STREQ(L"ドライブ", jp(L"cDrive", L"Storage").GetString());
    EXPECT_STREQ(L"Capacity", jp(L"cDriveCap", L"Capacity").GetString());

    LabelReader en = SettingsLabelReader(ini, false);
    EXPECT_STREQ(L"PC Model", en(L"cModel", L"PC Model").GetString());  // no fallback to [log]
    // The 300-character value comes back cut to 255 characters.
    EXPECT_EQ(255, en(L"cTest", L"Test results").GetLength());

    SUMMARY_RUN run;
    run.devices.drives = {{L"Disk", L"1 TB", L"S9"}};
    SYSINF_INFO info;
    CStringArray labels, values;
    // Only the capacity label comes from the settings here; each drive label gets the drive's
    // position, 1, appended, which gives "Size1" alongside the default "Storage1" and "Serial#1".
    BuildSummaryRows(info, run, en, labels, values);
    EXPECT_STREQ(L"Storage1", labels[13].GetString());
    EXPECT_STREQ(L"Size1", labels[14].GetString());
    EXPECT_STREQ(L"Serial#1", labels[15].GetString());
}

// ---------------------------------------------------------------------------------------------
// Result list rows

TEST(ResultList, RowsSplitAtTheirFirstTwoCommas) {
    const struct {
        const wchar_t *row, *caption, *word, *type;
    } cases[] = {
        {L"HDD,Pass, tHDD", L"HDD", L"Pass", L"tHDD"},
        {L"Fan\xFF0C rear,Fail, tDevice", L"Fan\xFF0C rear", L"Fail", L"tDevice"},
        {L"Tool,Pass, tEXT, custom", L"Tool", L"Pass", L"tEXT, custom"},
        {L",-, tNet", L"", L"-", L"tNet"},
        {L"Keyboard,Pass", L"Keyboard", L"Pass", L""},
        {L"Only", L"Only", L"", L""},
        {L"", L"", L"", L""},
    };
    for (const auto& c : cases) {
        CString caption(L"old"), word(L"old"), type(L"old");
        // Outputs start as "old" to prove each is overwritten, with empty strings for missing
        // parts; the caption ends at the first ASCII comma and the word at the second, the rest
        // becomes the type without its leading space, and the full-width comma U+FF0C is never a
        // separator.
        SplitResultRow(c.row, caption, word, type);
        EXPECT_STREQ(c.caption, caption.GetString()) << CStringA(c.row).GetString();
        EXPECT_STREQ(c.word, word.GetString()) << CStringA(c.row).GetString();
        EXPECT_STREQ(c.type, type.GetString()) << CStringA(c.row).GetString();
    }
}

TEST(ResultList, SummaryRowsThenItemsWithTheirWordInEitherLanguage) {
    CStringArray labels, values, rows;
    labels.Add(L"PC Model");
    values.Add(L"X1");
    labels.Add(L"Memory");
    values.Add(L"8 GB");
    rows.Add(L"HDD,Pass, tHDD");
    // MakeResultRow turns the caption's ASCII comma into U+FF0C, so splitting the row later gives
    // back the whole caption.
    rows.Add(MakeResultRow(L"LAN, port 1", ITEM_FAIL, L"tNet"));
    rows.Add(L"Audio,Break, tEXT, custom");
    rows.Add(L"Camera,-, tCam");
    const struct {
        bool japanese;
        const wchar_t* words[4];
    } cases[] = {
        {true, {L"正常", L"不良", L"中断", L"-"}},
        {false, {L"Passed", L"Failed", L"Break", L"-"}},
    };
    for (const auto& c : cases) {
        // Summary pairs come first, in order, then one row per result with the caption as label;
        // Pass, Fail and Break become the language's word and "-" stays as it is.
        std::vector<REPORT_ROW> list = ResultListRows(labels, values, rows, c.japanese);
        ASSERT_EQ(6u, list.size());
        EXPECT_STREQ(L"PC Model", list[0].label.GetString());
        EXPECT_STREQ(L"8 GB", list[1].value.GetString());
        const wchar_t* captions[] = {L"HDD", L"LAN\xFF0C port 1", L"Audio", L"Camera"};
        for (int j = 0; j < 4; ++j) {
            EXPECT_STREQ(captions[j], list[2 + j].label.GetString()) << j;
            EXPECT_STREQ(c.words[j], list[2 + j].value.GetString()) << c.japanese << j;
        }
    }
    CStringArray none;
    // Three empty arrays give no rows.
    EXPECT_TRUE(ResultListRows(none, none, none, false).empty());
}

// The list shows no control character; the report keeps the value's bytes.
TEST(ResultList, ListCellsWithoutControlCharactersReportAsItIs) {
    CStringArray labels, values, rows;
    labels.Add(L"CPU Core");
    values.Add(L"\t4 Cores 8 Threads  1 Sockets\n");
    labels.Add(L"Odd\r\nlabel");
    values.Add(L"\x7F\x85x");
    rows.Add(L"HDD,Pass, tHDD");
    std::vector<REPORT_ROW> report = ResultListRows(labels, values, rows, false);
    // The report rows keep the raw values for the file, while ShownListRows replaces each control
    // character one for one with a space for display.
    std::vector<REPORT_ROW> shown = ShownListRows(report);
    ASSERT_EQ(3u, shown.size());
    EXPECT_STREQ(L"\t4 Cores 8 Threads  1 Sockets\n", report[0].value.GetString());
    EXPECT_STREQ(L" 4 Cores 8 Threads  1 Sockets ", shown[0].value.GetString());
    EXPECT_STREQ(L"Odd  label", shown[1].label.GetString());
    // 0x7F and 0x85 each become a space, so two spaces stand before the x.
    EXPECT_STREQ(L"  x", shown[1].value.GetString());
    EXPECT_STREQ(L"HDD", shown[2].label.GetString());
    EXPECT_STREQ(L"Passed", shown[2].value.GetString());
}

// ---------------------------------------------------------------------------------------------
// Report lines and files

TEST(ReportLine, CsvAndTextForms) {
    // The CSV form quotes both fields and turns ASCII commas into U+3001 and double quotes into
    // U+201D. The text form pads the label with spaces to 30 characters, or adds two spaces when
    // the label is already 30 or longer: 29 characters get one space, 30 and 40 get two. The text
    // form keeps commas and quotes.
    const struct {
        const wchar_t *label, *value;
        bool text;
        const wchar_t* line;
    } cases[] = {
        {L"PC Model", L"X1", false, L"\"PC Model\",\"X1\""},
        {L"Note", L"a,b \"c\"", false, L"\"Note\",\"a\x3001" L"b \x201D" L"c\x201D\""},
        {L"x,\"y\"", L"", false, L"\"x\x3001\x201Dy\x201D\",\"\""},
        {L"Time", L"14:07:09", true, L"Time                          14:07:09"},
        {L"", L"v", true, L"                              v"},
        {L"12345678901234567890123456789", L"v", true, L"12345678901234567890123456789 v"},
        {L"123456789012345678901234567890", L"v", true, L"123456789012345678901234567890  v"},
        {L"1234567890123456789012345678901234567890", L"v", true, L"1234567890123456789012345678901234567890  v"},
        {L"Note", L"a,\"b\"", true, L"Note                          a,\"b\""},
    };
    for (const auto& c : cases) EXPECT_STREQ(c.line, ReportListLine({c.label, c.value}, c.text).GetString()) << c.label;
}

TEST(ReportFile, CsvAndTextFilesExactly) {
    TempDir dir;
    // The last value holds a tab and a lone line feed to show how they reach the file.
    std::vector<REPORT_ROW> rows = {{L"PC Model", L"X1"}, {L"Memory", L"8 GB"}, {L"CPU Core", L"\t4 Cores\n"}};
    const struct {
        bool text;
        std::string bytes;
    } cases[] = {
        {false, "\"PC Model\",\"X1\"\r\n\"Memory\",\"8 GB\"\r\n\"CPU Core\",\"\t4 Cores\r\n\"\r\n"},
        {true, "PC Model" + std::string(22, ' ') + "X1\r\nMemory" + std::string(24, ' ') + "8 GB\r\nCPU Core" +
                   std::string(22, ' ') + "\t4 Cores\r\n\r\n"},
    };
    for (const auto& c : cases) {
        REPORT_FILE report;
        report.path = dir.path + L"r.csv";
        for (const auto& r : rows) report.lines.push_back(ReportListLine(r, c.text));
        ASSERT_TRUE(Write(report));
        EXPECT_EQ(c.bytes, ReadBytes(report.path)) << c.text;
    }
}

TEST(ReportFile, LanguageBytesInTheAnsiCodePage) {
    TempDir dir;
    REPORT_FILE report;
    report.path = dir.path + L"jp.txt";
    // The file's bytes are the lines converted to the active ANSI code page, so the expected bytes
    // depend on that page.
    report.lines.push_back(ReportListLine({L"機種", L"X1"}, true));
    report.lines.push_back(ReportListLine({L"Note", L"a,\"b\""}, false));
    report.lines.push_back(L"€");
    ASSERT_TRUE(Write(report));
    std::string expected;
    // Padding is counted in code-page bytes: in 1252 the two-character label becomes two bytes
    // plus 28 spaces, and in 932 it becomes four bytes plus 26 spaces, 30 bytes in both cases.
    switch (::GetACP()) {
        case 932:
            // U+20AC has no form in code page 932: the default character stands for it.
            expected = "\x8b\x40\x8e\xed" + std::string(26, ' ') + "X1\r\n" + "\"Note\",\"a\x81\x41\x81\x68" "b\x81\x68\"\r\n" +
                       "?\r\n";
            break;
        case 1252:
            // Characters without a form become the code page's default character.
            expected = "??" + std::string(28, ' ') + "X1\r\n" + "\"Note\",\"a?\x94" "b\x94\"\r\n" + "\x80\r\n";
            break;
        default:
            // Any other code page fails the test rather than passing unchecked.
            FAIL() << "no expectation for code page " << ::GetACP();
    }
    EXPECT_EQ(expected, ReadBytes(report.path)) << ::GetACP();
}

TEST(ReportFile, AppendSeparatorByForm) {
    TempDir dir;
    const std::string old = "\"old\",\"1\"\r\n";
    const std::string line = "\"new\",\"2\"\r\n";
    // With separatorAlways set, appending writes the separator even into a new file; without it,
    // the separator appears only before existing content; with append off, the old content is
    // replaced and no separator is written.
    const struct {
        const char* name;
        bool exists, append, separatorAlways;
        std::string bytes;
    } cases[] = {
        {"list, new file", false, true, true, kSeparator + line},
        {"list, existing", true, true, true, old + kSeparator + line},
        {"template, new file", false, true, false, line},
        {"template, existing", true, true, false, old + kSeparator + line},
        {"no append, existing", true, false, true, line},
    };
    for (const auto& c : cases) {
        REPORT_FILE report;
        report.path = dir.path + L"append.csv";
        ::DeleteFileW(report.path);
        // Each case starts from a deleted file and optionally lays down the old report, so cases
        // do not affect one another.
        if (c.exists) WriteBytes(report.path, old);
        report.lines = {L"\"new\",\"2\""};
        report.append = c.append;
        report.separatorAlways = c.separatorAlways;
        ASSERT_TRUE(Write(report)) << c.name;
        EXPECT_EQ(c.bytes, ReadBytes(report.path)) << c.name;
    }
}

TEST(ReportFile, OpenFailureWritesNothing) {
    TempDir dir;
    REPORT_FILE report;
    // The folder does not exist, so opening fails before anything is written.
    report.path = dir.path + L"no such folder\\r.csv";
    report.lines = {L"x"};
    EXPECT_FALSE(Write(report));
    EXPECT_EQ("<missing>", ReadBytes(report.path));
}

TEST(ReportFile, WriteErrorIsAFailureAndLeavesTheFileAsItWas) {
    TempDir dir;
    const std::string old = "\"old\",\"1\"\r\n";
    // failAt counts Write calls: when appending, the separator is write 1 and lines a, b, c are
    // writes 2 to 4; otherwise the lines are writes 1 to 3.
    const struct {
        const char* name;
        bool exists, append;
        int failAt;
        std::string bytes;
    } cases[] = {
        {"new file, first line", false, false, 1, "<missing>"},
        {"new file, third line", false, false, 3, "<missing>"},
        {"replacing, first line", true, false, 1, old},
        {"replacing, third line", true, false, 3, old},
        {"appended, separator", true, true, 1, old},
        {"appended, second line", true, true, 3, old},
        {"appended to a new file", false, true, 2, "<missing>"},
    };
    for (const auto& c : cases) {
        REPORT_FILE report;
        report.path = dir.path + L"full.csv";
        ::DeleteFileW(report.path);
        if (c.exists) WriteBytes(report.path, old);
        report.lines = {L"a", L"b", L"c"};
        report.append = c.append;
        FakeConnector net;
        FailingFile file(c.failAt);
        // For every case the report fails, the file is closed, the target keeps its earlier bytes
        // (or stays missing), and no temporary file remains in the folder.
        EXPECT_FALSE(WriteReportFile(report, net.Get(), file)) << c.name;
        EXPECT_FALSE(file.IsOpen()) << c.name;
        EXPECT_EQ(c.bytes, ReadBytes(report.path)) << c.name;
        // No temporary file stays behind.
        EXPECT_EQ(c.exists ? Names{"full.csv"} : Names{}, Listing(dir.path)) << c.name;
    }
}

TEST(ReportFile, NewReportReplacesTheOldOneOnlyWhenComplete) {
    TempDir dir;
    REPORT_FILE report;
    report.path = dir.path + L"r.csv";
    // The old report is longer than the new one, so a tail left over from writing in place would
    // show up in the comparison.
    WriteBytes(report.path, std::string(5000, 'o'));
    report.lines = {L"new"};
    ASSERT_TRUE(Write(report));
    EXPECT_EQ("new\r\n", ReadBytes(report.path));
    EXPECT_EQ(Names{"r.csv"}, Listing(dir.path));

    // A report that is open elsewhere without sharing cannot be replaced: a failure, and it
    // keeps its text.
    HANDLE held = ::CreateFileW(report.path, GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    // The handle shares nothing, so the replacement cannot take the report's place while it is
    // held.
    ASSERT_NE(INVALID_HANDLE_VALUE, held);
    report.lines = {L"newer"};
    EXPECT_FALSE(Write(report));
    ::CloseHandle(held);
    EXPECT_EQ("new\r\n", ReadBytes(report.path));
    EXPECT_EQ(Names{"r.csv"}, Listing(dir.path));

    // The temporary file lies beside the report: in its folder, or in the current folder for a
    // bare name.
    EXPECT_EQ(0, ReportTempPath(L"C:\\logs\\r.csv").Find(L"C:\\logs\\~rpt"));
    // Find returning 0 means the temporary name starts with the report's folder plus "~rpt"; a
    // share path keeps its server prefix, and the drive-relative "D:r.csv" keeps its drive.
    EXPECT_EQ(0, ReportTempPath(L"\\\\server\\share\\r.csv").Find(L"\\\\server\\share\\~rpt"));
    EXPECT_EQ(0, ReportTempPath(L"r.csv").Find(L"~rpt"));
    EXPECT_EQ(0, ReportTempPath(L"D:r.csv").Find(L"D:~rpt"));
    // Two calls for the same report give different names, so a leftover temporary file does not
    // block the next report.
    EXPECT_NE(ReportTempPath(L"r.csv"), ReportTempPath(L"r.csv"));
}

// A small volume of its own (a tmpfs that the test set-up mounts when the tests run as root),
// filled to the last byte: the writes of a report fail there as on a full disk.
class FullVolume : public ::testing::Test {
protected:
    // The scratch folder sits under the test executable's folder; both the marker file and a total
    // size of at most 16 MiB are required, otherwise the test is skipped with volume still empty,
    // so TearDown does nothing.
    void SetUp() override {
        wchar_t exe[MAX_PATH];
        ::GetModuleFileNameW(nullptr, exe, MAX_PATH);
        CString root(exe);
        root = root.Left(root.ReverseFind(L'\\') + 1) + L"scratch\\unit\\";
        ULARGE_INTEGER total{};
        // Only a small volume that the set-up marked is ever filled, never the disk of the build.
        if (::GetFileAttributesW(root + L"scratch.mounted") == INVALID_FILE_ATTRIBUTES || !::GetDiskFreeSpaceExW(root, nullptr, &total, nullptr) ||
            total.QuadPart > 16u * 1024 * 1024)
            GTEST_SKIP() << "no small volume at " << CStringA(root).GetString()
                         << ": it is mounted only when the tests run as root under CTest";
        volume = root;
        dir = volume + L"reports\\";
        ::CreateDirectoryW(dir, nullptr);
        filler = volume + L"filler.bin";
    }
    void TearDown() override {
        if (volume.IsEmpty()) return;
        ::DeleteFileW(filler);
        // Empties the reports folder so the folder itself can be removed.
        for (const std::string& name : Listing(dir)) ::DeleteFileW(dir + CString(name.c_str()));
        ::RemoveDirectoryW(dir);
    }
    // Fills the volume to its last byte, then frees free bytes again (0: none).
    void Fill(DWORD free) {
        // Writes 64 KiB blocks until a write fails or writes nothing, then single bytes to use up
        // the last partial block, then shortens the filler by free bytes so exactly that much room
        // opens up.
        HANDLE h = ::CreateFileW(filler, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        ASSERT_NE(INVALID_HANDLE_VALUE, h);
        std::string block(64 * 1024, 'f');
        DWORD done = 0;
        while (::WriteFile(h, block.data(), static_cast<DWORD>(block.size()), &done, nullptr) && done > 0) {
        }
        while (::WriteFile(h, block.data(), 1, &done, nullptr) && done > 0) {
        }
        LARGE_INTEGER size{};
        ::GetFileSizeEx(h, &size);
        ASSERT_GT(size.QuadPart, static_cast<LONGLONG>(free));
        size.QuadPart -= free;
        ::SetFilePointerEx(h, size, nullptr, FILE_BEGIN);
        ::SetEndOfFile(h);
        ::CloseHandle(h);
    }
    CString volume, dir, filler;
};

TEST_F(FullVolume, FailedReportLeavesTheEarlierOneAndNoTemporaryFile) {
    const std::string old = "\"old\",\"1\"\r\n";
    const CString path = dir + L"r.csv";
    REPORT_FILE report;
    report.path = path;
    // Three lines of 4000 bytes: with one page (4096 bytes) free, and the rest of the old
    // report's page, the first line or two fit, never the third.
    for (int i = 0; i < 3; ++i) report.lines.push_back(CString(L'x', 3998));
    // Each line is 3998 'x' characters plus CRLF, 4000 bytes, so a full report is 12000 bytes.
    const std::string fresh = std::string(3998, 'x') + "\r\n";
    const struct {
        const char* name;
        bool append;
        DWORD free;
    } cases[] = {
        {"replacing on a full volume", false, 0},
        {"replacing with one page free", false, 4096},
        {"appending on a full volume", true, 0},
        {"appending with one page free", true, 4096},
    };
    // Each case deletes the filler, restores the old report and refills, so every case starts from
    // the same old file and the same free space.
    for (const auto& c : cases) {
        ::DeleteFileW(filler);
        WriteBytes(path, old);
        Fill(c.free);
        report.append = c.append;
        FakeConnector net;
        CStdioFile file;
        EXPECT_FALSE(WriteReportFile(report, net.Get(), file)) << c.name;
        EXPECT_EQ(old, ReadBytes(path)) << c.name;
        EXPECT_EQ(Names{"r.csv"}, Listing(dir)) << c.name;
    }
    // With room again the same report replaces the old one.
    ::DeleteFileW(filler);
    report.append = false;
    // After the filler is deleted there is room for all 12000 bytes, so the same report now
    // succeeds.
    ASSERT_TRUE(Write(report));
    EXPECT_EQ(fresh + fresh + fresh, ReadBytes(path));
    EXPECT_EQ(Names{"r.csv"}, Listing(dir));
}

// The template form connects the network folder of its path (the path up to its last
// backslash) with the settings' user and password before it opens the file. Whatever the
// connection answers (a share already connected under other credentials, a name the network does
// not know, a cancelled prompt, no network), the open of the file decides. The list form connects
// nothing.
TEST(ReportFile, TemplateFormConnectsItsFolderAndTheOpenDecides) {
    const struct {
        const wchar_t* path;
        const wchar_t* folder;
    } names[] = {
        {L"\\\\server\\share\\folder\\PC_20240305.csv", L"\\\\server\\share\\folder"},
        {L"\\\\server\\share\\r.csv", L"\\\\server\\share"},
        {L"\\\\10.0.0.5\\logs$\\a\\b\\r.txt", L"\\\\10.0.0.5\\logs$\\a\\b"},
        {L"\\folder\\r.csv", L"\\folder"},
        {L"C:\\reports\\r.csv", L""},
        {L"D:r.csv", L""},
        {L"r.csv", L""},
        {L"", L""},
    };
    // Only paths that begin with a backslash give a folder, the text before their last backslash;
    // drive paths, drive-relative names, bare names and the empty path give an empty name.
    for (const auto& n : names) EXPECT_STREQ(n.folder, ReportConnectionName(n.path).GetString()) << CStringA(n.path).GetString();

    // A path that begins with a backslash and opens: the test's folder from the root of its drive,
    // which is the current drive meanwhile.
    TempDir dir;
    wchar_t cwd[MAX_PATH];
    ::GetCurrentDirectoryW(MAX_PATH, cwd);
    // Moving into the test folder makes the rooted path below resolve on that folder's drive.
    ASSERT_TRUE(::SetCurrentDirectoryW(dir.path));
    // The destructor puts back the earlier current folder when the scope ends, including when an
    // ASSERT returns early.
    struct Restore {
        const wchar_t* cwd;
        ~Restore() { ::SetCurrentDirectoryW(cwd); }
    } restore{cwd};
    // Mid(2) drops the drive letter and colon, giving a path that starts with a backslash, which
    // is the kind that gets a connection.
    const CString rooted = dir.path.Mid(2);
    const struct {
        const wchar_t *user, *password;
        DWORD answer;
    } cases[] = {
        {L"tech", L"s3cret", NO_ERROR},
        {L"tech", L"s3cret", ERROR_SESSION_CREDENTIAL_CONFLICT},
        {L"tech", L"s3cret", ERROR_BAD_NET_NAME},
        {nullptr, nullptr, ERROR_CANCELLED},
        {nullptr, nullptr, ERROR_NO_NETWORK},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        REPORT_FILE report;
        report.path = rooted + L"r.csv";
        report.lines = {L"x"};
        report.connectFolder = true;
        report.user = c.user;
        report.password = c.password;
        FakeConnector net;
        net.answer = c.answer;
        CStdioFile file;
        ::DeleteFileW(dir.path + L"r.csv");
        // Every answer, from success to no network, still ends in a written report, because the
        // open of the file decides.
        EXPECT_TRUE(WriteReportFile(report, net.Get(), file));
        EXPECT_EQ("x\r\n", ReadBytes(dir.path + L"r.csv"));
        EXPECT_EQ(1, net.calls);
        // The connector gets the folder without its trailing backslash, called exactly once.
        EXPECT_STREQ(rooted.Left(rooted.GetLength() - 1).GetString(), net.remote.GetString());
        // Null user and password reach the connector as null, not as empty strings.
        EXPECT_EQ(c.user == nullptr, net.userNull);
        EXPECT_EQ(c.password == nullptr, net.passwordNull);
        EXPECT_STREQ(c.user ? c.user : L"", net.user.GetString());
        EXPECT_STREQ(c.password ? c.password : L"", net.password.GetString());
    }

    // A folder that does not open is a failed report, connected or not.
    for (DWORD answer : {static_cast<DWORD>(NO_ERROR), static_cast<DWORD>(ERROR_BAD_NET_NAME)}) {
        REPORT_FILE report;
        report.path = rooted + L"missing\\r.csv";
        report.lines = {L"x"};
        report.connectFolder = true;
        FakeConnector net;
        net.answer = answer;
        CStdioFile file;
        // The connection is still attempted once, but the open fails because the folder is
        // missing.
        EXPECT_FALSE(WriteReportFile(report, net.Get(), file)) << answer;
        EXPECT_EQ(1, net.calls) << answer;
        EXPECT_STREQ((rooted + L"missing").GetString(), net.remote.GetString()) << answer;
    }

    // The list form, and any path that does not begin with a backslash: no connection.
    for (const CString& path : {rooted + L"list.csv", dir.path + L"local.csv"}) {
        for (bool connect : {false, true}) {
            // The rooted path with connect set is the connecting case already covered; the
            // remaining three combinations, the rooted list form and the local path in both forms,
            // must make no call.
            if (connect && path[0] == L'\\') continue;
            REPORT_FILE report;
            report.path = path;
            report.lines = {L"x"};
            report.connectFolder = connect;
            report.password = L"s3cret";
            FakeConnector net;
            CStdioFile file;
            EXPECT_TRUE(WriteReportFile(report, net.Get(), file)) << CStringA(path).GetString();
            EXPECT_EQ(0, net.calls) << CStringA(path).GetString();
        }
    }
}

// The run-log name is the name of the detail file without its ".detail": never a device, and
// short enough for that extension.
TEST(RunLogName, DeviceNamesAndLongNames) {
    SYSTEMTIME day{};
    day.wYear = 2024;
    day.wMonth = 3;
    day.wDay = 1;
    const struct {
        const char* what;
        CString logfile, model, name;
    } cases[] = {
        {"device logfile", L"AUX", L"", L"_AUX"},
        {"device with an extension", L"con.log", L"", L"_con.log"},
        {"device model", L"", L"NUL", L"NUL_20240301.log"},
        {"long logfile", CString(L'L', 255), L"", CString(L'L', 248)},
        {"long logfile keeps its extension", CString(L'L', 251) + L".log", L"", CString(L'L', 244) + L".log"},
        {"long model", L"", CString(L'M', 300), CString(L'M', 244) + L".log"},
    };
    for (const auto& c : cases) {
        // Device names get a "_" prefix, while a model of "NUL" gets a date suffix and is no
        // longer a device name. Names are cut to 248 characters so adding ".detail" stays within
        // 255: 255 L's give 248, 251 L's plus ".log" give 244 plus ".log", and a 300-character
        // model gives 244 M's plus ".log".
        CString name = MakeRunLogName(c.logfile, c.model, day);
        EXPECT_STREQ(c.name.GetString(), name.GetString()) << c.what;
        EXPECT_LE(name.GetLength() + 7, 255) << c.what;
    }
}

// ---------------------------------------------------------------------------------------------
// The main window's members, on a window object that was never created

class MainWindowReport : public ::testing::Test {
protected:
    void SetUp() override {
        wchar_t cwd[MAX_PATH];
        ::GetCurrentDirectoryW(MAX_PATH, cwd);
        // Saved before construction, since creating the window object changes the current folder.
        cwd_ = cwd;
        // The window object moves the current folder to the program folder.
        dlg_.reset(new CqzlaunchDlg);
    }
    void TearDown() override {
        // The window object is destroyed before the folder is restored, so its destructor cannot
        // move the folder again afterwards.
        dlg_.reset();
        ::SetCurrentDirectoryW(cwd_);
    }
    CString cwd_;
    std::unique_ptr<CqzlaunchDlg> dlg_;
};

TEST_F(MainWindowReport, SummaryFromTheWindowsMembers) {
    TempDir dir;
    CString ini = dir.path + L"config.ini";
    // Plain ANSI bytes; the two sections give add1 different values, so row 0's label shows which
    // section was read.
    WriteBytes(ini, "[log_eng]\r\nadd1=Asset\r\n[log]\r\nadd1=Kanri\r\n");
    CqzlaunchDlg& d = *dlg_;
    d.m_configPath = ini;
    d.m_japanese = 0;
    d.m_input1 = L"A-7";
    d.m_input2 = L"second";
    d.m_verdict = 2;
    d.m_runCaption = L"Quick test";
    d.BuildLogSummary();
    ASSERT_EQ(d.m_summaryLabels.GetSize(), d.m_summaryValues.GetSize());
    ASSERT_GE(d.m_summaryLabels.GetSize(), 13);
    EXPECT_STREQ(L"Asset", d.m_summaryLabels[0].GetString());
    EXPECT_STREQ(L"A-7", d.m_summaryValues[0].GetString());
    EXPECT_STREQ(L"second", d.m_summaryValues[1].GetString());
    CString fail;
    // Verdict 2 is compared with string resource 220, not a literal, so the check follows the
    // active language.
    fail.LoadString(220);
    EXPECT_STREQ(fail.GetString(), d.m_summaryValues[4].GetString());
    EXPECT_STREQ(L"Quick test", d.m_summaryValues[d.m_summaryValues.GetSize() - 1].GetString());
    // m_summaryTime is taken when the summary is built, so it lies within a few seconds of now.
    EXPECT_LE(_time64(nullptr) - d.m_summaryTime, 5);

    // A second run starts the lists anew.
    d.m_japanese = 1;
    INT_PTR rows = d.m_summaryLabels.GetSize();
    d.BuildLogSummary();
    // The same row count after a second build shows the arrays are refilled rather than extended,
    // and m_japanese 1 switches the labels to [log].
    EXPECT_EQ(rows, d.m_summaryLabels.GetSize());
    EXPECT_STREQ(L"Kanri", d.m_summaryLabels[0].GetString());
}

TEST_F(MainWindowReport, ReportTakesTheSettingsFormAndAppendBit) {
    TempDir dir;
    CqzlaunchDlg& d = *dlg_;
    d.m_summaryLabels.Add(L"PC Model");
    d.m_summaryValues.Add(L"X1");
    d.m_resultRows.Add(L"HDD,Pass, tHDD");
    d.m_japanese = 0;
    // Only the exact format "txt" selects the text form, so "TXT" writes CSV; the extension
    // follows a dot unless it is empty. An m_logAppend of 3 appends with the separator even to a
    // new file, while 0 and 2 write no separator.
    const struct {
        const char* name;
        const wchar_t *format, *ext, *file;
        int append;
        std::string bytes;
    } cases[] = {
        {"csv", L"csv", L"csv", L"r.csv", 0, "\"PC Model\",\"X1\"\r\n\"HDD\",\"Passed\"\r\n"},
        {"TXT is not txt", L"TXT", L"csv", L"r.csv", 2, "\"PC Model\",\"X1\"\r\n\"HDD\",\"Passed\"\r\n"},
        {"txt, append bit", L"txt", L"txt", L"r.txt", 3,
         kSeparator + "PC Model" + std::string(22, ' ') + "X1\r\nHDD" + std::string(27, ' ') + "Passed\r\n"},
        {"no extension", L"csv", L"", L"r", 0, "\"PC Model\",\"X1\"\r\n\"HDD\",\"Passed\"\r\n"},
    };
    for (const auto& c : cases) {
        d.m_logFormat = c.format;
        d.m_logAppend = c.append;
        ::DeleteFileW(dir.path + c.file);
        EXPECT_TRUE(d.WriteLogReport(dir.path + L"r", c.ext)) << c.name;
        EXPECT_EQ(c.bytes, ReadBytes(dir.path + c.file)) << c.name;
    }
    // A missing folder makes the report fail.
    EXPECT_FALSE(d.WriteLogReport(dir.path + L"missing\\r", L"csv"));
}

TEST_F(MainWindowReport, LanguageOfTheResultListControl) {
    CqzlaunchDlg& d = *dlg_;
    CWnd parent;
    // A hidden popup window serves as the list control's parent, since the dialog itself is never
    // created.
    ASSERT_TRUE(parent.CreateEx(0, L"STATIC", L"", WS_POPUP, CRect(0, 0, 600, 300), nullptr, 0));
    ASSERT_TRUE(d.m_resultList.Create(LVS_REPORT | WS_BORDER, CRect(0, 0, 500, 280), &parent, 1004));
    // The expected widths are 225 = 150 × 1.5 and 510 = 340 × 1.5.
    d.m_scaleX = 1.5;
    d.m_japanese = Japanese() ? 1 : 0;
    EXPECT_EQ(0, d.InitResultList());
    EXPECT_TRUE(d.m_resultList.GetExtendedStyle() & LVS_EX_GRIDLINES);
    EXPECT_EQ(225, d.m_resultList.GetColumnWidth(0));
    EXPECT_EQ(510, d.m_resultList.GetColumnWidth(1));
    const wchar_t* headers[] = {Japanese() ? L"項目名" : L"Items", Japanese() ? L"内容" : L"content"};
    for (int col = 0; col < 2; ++col) {
        wchar_t text[64] = L"";
        LVCOLUMNW c{};
        c.mask = LVCF_TEXT;
        c.pszText = text;
        c.cchTextMax = 64;
        // Reads each column header back through LVM_GETCOLUMNW into a 64-character buffer.
        ASSERT_TRUE(d.m_resultList.SendMessage(LVM_GETCOLUMNW, static_cast<WPARAM>(col), reinterpret_cast<LPARAM>(&c)));
        EXPECT_STREQ(headers[col], text);
    }

    d.FillResultList();
    // Before any run both arrays are empty, so the list stays empty.
    EXPECT_EQ(0, d.m_resultList.GetItemCount());  // no run yet

    d.m_summaryLabels.Add(L"PC Model");
    d.m_summaryValues.Add(L"X1");
    d.m_summaryLabels.Add(L"CPU Core");
    d.m_summaryValues.Add(L"\t4 Cores 8 Threads  1 Sockets\n");
    d.m_resultRows.Add(L"HDD,Pass, tHDD");
    d.m_resultRows.Add(MakeResultRow(L"Fan, rear", ITEM_FAIL, L"tDevice"));
    d.m_resultRows.Add(MakeResultRow(L"Tool", ITEM_PASS, L"tEXT, custom"));
    // A second fill that still yields 5 items shows that filling replaces the list's rows instead
    // of appending to them.
    for (int round = 0; round < 2; ++round) {  // filling again replaces the rows
        d.FillResultList();
        ASSERT_EQ(5, d.m_resultList.GetItemCount());
        EXPECT_STREQ(L"PC Model", d.m_resultList.GetItemText(0, 0).GetString());
        EXPECT_STREQ(L"X1", d.m_resultList.GetItemText(0, 1).GetString());
        // The list shows the CPU-core value without its tab and line feed.
        EXPECT_STREQ(L" 4 Cores 8 Threads  1 Sockets ", d.m_resultList.GetItemText(1, 1).GetString());
        EXPECT_STREQ(L"HDD", d.m_resultList.GetItemText(2, 0).GetString());
        EXPECT_STREQ(Japanese() ? L"正常" : L"Passed", d.m_resultList.GetItemText(2, 1).GetString());
        EXPECT_STREQ(L"Fan\xFF0C rear", d.m_resultList.GetItemText(3, 0).GetString());
        EXPECT_STREQ(Japanese() ? L"不良" : L"Failed", d.m_resultList.GetItemText(3, 1).GetString());
        EXPECT_STREQ(L"Tool", d.m_resultList.GetItemText(4, 0).GetString());
        EXPECT_STREQ(Japanese() ? L"正常" : L"Passed", d.m_resultList.GetItemText(4, 1).GetString());
    }
    // The list control is destroyed before its parent.
    d.m_resultList.DestroyWindow();
    parent.DestroyWindow();
}

}  // namespace
