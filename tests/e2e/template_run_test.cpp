// The report written through the report templates that ship: the general ones, named by settings
// that name them as config.ini describes, and the demonstration's own, which its settings name:
// the template's lines in its order, in the user's language and ANSI code page.
//
// Tests whose name holds "Language" also run under LC_ALL=ja_JP.UTF-8.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <regex>
#include <string>
#include <vector>

#include "e2e/e2e_util.h"
#include "e2e/launcher_windows.h"
#include "testkit/linked_drive.h"

namespace {

using e2e::Program;
using e2e::ShipFolder;

const DWORD kWaitMs = 90000;

bool Japanese() { return ::GetUserDefaultLCID() == 1041; }

std::string Ansi(const std::wstring& text) {
    int n = ::WideCharToMultiByte(CP_ACP, 0, text.c_str(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<size_t>(n), '\0');
    ::WideCharToMultiByte(CP_ACP, 0, text.c_str(), static_cast<int>(text.size()), &out[0], n, nullptr, nullptr);
    return out;
}

std::wstring Wide(const std::string& text) {
    int n = ::MultiByteToWideChar(CP_ACP, 0, text.c_str(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring out(static_cast<size_t>(n), L'\0');
    ::MultiByteToWideChar(CP_ACP, 0, text.c_str(), static_cast<int>(text.size()), &out[0], n);
    return out;
}

// A line of the CSV layout: exactly two fields in double quotes, their own quotes doubled.
bool SplitCsv(const std::string& line, std::string& label, std::string& value) {
    std::string* field[2] = {&label, &value};
    size_t i = 0;
    for (int f = 0; f < 2; ++f) {
        if (f == 1 && (i >= line.size() || line[i++] != ',')) return false;
        if (i >= line.size() || line[i++] != '"') return false;
        field[f]->clear();
        for (;;) {
            if (i >= line.size()) return false;
            if (line[i] == '"') {
                if (i + 1 < line.size() && line[i + 1] == '"') {
                    *field[f] += '"';
                    i += 2;
                    continue;
                }
                ++i;
                break;
            }
            *field[f] += line[i++];
        }
    }
    return i == line.size();
}

// The labels and the values of a report's CSV lines, each line checked to be one.
void SplitReport(const std::string& bytes, std::vector<std::string>& labels, std::vector<std::string>& values) {
    for (const std::string& line : e2e::Lines(bytes)) {
        std::string label, value;
        ASSERT_TRUE(SplitCsv(line, label, value)) << line;
        labels.push_back(label);
        values.push_back(value);
    }
}

TEST(TemplateRun, LanguageShippedTemplateWritesTheReport) {
    ShipFolder folder;
    for (const wchar_t* name : {L"halvorn.exe", L"report_template.ini", L"report_template_eng.ini"}) folder.Copy(name);
    // The settings name the templates as config.ini's comment describes.
    folder.WriteIni(L"settings.ini", L"[common]\r\ntype=config\r\n[log]\r\nshow=0\r\ntemplate=report_template.ini\r\n"
                                     L"[log_eng]\r\ntemplate=report_template_eng.ini\r\n");
    ::CopyFileW((e2e::TestProgramDir() + L"standin.exe").c_str(), folder.Path(L"standin.exe").c_str(), FALSE);
    folder.WriteIni(L"tpl.ini",
                    L"[COMMON]\r\ncaption=テンプレート\r\ncaption_eng=Template\r\nautorun=1\r\nauto_exit=1\r\nlogfile=tpl\r\n"
                    L"[ITEM00]\r\ncaption=Good tool\r\nselect=1\r\nmodule=standin.exe\r\noption=/w09 /x0\r\ntype=tEXT\r\n"
                    L"[ITEM01]\r\ncaption=Bad tool\r\nselect=1\r\nmodule=standin.exe\r\noption=/w19 /x1\r\ntype=tEXT\r\n"
                    L"[ITEM02]\r\ncaption=Disk\r\nselect=1\r\nmodule=standin.exe\r\noption=/w19\r\ntype=tHDD\r\n"
                    L"[ITEM03]\r\ncaption=LAN\r\nselect=0\r\nmodule=standin.exe\r\ntype=tLAN\r\n");
    Program p;
    ASSERT_TRUE(p.Start(folder.Path(L"halvorn.exe"), L"/r:T-1 /m:say\\\"hi\\\" settings.ini tpl.ini",
                        folder.Path()));
    DWORD code = 99;
    ASSERT_TRUE(p.WaitExit(kWaitMs, &code)) << "the launcher did not end by itself";
    EXPECT_EQ(0u, code);
    ASSERT_TRUE(folder.Exists(L"tpl.CSV")) << "no report of the template's form";

    const bool jp = Japanese();
    const std::string bytes = folder.Read(L"tpl.CSV");
    // ANSI text in CR LF lines, the last one ended too; no byte-order mark, no stray line end.
    ASSERT_GE(bytes.size(), 2u);
    EXPECT_EQ("\r\n", bytes.substr(bytes.size() - 2));
    EXPECT_NE('\xEF', bytes[0]);
    EXPECT_NE('\xFF', bytes[0]);
    EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '\r'), std::count(bytes.begin(), bytes.end(), '\n'));
    EXPECT_EQ(0u, bytes.find(Ansi(jp ? L"\"管理番号\",\"T-1\"\r\n\"備考\",\"say\"\"hi\"\"\"\r\n"
                                     : L"\"Asset No.\",\"T-1\"\r\n\"Remarks\",\"say\"\"hi\"\"\"\r\n")))
        << bytes;

    std::vector<std::string> labels, values;
    ASSERT_NO_FATAL_FAILURE(SplitReport(bytes, labels, values));
    // The adapters' lines are as many as this machine has wired or wireless adapters, numbered
    // from 1; the drives' lines are two drives' worth, found or not, each sub-line labelled with its
    // own sub-caption only.
    const std::wregex adapterLine(jp ? L"ネットワーク(\\d+)" : L"Network (\\d+)");
    size_t adapters = 0;
    for (const std::string& l : labels)
        if (std::regex_match(Wide(l), adapterLine)) ++adapters;
    std::vector<std::wstring> expected =
        jp ? std::vector<std::wstring>{L"管理番号", L"備考", L"日付", L"時刻", L"判定", L"実行テスト", L"コンピューター名",
                                       L"ユーザー名", L"メーカー", L"機種名", L"製造番号", L"CPU名", L"コア / スレッド / ソケット",
                                       L"メモリー", L"ドライブ1 型番", L"ドライブ1 容量", L"ドライブ1 シリアル番号",
                                       L"ドライブ2 型番", L"ドライブ2 容量", L"ドライブ2 シリアル番号", L"ビデオ1", L"ビデオ2"}
           : std::vector<std::wstring>{L"Asset No.", L"Remarks", L"Date", L"Time", L"Result", L"Test", L"Computer name",
                                       L"User name", L"Manufacturer", L"Model", L"Serial number", L"Processor",
                                       L"Cores / threads / sockets", L"Memory", L"Drive 1 model", L"Drive 1 capacity",
                                       L"Drive 1 serial number", L"Drive 2 model", L"Drive 2 capacity",
                                       L"Drive 2 serial number", L"Graphics 1", L"Graphics 2"};
    const size_t firstAdapter = expected.size();
    for (size_t n = 1; n <= adapters; ++n) expected.push_back((jp ? L"ネットワーク" : L"Network ") + std::to_wstring(n));
    const std::vector<std::wstring> rest =
        jp ? std::vector<std::wstring>{L"Bluetooth", L"Webカメラ", L"バッテリー", L"BIOS", L"Windows", L"Windows エディション",
                                       L"Windows ビルド", L"外部プログラム", L"外部プログラム", L"ディスク", L"光学ドライブ",
                                       L"ネットワークテスト"}
           : std::vector<std::wstring>{L"Bluetooth", L"Web camera", L"Battery", L"BIOS", L"Windows", L"Windows edition",
                                       L"Windows build", L"External program", L"External program", L"Disk",
                                       L"Optical drive", L"Network test"};
    expected.insert(expected.end(), rest.begin(), rest.end());
    std::vector<std::string> expectedLabels;
    for (const std::wstring& l : expected) expectedLabels.push_back(Ansi(l));
    ASSERT_EQ(expectedLabels, labels) << bytes;
    // Each adapter's line holds its description and its hardware address.
    for (size_t i = firstAdapter; i < firstAdapter + adapters; ++i)
        EXPECT_TRUE(std::regex_match(values[i], std::regex(R"(.+ \[[0-9a-f]{2}(:[0-9a-f]{2}){5}\])"))) << values[i];

    // Where the lines after the adapters' begin.
    const size_t tail = firstAdapter + adapters;

    wchar_t computer[256];
    DWORD n = 256;
    ::GetComputerNameW(computer, &n);
    const std::wstring pass = jp ? L"正常" : L"PASS", fail = jp ? L"不良" : L"FAIL", skip = jp ? L"未実施" : L"SKIP";
    const struct {
        size_t at;
        std::wstring value;
    } known[] = {
        {0, L"T-1"},
        {1, L"say\"hi\""},  // a quote inside a field is doubled in the file
        {4, fail},
        {5, jp ? L"テンプレート" : L"Template"},
        {6, computer},
        {tail + 7, pass},
        {tail + 8, fail},
        {tail + 9, pass},
        {tail + 10, skip},  // the script has no optical drive item
        {tail + 11, skip},  // the LAN item did not run
    };
    for (const auto& k : known) EXPECT_EQ(Ansi(k.value), values[k.at]) << labels[k.at];
    EXPECT_TRUE(std::regex_match(values[2], std::regex(R"(\d{4}/\d{2}/\d{2})"))) << values[2];
    EXPECT_TRUE(std::regex_match(values[3], std::regex(R"(\d{2}:\d{2}:\d{2})"))) << values[3];
    EXPECT_TRUE(std::regex_match(values[12], std::regex(R"(\d+ / \d+ / \d+)"))) << values[12];
    EXPECT_TRUE(std::regex_match(values[tail + 5], std::regex(R"(.* \[(64|32)bit\])"))) << values[tail + 5];
}


// A network folder as Wine serves one: Wine opens "\\<server>\<share>\..." as the folder
// <prefix>/dosdevices/unc/<server>/<share>/..., with no network and no network provider behind it,
// so its connection call (WNetAddConnection3W) fails while the folder opens.
class WineShare {
public:
    WineShare(const std::wstring& server, const std::wstring& share, const std::wstring& folder) {
        const std::wstring dosdevices = testkit::LinkedDrive::DosDevicesFolder();
        if (dosdevices.empty()) return;
        for (const std::wstring& part : {std::wstring(L"unc"), L"unc\\" + server, L"unc\\" + server + L"\\" + share,
                                         L"unc\\" + server + L"\\" + share + L"\\" + folder}) {
            ::CreateDirectoryW((dosdevices + part).c_str(), nullptr);
            made_.insert(made_.begin(), dosdevices + part);
        }
        local_ = made_.front() + L"\\";
        unc_ = L"\\\\" + server + L"\\" + share + L"\\" + folder + L"\\";
    }
    ~WineShare() {
        WIN32_FIND_DATAW fd;
        HANDLE h = ::FindFirstFileW((local_ + L"*").c_str(), &fd);
        if (h != INVALID_HANDLE_VALUE) {
            do ::DeleteFileW((local_ + fd.cFileName).c_str());
            while (::FindNextFileW(h, &fd));
            ::FindClose(h);
        }
        for (const std::wstring& dir : made_) ::RemoveDirectoryW(dir.c_str());
    }
    WineShare(const WineShare&) = delete;
    WineShare& operator=(const WineShare&) = delete;
    bool ok() const { return !local_.empty() && ::GetFileAttributesW(unc_.c_str()) != INVALID_FILE_ATTRIBUTES; }
    // The folder as the launcher names it ("\\server\share\folder\").
    const std::wstring& unc() const { return unc_; }
    // The files in the folder.
    std::vector<std::wstring> Files() const {
        std::vector<std::wstring> names;
        WIN32_FIND_DATAW fd;
        HANDLE h = ::FindFirstFileW((local_ + L"*").c_str(), &fd);
        if (h == INVALID_HANDLE_VALUE) return names;
        do
            if (!(fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) names.push_back(fd.cFileName);
        while (::FindNextFileW(h, &fd));
        ::FindClose(h);
        return names;
    }

private:
    std::vector<std::wstring> made_;  // the folders made, innermost first
    std::wstring local_, unc_;
};

// Save to a network folder whose connection fails (here: no network provider at all, as an
// already connected share answers with its own error): the connection is tried, its error goes to
// the debug log without the user or the password, and the open of the file decides: the report is
// written there through the template, as the box says.
TEST(TemplateRun, SaveToANetworkFolderWhoseConnectionFailsWritesTheReport) {
    const std::wstring server = L"qzhost" + std::to_wstring(::GetCurrentProcessId());
    WineShare share(server, L"reports", L"line 3");
    ASSERT_TRUE(share.ok()) << "no Wine share";
    ShipFolder folder;
    folder.Copy(L"halvorn.exe");
    folder.WriteIni(L"config.ini", L"[common]\r\ndeblog=1\r\n[script64]\r\nexec1=internal\r\n[log]\r\nfolder=" +
                                       share.unc() +
                                       L"\r\ntemplate=net_template.ini\r\nuser=technician\r\npass=Net-Pa55-Secret\r\n");
    folder.WriteIni(L"net_template.ini", L"[common]\r\ntype=CSV\r\n[item1]\r\ncaption=Asset\r\ntype=add1\r\n"
                                         L"[item2]\r\ncaption=Disk\r\ntype=tCPU\r\n");
    folder.WriteIni(L"scr640.ini", L"[COMMON]\r\nautorun=1\r\nautolog=1\r\nlogfile=auto\r\n"
                                   L"[ITEM00]\r\ncaption=Missing\r\nselect=1\r\nmodule=no_such.exe\r\ntype=tCPU\r\n");
    Program p;
    ASSERT_TRUE(p.Start(folder.Path(L"halvorn.exe"), L"/scr:0 /r:N-7", folder.Path()));
    HWND main = p.WaitWindow(e2e::kLauncherTitle, kWaitMs);
    ASSERT_NE(nullptr, main);
    // The run's own report (in the program folder, no connection) is written on the result screen.
    ASSERT_TRUE(e2e::WaitUntil([&] { return folder.Exists(L"auto.CSV") && ::IsWindowVisible(::GetDlgItem(main, 1004)); },
                               kWaitMs));
    ASSERT_TRUE(e2e::Settled(main, kWaitMs));

    const int kSave = 1005;
    ::PostMessageW(main, WM_COMMAND, MAKEWPARAM(kSave, BN_CLICKED), reinterpret_cast<LPARAM>(::GetDlgItem(main, kSave)));
    HWND box = e2e::WaitWindowOfClass(p, L"#32770", kWaitMs);
    ASSERT_NE(nullptr, box) << "no word after Save";
    const std::vector<std::wstring> files = share.Files();
    ASSERT_EQ(1u, files.size()) << "box: " << e2e::WindowText(box).size();
    const std::wstring name = files[0];
    EXPECT_EQ(Japanese() ? L"成功" : L"Success", e2e::WindowText(box));
    EXPECT_EQ(share.unc() + name.substr(0, name.size() - 4) + (Japanese() ? L" に保存しました。" : L" was saved."),
              e2e::BoxText(box));
    EXPECT_EQ(0u, name.find(L"N-7_")) << name.size();
    EXPECT_EQ(L".CSV", name.substr(name.size() - 4));
    ::PostMessageW(box, WM_COMMAND, IDOK, 0);
    EXPECT_TRUE(e2e::WaitUntil([&] { return !::IsWindow(box); }, kWaitMs));
    e2e::PressCloseButton(main);
    EXPECT_TRUE(p.WaitExit(kWaitMs));

    // The connection was tried at the folder of the file and its error logged, never a credential.
    const std::string log = folder.Read(L"hvrlog1.txt");
    const std::string connection = "Report folder not connected: " + Ansi(share.unc().substr(0, share.unc().size() - 1)) + " (";
    const size_t at = log.find(connection);
    ASSERT_NE(std::string::npos, at) << log;
    printf("The connection as the debug log tells it: %s\n", log.substr(at, log.find('\r', at) - at).c_str());
    EXPECT_EQ(std::string::npos, log.find("Pa55")) << log;
    EXPECT_EQ(std::string::npos, log.find("technician")) << log;
}

// The demonstration as tools/run gives it: "halvorn.exe demo_settings.ini demo.ini" in a copy of
// the folder that ships, its disk item on an image linked as drive 1 (identity from the stand-in
// drive library), its memory item on the 64-bit build of the memory tester for a shortened time.
// The report lists the machine and the tests the demonstration runs, each with its result, and
// nothing of tests it does not run; the memory test, for which templates have no key, is on the
// result screen.
TEST(TemplateRun, LanguageDemonstrationReportListsWhatItRuns) {
    ShipFolder folder;
    for (const wchar_t* name : {L"halvorn.exe", L"platterun.exe", L"QZDrive.cfg", L"demo.ini", L"demo_settings.ini",
                                L"demo_template.ini", L"demo_template_eng.ini", L"report_template.ini",
                                L"report_template_eng.ini"})
        folder.Copy(name);
    ASSERT_TRUE(::CopyFileW((e2e::TestProgramDir() + L"Cellwatch64.exe").c_str(), folder.Path(L"Cellwatch.exe").c_str(),
                            FALSE));
    ASSERT_TRUE(::CopyFileW((e2e::TestProgramDir() + L"diskprobe_standin\\diskprobe64.dll").c_str(),
                            folder.Path(L"diskprobe64.dll").c_str(), FALSE));
    testkit::LinkedDrive drive(1, 2000000000ull);
    ASSERT_TRUE(drive.ok());
    ::SetEnvironmentVariableW(L"DISKPROBE_DRIVES", L"1=hdd");
    ::SetEnvironmentVariableW(L"QZ_CELLWATCH_TEST_SECONDS", L"5");
    Program p;
    const bool started = p.Start(folder.Path(L"halvorn.exe"), L"/r:DEMO-001 demo_settings.ini demo.ini", folder.Path());
    ::SetEnvironmentVariableW(L"DISKPROBE_DRIVES", nullptr);
    ::SetEnvironmentVariableW(L"QZ_CELLWATCH_TEST_SECONDS", nullptr);
    ASSERT_TRUE(started);
    HWND main = p.WaitWindow(L"QZコンソール", kWaitMs);
    ASSERT_NE(nullptr, main);

    // The report is written when the result screen comes up; its last line is the disk's.
    const bool jp = Japanese();
    const std::wstring disk = jp ? L"ディスク" : L"Disk";
    std::string bytes;
    ASSERT_TRUE(e2e::WaitUntil(
        [&] {
            bytes = folder.Read(L"demo.CSV");
            return bytes.find(Ansi(L"\"" + disk + L"\",")) != std::string::npos && bytes.back() == '\n';
        },
        kWaitMs))
        << "no complete report: " << bytes;
    std::vector<std::string> labels, values;
    ASSERT_NO_FATAL_FAILURE(SplitReport(bytes, labels, values));
    const std::vector<std::wstring> expected =
        jp ? std::vector<std::wstring>{L"管理番号", L"日付", L"時刻", L"判定", L"実行テスト", L"コンピューター名", L"機種名",
                                       L"CPU名", L"メモリー", L"Windows", L"Windows エディション", L"コマンド", L"コマンド",
                                       disk}
           : std::vector<std::wstring>{L"Asset No.", L"Date", L"Time", L"Result", L"Test", L"Computer name", L"Model",
                                       L"Processor", L"Memory", L"Windows", L"Windows edition", L"Command", L"Command",
                                       disk};
    std::vector<std::string> expectedLabels;
    for (const std::wstring& l : expected) expectedLabels.push_back(Ansi(l));
    ASSERT_EQ(expectedLabels, labels) << bytes;
    const std::wstring pass = jp ? L"正常" : L"PASS";
    EXPECT_EQ("DEMO-001", values[0]);
    EXPECT_EQ(Ansi(pass), values[3]) << "the run's verdict";
    EXPECT_EQ(Ansi(jp ? L"デモテスト" : L"Demo test"), values[4]);
    for (size_t i = 11; i < 14; ++i) EXPECT_EQ(Ansi(pass), values[i]) << labels[i];

    // The memory item's result: on the result screen.
    HWND list = ::GetDlgItem(main, 1004);
    ASSERT_TRUE(e2e::WaitUntil([&] { return ::IsWindowVisible(list) != FALSE; }, kWaitMs));
    const int memory = e2e::FindListRow(list, jp ? L"メモリ確認" : L"Memory check");
    ASSERT_GE(memory, 0);
    EXPECT_EQ(jp ? L"正常" : L"Passed", e2e::ListCellText(list, memory, 1));
    e2e::PressCloseButton(main);
    EXPECT_TRUE(p.WaitExit(kWaitMs));
}

}  // namespace
