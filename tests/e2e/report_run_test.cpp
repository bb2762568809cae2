// A script run ends in a report file, written at once when the script asks for it.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "e2e/e2e_util.h"

namespace {

using e2e::Program;
using e2e::ShipFolder;

const DWORD kWaitMs = 60000;

// auto_exit: the report is written on the result screen and the launcher ends by itself.
TEST(ReportRun, AutoExitWritesTheReportAndEndsTheLauncher) {
    ShipFolder folder;
    folder.Copy(L"halvorn.exe");
    folder.WriteIni(L"config.ini",
                    L"[script64]\r\nexec1=internal\r\n[log]\r\nshow=0\r\nlog_format=csv\r\n"
                    L"[log_eng]\r\nadd1=Asset\r\n");
    folder.WriteIni(L"scr640.ini",
                    L"[COMMON]\r\ncaption=Quick\r\ncaption_eng=Quick\r\nautorun=1\r\nauto_exit=1\r\nlogfile=quick\r\n"
                    L"[ITEM00]\r\ncaption=Missing, tester\r\nselect=1\r\nmodule=no_such.exe\r\ntype=tCPU\r\n"
                    L"[ITEM01]\r\ncaption=Off\r\nselect=0\r\nmodule=x.exe\r\ntype=tCPU\r\n");
    Program p;
    ASSERT_TRUE(p.Start(folder.Path(L"halvorn.exe"), L"/scr:0 /r:A-17", folder.Path()));
    DWORD code = 99;
    ASSERT_TRUE(p.WaitExit(kWaitMs, &code)) << "the launcher did not end by itself";
    EXPECT_EQ(0u, code);

    std::vector<std::string> lines = e2e::Lines(folder.Read(L"quick.csv"));
    ASSERT_GE(lines.size(), 6u);
    EXPECT_EQ("\"Asset\",\"A-17\"", lines[0]);
    auto has = [&](const std::string& l) { return std::find(lines.begin(), lines.end(), l) != lines.end(); };
    // Summary rows, then one row per item with its result word; the caption's comma stays inside
    // its quoted field (the full-width comma of the row becomes "," in code page 1252).
    EXPECT_TRUE(has("\"Test Results\",\"Break\"")) << folder.Read(L"quick.csv");
    EXPECT_TRUE(has("\"Test results\",\"Quick\"")) << folder.Read(L"quick.csv");
    EXPECT_EQ("\"Off\",\"-\"", lines.back());
    EXPECT_EQ("\"Missing, tester\",\"Break\"", lines[lines.size() - 2]);
}

// auto_exit with a report that cannot be written (a folder stands where the file would go): no
// box holds up the unattended end. The result screen says which report is missing, the debug log
// says why, and the launcher ends by itself with exit code 1.
TEST(ReportRun, AutoExitWithAnUnwritableReportEndsWithExitCode1) {
    ShipFolder folder;
    folder.Copy(L"halvorn.exe");
    folder.WriteIni(L"config.ini", L"[common]\r\ndeblog=1\r\n[script64]\r\nexec1=internal\r\n[log]\r\nshow=0\r\n"
                                   L"log_format=csv\r\n");
    folder.WriteIni(L"scr640.ini",
                    L"[COMMON]\r\nautorun=1\r\nauto_exit=1\r\nlogfile=blocked\r\n"
                    L"[ITEM00]\r\ncaption=Missing\r\nselect=1\r\nmodule=no_such.exe\r\ntype=tCPU\r\n");
    ASSERT_TRUE(::CreateDirectoryW(folder.Path(L"blocked.csv").c_str(), nullptr));
    Program p;
    ASSERT_TRUE(p.Start(folder.Path(L"halvorn.exe"), L"/scr:0", folder.Path()));
    HWND main = p.WaitWindow(L"QZコンソール", kWaitMs);
    ASSERT_NE(nullptr, main);
    const int kReportNote = 8112;
    std::wstring note;
    EXPECT_TRUE(e2e::WaitUntil(
        [&] {
            if (::IsWindowVisible(::GetDlgItem(main, kReportNote))) note = e2e::ItemText(main, kReportNote);
            return !note.empty() || !::IsWindow(main);
        },
        kWaitMs));
    EXPECT_EQ(L"The report could not be saved.\nblocked.csv", note);
    DWORD code = 99;
    ASSERT_TRUE(p.WaitExit(kWaitMs, &code)) << "the launcher did not end by itself";
    EXPECT_EQ(1u, code);

    std::string log = folder.Read(L"hvrlog1.txt");
    EXPECT_NE(std::string::npos, log.find("Report not replaced: blocked.csv (")) << log;
    EXPECT_NE(std::string::npos, log.find("Automatic report not written: blocked.csv")) << log;
}

// autolog without auto_exit: the technician is there, so a report that cannot be written is said
// in a box, and the result screen stays for a save by hand.
TEST(ReportRun, AutologWithAnUnwritableReportAsksTheTechnician) {
    ShipFolder folder;
    folder.Copy(L"halvorn.exe");
    folder.WriteIni(L"config.ini", L"[script64]\r\nexec1=internal\r\n[log]\r\nlog_format=txt\r\n");
    folder.WriteIni(L"scr640.ini",
                    L"[COMMON]\r\nautorun=1\r\nautolog=1\r\nlogfile=blocked\r\n"
                    L"[ITEM00]\r\ncaption=Missing\r\nselect=1\r\nmodule=no_such.exe\r\ntype=tCPU\r\n");
    ASSERT_TRUE(::CreateDirectoryW(folder.Path(L"blocked.txt").c_str(), nullptr));
    Program p;
    ASSERT_TRUE(p.Start(folder.Path(L"halvorn.exe"), L"/scr:0", folder.Path()));
    HWND main = p.WaitWindow(L"QZコンソール", kWaitMs);
    ASSERT_NE(nullptr, main);
    HWND box = p.WaitWindow(L"halvorn", kWaitMs);
    ASSERT_NE(nullptr, box) << "no message box";
    EXPECT_TRUE(::IsWindowVisible(::GetDlgItem(main, 1004)));
    EXPECT_FALSE(::IsWindowVisible(::GetDlgItem(main, 8112)));
    ::PostMessageW(box, WM_COMMAND, IDOK, 0);
    EXPECT_TRUE(e2e::WaitUntil([&] { return !::IsWindow(box); }, kWaitMs));
    EXPECT_TRUE(p.Running());
    e2e::PressCloseButton(main);
    DWORD code = 99;
    EXPECT_TRUE(p.WaitExit(kWaitMs, &code));
    EXPECT_EQ(0u, code);
}

// autolog alone: the report is written and the result screen stays up.
TEST(ReportRun, AutologKeepsTheResultScreen) {
    ShipFolder folder;
    folder.Copy(L"halvorn.exe");
    folder.WriteIni(L"config.ini", L"[script64]\r\nexec1=internal\r\n[log]\r\nlog_format=txt\r\n");
    folder.WriteIni(L"scr640.ini",
                    L"[COMMON]\r\nautorun=1\r\nautolog=1\r\nlogfile=kept\r\n"
                    L"[ITEM00]\r\ncaption=Off\r\nselect=0\r\nmodule=x.exe\r\ntype=tCPU\r\n"
                    L"[ITEM01]\r\ncaption=Missing\r\nselect=1\r\nmodule=no_such.exe\r\ntype=tCPU\r\n");
    Program p;
    ASSERT_TRUE(p.Start(folder.Path(L"halvorn.exe"), L"/scr:0", folder.Path()));
    HWND main = p.WaitWindow(L"QZコンソール", kWaitMs);
    ASSERT_NE(nullptr, main);
    const std::string last = std::string("Missing") + std::string(23, ' ') + "Break\r\n";
    ASSERT_TRUE(e2e::WaitUntil([&] { return folder.Read(L"kept.txt").find(last) != std::string::npos; }, kWaitMs));
    std::vector<std::string> lines = e2e::Lines(folder.Read(L"kept.txt"));
    ASSERT_GE(lines.size(), 2u);
    // Text form: labels padded to 30 bytes.
    EXPECT_EQ(std::string("Off") + std::string(27, ' ') + "-", lines[lines.size() - 2]);
    EXPECT_EQ(std::string("Missing") + std::string(23, ' ') + "Break", lines.back());
    EXPECT_TRUE(::IsWindowVisible(::GetDlgItem(main, 1004)));
    EXPECT_TRUE(p.Running());
    e2e::PressCloseButton(main);
    EXPECT_TRUE(p.WaitExit(kWaitMs));
}

// Enter on the result screen does nothing; Esc goes back to the menu, and the launcher stays.
TEST(ReportRun, EscOnTheResultScreenGoesBackToTheMenu) {
    ShipFolder folder;
    folder.Copy(L"halvorn.exe");
    folder.WriteIni(L"config.ini", L"[script64]\r\nexec1=internal\r\n[log]\r\nlog_format=txt\r\n");
    folder.WriteIni(L"scr640.ini",
                    L"[COMMON]\r\nautorun=1\r\nautolog=1\r\nlogfile=back\r\n"
                    L"[ITEM00]\r\ncaption=Missing\r\nselect=1\r\nmodule=no_such.exe\r\ntype=tCPU\r\n");
    Program p;
    ASSERT_TRUE(p.Start(folder.Path(L"halvorn.exe"), L"/scr:0", folder.Path()));
    HWND main = p.WaitWindow(L"QZコンソール", kWaitMs);
    ASSERT_NE(nullptr, main);
    HWND list = nullptr;  // the result screen's, made once the window has shown
    ASSERT_TRUE(e2e::WaitUntil(
        [&] {
            list = ::GetDlgItem(main, 1004);
            return folder.Exists(L"back.txt") && ::IsWindowVisible(list);
        },
        kWaitMs));

    ::PostMessageW(main, WM_KEYDOWN, VK_RETURN, 0);
    ::PostMessageW(main, WM_KEYDOWN, VK_ESCAPE, 0);
    HWND summary = ::GetDlgItem(main, 1042);  // the summary field of the menu
    EXPECT_TRUE(e2e::WaitUntil([&] { return !::IsWindow(main) || ::IsWindowVisible(summary); }, kWaitMs));
    ASSERT_TRUE(::IsWindow(main)) << "the launcher ended";
    EXPECT_FALSE(::IsWindowVisible(list));
    e2e::PressCloseButton(main);
    EXPECT_TRUE(p.WaitExit(kWaitMs));
}

}  // namespace

namespace {

// The report in the user's language and in the ANSI code page: 932 on a Japanese system. Runs in
// English and, through its own test entry, under LC_ALL=ja_JP.UTF-8.
TEST(ReportRun, LanguageOfTheReport) {
    ShipFolder folder;
    folder.Copy(L"halvorn.exe");
    folder.WriteIni(L"config.ini",
                    L"[script64]\r\nexec1=internal\r\n[log]\r\nshow=0\r\nadd1=管理番号\r\n[log_eng]\r\nadd1=Asset\r\n");
    folder.WriteIni(L"scr640.ini",
                    L"[COMMON]\r\nautorun=1\r\nauto_exit=1\r\nlogfile=lang\r\n"
                    L"[ITEM00]\r\ncaption=Missing\r\ncaption_eng=Missing\r\nselect=1\r\nmodule=no_such.exe\r\n"
                    L"type=tCPU\r\n");
    Program p;
    ASSERT_TRUE(p.Start(folder.Path(L"halvorn.exe"), L"/scr:0 /r:N1", folder.Path()));
    ASSERT_TRUE(p.WaitExit(kWaitMs));
    std::vector<std::string> lines = e2e::Lines(folder.Read(L"lang.csv"));
    ASSERT_GE(lines.size(), 2u);
    if (::GetUserDefaultLCID() == 1041) {
        EXPECT_EQ(932u, ::GetACP());
        EXPECT_EQ("\"\x8a\xc7\x97\x9d\x94\xd4\x8d\x86\",\"N1\"", lines[0]);  // 管理番号 in code page 932
        EXPECT_EQ("\"Missing\",\"\x92\x86\x92\x66\"", lines.back());          // 中断
    } else {
        EXPECT_EQ("\"Asset\",\"N1\"", lines[0]);
        EXPECT_EQ("\"Missing\",\"Break\"", lines.back());
    }
}

}  // namespace

namespace {

using e2e::Program;
using e2e::ShipFolder;

const DWORD kRunMs = 60000;

// The label of each report line that starts a CSV row ("label","value"); the line that a value's
// own line feed leaves behind is skipped.
std::vector<std::string> CsvLabels(const std::string& report) {
    std::vector<std::string> labels;
    for (const std::string& line : e2e::Lines(report)) {
        size_t end = line.find("\",\"");
        if (line.size() > 1 && line[0] == '"' && end != std::string::npos) labels.push_back(line.substr(1, end - 1));
    }
    return labels;
}

std::string Ansi(const wchar_t* text) {
    char buffer[512] = {};
    int n = ::WideCharToMultiByte(CP_ACP, 0, text, -1, buffer, sizeof(buffer), nullptr, nullptr);
    return std::string(buffer, n > 0 ? static_cast<size_t>(n - 1) : 0);
}

// The sample settings that ship label every row of the result list in the user's language, so a
// Japanese report is not half English. Runs in English and under LC_ALL=ja_JP.UTF-8.
TEST(ReportRun, LanguageOfTheSampleSettingsLabels) {
    ShipFolder folder;
    folder.Copy(L"halvorn.exe");
    folder.Copy(L"config.ini");
    folder.WriteIni(L"scr640.ini",
                    L"[COMMON]\r\nautorun=1\r\nauto_exit=1\r\nlogfile=sample\r\n"
                    L"[ITEM00]\r\ncaption=Missing\r\ncaption_eng=Missing\r\nselect=1\r\nmodule=no_such.exe\r\n"
                    L"type=tCPU\r\n");
    Program p;
    ASSERT_TRUE(p.Start(folder.Path(L"halvorn.exe"), L"/scr:0 /r:N1", folder.Path()));
    ASSERT_TRUE(p.WaitExit(kRunMs));
    const std::string report = folder.Read(L"sample.csv");
    std::vector<std::string> labels = CsvLabels(report);
    ASSERT_GE(labels.size(), 22u) << report;
    labels.pop_back();  // the item's row

    const bool jp = ::GetUserDefaultLCID() == 1041;
    // The rows that every summary has, in their order, then the labels of the rows that come
    // once per drive, optical drive or adapter (with their number behind).
    const struct {
        const wchar_t *jp, *en;
    } fixed[] = {
        {L"管理番号", L"Asset No."}, {L"備考", L"Remarks"}, {L"日付", L"Date"}, {L"時刻", L"Time"},
        {L"判定", L"Test Results"}, {L"コンピューター名", L"Computer Name"}, {L"ユーザー名", L"User Name"},
        {L"メーカー", L"PC Vendor"}, {L"機種名", L"PC Model"}, {L"製造番号", L"PC Serial"}, {L"CPU名", L"CPU Name"},
        {L"CPUコア", L"CPU Core"}, {L"メモリー", L"Memory"},
    }, counted[] = {
        {L"ストレージ", L"Storage"}, {L"容量", L"Capacity"}, {L"シリアル番号", L"Serial#"}, {L"光学ドライブ", L"Optical Drive"},
        {L"ビデオ", L"Video"}, {L"ネットワーク", L"Network"}, {L"Bluetooth", L"Bluetooth"},
    }, last[] = {
        {L"Webカメラ", L"WebCam"}, {L"バッテリー", L"Battery"}, {L"BIOS", L"BIOS"},
        {L"Windowsバージョン", L"Windows version"}, {L"ビルド", L"Build"}, {L"実行テスト", L"Test results"},
    };
    const size_t nFixed = sizeof(fixed) / sizeof(fixed[0]), nLast = sizeof(last) / sizeof(last[0]);
    for (size_t i = 0; i < nFixed; ++i) EXPECT_EQ(Ansi(jp ? fixed[i].jp : fixed[i].en), labels[i]) << i;
    for (size_t i = 0; i < nLast; ++i)
        EXPECT_EQ(Ansi(jp ? last[i].jp : last[i].en), labels[labels.size() - nLast + i]) << i;
    for (size_t i = nFixed; i < labels.size() - nLast; ++i) {
        std::string label = labels[i];
        label.erase(label.find_last_not_of("0123456789") + 1);
        bool known = std::any_of(std::begin(counted), std::end(counted),
                                 [&](const auto& c) { return Ansi(jp ? c.jp : c.en) == label; });
        EXPECT_TRUE(known) << labels[i];
    }
    EXPECT_NE(labels.end(), std::find(labels.begin(), labels.end(), Ansi(jp ? L"ビデオ2" : L"Video2")));
}

// A script's logfile names the report: a device name still gives a file ("_" in front), a name
// of 255 characters is cut so that it fits with ".csv", and an item type holding ", " keeps the
// item's result word in its row.
TEST(ReportRun, OddLogfileNamesAndTypesStillGiveTheReport) {
    const struct {
        const char* what;
        std::wstring logfile, type, file;
    } cases[] = {
        {"device name", L"AUX", L"tCPU", L"_AUX.csv"},
        {"device name with an extension", L"nul.txt", L"tCPU", L"_nul.txt.csv"},
        {"255 characters", std::wstring(255, L'L'), L"tCPU", std::wstring(251, L'L') + L".csv"},
        {"type with a comma", L"typed", L"tEXT, custom", L"typed.csv"},
    };
    for (const auto& c : cases) {
        ShipFolder folder;
        folder.Copy(L"halvorn.exe");
        folder.WriteIni(L"config.ini", L"[script64]\r\nexec1=internal\r\n[log]\r\nlog_format=csv\r\n");
        folder.WriteIni(L"scr640.ini", L"[COMMON]\r\nautorun=1\r\nauto_exit=1\r\nlogfile=" + c.logfile +
                                           L"\r\n[ITEM00]\r\ncaption=Missing\r\nselect=1\r\nmodule=no_such.exe\r\ntype=" +
                                           c.type + L"\r\n");
        Program p;
        ASSERT_TRUE(p.Start(folder.Path(L"halvorn.exe"), L"/scr:0", folder.Path())) << c.what;
        DWORD code = 99;
        ASSERT_TRUE(p.WaitExit(kRunMs, &code)) << c.what << ": the launcher did not end by itself";
        EXPECT_EQ(0u, code) << c.what;
        std::vector<std::string> lines = e2e::Lines(folder.Read(c.file));
        ASSERT_GE(lines.size(), 2u) << c.what << ": no report";
        EXPECT_EQ(::GetUserDefaultLCID() == 1041 ? "\"Missing\",\"\x92\x86\x92\x66\"" : "\"Missing\",\"Break\"", lines.back())
            << c.what;
    }
}

// Writes text as UTF-16 with a byte-order mark, as the settings files ship.
void WriteUtf16(const std::wstring& path, const std::wstring& text) {
    HANDLE h = ::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, h) << ::GetLastError();
    std::wstring bytes = L"\xFEFF" + text;
    DWORD done = 0;
    ::WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size() * sizeof(wchar_t)), &done, nullptr);
    ::CloseHandle(h);
}

std::vector<std::wstring> Listing(const std::wstring& dir) {
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW fd;
    HANDLE h = ::FindFirstFileW((dir + L"*").c_str(), &fd);
    if (h == INVALID_HANDLE_VALUE) return names;
    do {
        if (!(fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) names.push_back(fd.cFileName);
    } while (::FindNextFileW(h, &fd));
    ::FindClose(h);
    std::sort(names.begin(), names.end());
    return names;
}

// The launcher in a folder on a small volume of its own (a tmpfs that CTest mounts when the
// tests run as root), filled up before the run.
class FullVolumeRun : public ::testing::Test {
protected:
    void SetUp() override {
        const std::wstring volume = e2e::TestProgramDir() + L"scratch\\e2e\\";
        ULARGE_INTEGER total{};
        // Only a small volume that the set-up marked is ever filled, never the disk of the build.
        if (::GetFileAttributesW((volume + L"scratch.mounted").c_str()) == INVALID_FILE_ATTRIBUTES ||
            !::GetDiskFreeSpaceExW(volume.c_str(), nullptr, &total, nullptr) || total.QuadPart > 16u * 1024 * 1024)
            GTEST_SKIP() << "no small volume at the test programs' scratch\\e2e: it is mounted only when the tests "
                            "run as root under CTest";
        filler_ = volume + L"filler.bin";
        dir_ = volume + L"ship\\";
        ::CreateDirectoryW(dir_.c_str(), nullptr);
    }
    void TearDown() override {
        if (dir_.empty()) return;
        ::DeleteFileW(filler_.c_str());
        for (const std::wstring& name : Listing(dir_)) ::DeleteFileW((dir_ + name).c_str());
        ::RemoveDirectoryW(dir_.c_str());
    }
    void Fill() {
        HANDLE h = ::CreateFileW(filler_.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        ASSERT_NE(INVALID_HANDLE_VALUE, h);
        std::string block(64 * 1024, 'f');
        DWORD done = 0;
        while (::WriteFile(h, block.data(), static_cast<DWORD>(block.size()), &done, nullptr) && done > 0) {
        }
        while (::WriteFile(h, block.data(), 1, &done, nullptr) && done > 0) {
        }
        ::CloseHandle(h);
    }
    std::string Read(const std::wstring& name) {
        HANDLE h = ::CreateFileW((dir_ + name).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
        if (h == INVALID_HANDLE_VALUE) return "<missing>";
        std::string out;
        char buffer[4096];
        DWORD n = 0;
        while (::ReadFile(h, buffer, sizeof(buffer), &n, nullptr) && n > 0) out.append(buffer, n);
        ::CloseHandle(h);
        return out;
    }
    std::wstring dir_, filler_;
};

// A report that cannot be written on a full disk leaves the report of the earlier run as it was,
// and no temporary file; the technician is told and the result screen stays.
TEST_F(FullVolumeRun, ReportOnAFullDiskKeepsTheEarlierReport) {
    ASSERT_TRUE(::CopyFileW((e2e::DistDir() + L"halvorn.exe").c_str(), (dir_ + L"halvorn.exe").c_str(), FALSE));
    WriteUtf16(dir_ + L"config.ini", L"[script64]\r\nexec1=internal\r\n[log]\r\nlog_format=csv\r\n");
    WriteUtf16(dir_ + L"scr640.ini",
               L"[COMMON]\r\nautorun=1\r\nautolog=1\r\nlogfile=full\r\n"
               L"[ITEM00]\r\ncaption=Missing\r\nselect=1\r\nmodule=no_such.exe\r\ntype=tCPU\r\n");
    const std::string old = "\"old\",\"1\"\r\n";
    HANDLE h = ::CreateFileW((dir_ + L"full.csv").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD done = 0;
    ::WriteFile(h, old.data(), static_cast<DWORD>(old.size()), &done, nullptr);
    ::CloseHandle(h);
    Fill();
    const std::vector<std::wstring> files = {L"config.ini", L"full.csv", L"halvorn.exe", L"scr640.ini"};

    Program p;
    ASSERT_TRUE(p.Start(dir_ + L"halvorn.exe", L"/scr:0", dir_));
    HWND box = p.WaitWindow(L"halvorn", kRunMs);
    ASSERT_NE(nullptr, box) << "no message about the report";
    EXPECT_NE(std::wstring::npos, e2e::ItemText(box, 0xFFFF).find(L"full.csv")) << e2e::ItemText(box, 0xFFFF).size();
    EXPECT_EQ(old, Read(L"full.csv"));
    EXPECT_EQ(files, Listing(dir_));

    ::PostMessageW(box, WM_COMMAND, IDOK, 0);
    HWND main = p.WaitWindow(L"QZ", kRunMs);
    ASSERT_NE(nullptr, main);
    EXPECT_TRUE(e2e::WaitUntil([&] { return ::IsWindowVisible(::GetDlgItem(main, 1004)) != FALSE; }, kRunMs))
        << "the result screen is not shown";
    EXPECT_TRUE(p.Running());
    e2e::PressCloseButton(main);
    EXPECT_TRUE(p.WaitExit(kRunMs));
    EXPECT_EQ(old, Read(L"full.csv"));
    EXPECT_EQ(files, Listing(dir_));
}

}  // namespace
