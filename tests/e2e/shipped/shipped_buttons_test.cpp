// The folder that ships, used as a technician uses it: a copy of the whole folder, the launcher
// started with the asset number, a menu button of the shipped config.ini pressed and its script
// run with the shipped options. Keys and clicks go through X (xdotool) into the real windows; every
// window that asks is answered as a technician answers it, each once it shows what it asks.
//
// Each row runs in a network namespace of the test's own (tests/helpers/netns/run-in-netns.sh, the
// "pass" shape): the scripts' network items send echo requests to the gateway and the DNS servers
// of the adapters the launcher sees, so before the launcher starts the row makes sure that Wine
// shows the namespace's adapter alone. The hardware that Wine lacks (optical drive, battery) is
// checked to be missing, and its items are left out. The disk item reads a 2 GB image linked as
// drive 1, whose identity the stand-in drive library replays (Wine answers no drive
// identification); the memory item runs the 64-bit build of the memory tester (this machine runs
// no 32-bit program) for a shortened time.
#include <gtest/gtest.h>
#include <windows.h>

#include <iphlpapi.h>

#include <string>
#include <vector>

#include "e2e/e2e_util.h"
#include "e2e/launcher_windows.h"
#include "e2e/screen_windows.h"
#include "testkit/linked_drive.h"

namespace {

using e2e::Program;
using e2e::ShipFolder;

const DWORD kWaitMs = 180000;

bool Japanese() { return ::GetUserDefaultLCID() == 1041; }

std::wstring Variable(const wchar_t* name) {
    wchar_t value[256] = {};
    DWORD n = ::GetEnvironmentVariableW(name, value, 256);
    return n > 0 && n < 256 ? std::wstring(value, n) : std::wstring();
}

// Text as a Windows program writes it in a code page: the ANSI one, or 932 (the disk tester's
// report).
std::string Narrow(const std::wstring& text, UINT codePage = CP_ACP) {
    int n = ::WideCharToMultiByte(codePage, 0, text.c_str(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<size_t>(n), '\0');
    ::WideCharToMultiByte(codePage, 0, text.c_str(), static_cast<int>(text.size()), &out[0], n, nullptr, nullptr);
    return out;
}

class ScopedVariable {
public:
    ScopedVariable(const wchar_t* name, const wchar_t* value) : name_(name) { ::SetEnvironmentVariableW(name, value); }
    ~ScopedVariable() { ::SetEnvironmentVariableW(name_, nullptr); }
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    const wchar_t* name_;
};

// Copies a folder with its subfolders; false when a file could not be copied.
bool CopyTree(const std::wstring& from, const std::wstring& to) {
    ::CreateDirectoryW(to.c_str(), nullptr);
    WIN32_FIND_DATAW fd;
    HANDLE h = ::FindFirstFileW((from + L"*").c_str(), &fd);
    if (h == INVALID_HANDLE_VALUE) return false;
    bool ok = true;
    do {
        const std::wstring name = fd.cFileName;
        if (name == L"." || name == L"..") continue;
        if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ok = CopyTree(from + name + L"\\", to + name + L"\\") && ok;
        else ok = ::CopyFileW((from + name).c_str(), (to + name).c_str(), FALSE) && ok;
    } while (::FindNextFileW(h, &fd));
    ::FindClose(h);
    return ok;
}

// The names of the files in a folder that match a pattern.
std::vector<std::wstring> FilesMatching(const std::wstring& folder, const std::wstring& pattern) {
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW fd;
    HANDLE h = ::FindFirstFileW((folder + pattern).c_str(), &fd);
    if (h == INVALID_HANDLE_VALUE) return names;
    do names.push_back(fd.cFileName);
    while (::FindNextFileW(h, &fd));
    ::FindClose(h);
    return names;
}

// Input through X, as a technician's keyboard and mouse give it: xdotool, started from here (Wine
// starts a Linux program, but cannot wait for it; each caller waits for what the input does). Its
// complaints about the focus on a display without a window manager go nowhere.
void Xdotool(const std::wstring& arguments) {
    std::wstring command = L"Z:\\bin\\sh -c \"exec /usr/bin/xdotool " + arguments + L" 2>/dev/null\"";
    std::vector<wchar_t> line(command.begin(), command.end());
    line.push_back(0);
    STARTUPINFOW si{};
    si.cb = sizeof(si);
    PROCESS_INFORMATION pi{};
    ASSERT_TRUE(::CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
        << "xdotool did not start (" << ::GetLastError() << ")";
    if (pi.hProcess) ::CloseHandle(pi.hProcess);
    if (pi.hThread) ::CloseHandle(pi.hThread);
}

// Keys (xdotool's names) typed into a top-level window: its X window gets them, and Wine hands
// them to the window that has the focus in it.
void TypeKeys(HWND window, const std::wstring& keys) {
    const auto x = reinterpret_cast<ULONG_PTR>(::GetPropW(window, L"__wine_x11_whole_window"));
    ASSERT_NE(0u, x) << "no X window";
    Xdotool(L"key --window " + std::to_wstring(x) + L" " + keys);
}

// A click of the left button at a point of the screen.
void ClickAt(POINT at) { Xdotool(L"mousemove " + std::to_wstring(at.x) + L" " + std::to_wstring(at.y) + L" click 1"); }

// A click in the middle of a control.
void ClickControl(HWND control) {
    RECT r{};
    ASSERT_TRUE(control && ::GetWindowRect(control, &r));
    ClickAt(POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
}

// What a technician does with a window that an item shows.
enum class Answer {
    MonitorByClicks,   // clicks through the six colours, each once it fills the screen
    QuestionOk,        // the pass/fail question: the "no problem" button
    SoundHeard,        // the sound test's question: Yes
};

// The pass/fail question's static, the sound test's question's static, and the buttons of both.
const int kQuestionText = 1032;
const int kSoundQuestionText = 1015;
const int kYesButton = 8000;

void Handle(const Program& p, Answer answer) {
    if (answer == Answer::MonitorByClicks) {
        const RECT s = e2e::VirtualScreen();
        HWND monitor = e2e::FindBareDialogAt(p, s, kWaitMs);
        ASSERT_NE(nullptr, monitor) << "no monitor test";
        const uint32_t colours[] = {0xFF0000, 0x00FF00, 0x0000FF, 0x000000, 0x808080, 0xFFFFFF};
        for (int i = 0; i < 6; ++i) {
            ASSERT_TRUE(e2e::WaitUntil([&] { return e2e::ShowsColour(colours[i]); }, kWaitMs)) << "colour " << i;
            ClickAt(POINT{(s.left + s.right) / 2, (s.top + s.bottom) / 2});
        }
        ASSERT_TRUE(e2e::WaitUntil([&] { return !::IsWindow(monitor); }, kWaitMs)) << "the monitor test stays";
        return;
    }
    const int text = answer == Answer::SoundHeard ? kSoundQuestionText : kQuestionText;
    HWND question = e2e::FindWindowWithControl(p, text, kWaitMs);
    ASSERT_NE(nullptr, question) << "no question " << text;
    HWND yes = ::GetDlgItem(question, kYesButton);
    ASSERT_NE(nullptr, yes);
    ASSERT_TRUE(e2e::WaitUntil([&] { return ::IsWindowVisible(yes) != FALSE; }, kWaitMs));
    ClickControl(yes);
    ASSERT_TRUE(e2e::WaitUntil([&] { return !::IsWindow(question); }, kWaitMs)) << "the question stays";
}

struct Item {
    const wchar_t* caption;      // English
    const wchar_t* captionJa;    // Japanese
    const char* type;
    const char* result;          // the result row's word: Pass, Fail, Break or "-" (left out)
    const char* log;             // lines of the detail file that the item's run writes (or "" for none)
};

struct Row {
    const char* name;
    const wchar_t* key;          // the menu button's digit
    std::vector<Item> items;
    std::vector<Answer> answers; // in the order the items ask
};
void PrintTo(const Row& r, std::ostream* os) { *os << r.name; }

#define NETWORK_PORT "  1 port found\r\n  Run test qzveth0\r\n"
#define PROGRAM_PASSED "  End module\r\n18 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 [18]\r\n  status 1:1:0\r\n"

const Row kRows[] = {
    {"Full",
     L"1",
     {
         {L"Device test", L"デバイステスト", "tMB", "Pass", "Start MB test ()\r\n  Finish MB test\r\n"},
         {L"Memory test", L"メモリーテスト", "tMEMORY", "Pass", "Load module Cellwatch.exe\r\n" PROGRAM_PASSED},
         {L"Storage test", L"ストレージテスト", "tHDD", "Pass", "Load module platterun.exe\r\n  End module\r\n"},
         {L"Monitor test", L"モニターテスト", "tMONITOR", "Pass", "Start Monitor Test\r\n  Color 1 pattern 0\r\n"},
         {L"Graphics test", L"ビデオテスト", "tVIDEO", "Pass", "  Close patterns\r\n  Finish Video test\r\n"},
         {L"Sound test", L"サウンドテスト", "tAUDIO", "Pass", "Start Audio test\r\n  Play media\r\n"},
         {L"Network test", L"ネットワークテスト", "tLAN", "Pass",
          "Start NIC test [/a33333333]\r\n" NETWORK_PORT "  Set External test\r\n"
          "  ip:192.0.2.2 Gateway:192.0.2.1\r\n  Internal test passed\r\n  Link test Passed\r\n"
          "  Connect Gateway Passed\r\n  IP was valid\r\n  Connect DNS passed\r\n  Finish NIC test\r\n"},
         {L"Optical drive test", L"光学ドライブテスト", "tODD", "-", ""},
         {L"Battery test", L"バッテリーテスト", "tBATTERY", "-", ""},
     },
     {Answer::MonitorByClicks, Answer::QuestionOk, Answer::QuestionOk, Answer::SoundHeard}},
    {"Quick",
     L"2",
     {
         {L"Device test", L"デバイステスト", "tMB", "Pass", "Start MB test ()\r\n  Finish MB test\r\n"},
         {L"Memory test", L"メモリーテスト", "tMEMORY", "Pass", "Load module Cellwatch.exe\r\n" PROGRAM_PASSED},
         {L"Storage test", L"ストレージテスト", "tHDD", "Pass", "Load module platterun.exe\r\n  End module\r\n"},
         {L"Monitor test", L"モニターテスト", "tMONITOR", "Pass", "Start Monitor Test\r\n  Color 1 pattern 0\r\n"},
         {L"Network test", L"ネットワークテスト", "tLAN", "Pass",
          "Start NIC test [/a22222222]\r\n" NETWORK_PORT "  Set Link test\r\n"
          "  ip:192.0.2.2 Gateway:192.0.2.1\r\n  Internal test passed\r\n  Link test Passed\r\n  Finish NIC test\r\n"},
         {L"Battery test", L"バッテリーテスト", "tBATTERY", "-", ""},
     },
     {Answer::QuestionOk}},
};

class ShippedButtons : public ::testing::TestWithParam<Row> {};

TEST_P(ShippedButtons, Button) {
    const Row& row = GetParam();
    if (Variable(L"QZ_NETNS_SHAPE") != L"pass")
        GTEST_SKIP() << "runs only inside the \"pass\" network namespace of tests/helpers/netns/run-in-netns.sh";

    // Before anything runs: the adapters are the namespace's one, and Wine shows no optical drive
    // and no battery, whose items are then left out.
    {
        ULONG size = 0;
        ASSERT_EQ(static_cast<ULONG>(ERROR_BUFFER_OVERFLOW), ::GetAdaptersInfo(nullptr, &size));
        std::vector<BYTE> buffer(size);
        auto* info = reinterpret_cast<IP_ADAPTER_INFO*>(buffer.data());
        ASSERT_EQ(static_cast<ULONG>(NO_ERROR), ::GetAdaptersInfo(info, &size));
        ASSERT_EQ(nullptr, info->Next) << "adapters the test did not make";
        ASSERT_STREQ("qzveth0", info->Description);
        ASSERT_STREQ("192.0.2.1", info->GatewayList.IpAddress.String);
    }
    for (wchar_t letter = L'A'; letter <= L'Z'; ++letter) {
        const wchar_t root[] = {letter, L':', L'\\', 0};
        ASSERT_NE(static_cast<UINT>(DRIVE_CDROM), ::GetDriveTypeW(root)) << "an optical drive: " << char(letter);
    }
    SYSTEM_POWER_STATUS power{};
    ASSERT_TRUE(::GetSystemPowerStatus(&power));
    ASSERT_EQ(128, power.BatteryFlag) << "a battery";

    // The folder that ships, as a technician copies it.
    ShipFolder folder;
    ASSERT_TRUE(CopyTree(e2e::DistDir(), folder.Path()));
    ASSERT_TRUE(::CopyFileW((e2e::TestProgramDir() + L"Cellwatch64.exe").c_str(), folder.Path(L"Cellwatch.exe").c_str(), FALSE));
    ASSERT_TRUE(::CopyFileW((e2e::TestProgramDir() + L"diskprobe_standin\\diskprobe64.dll").c_str(),
                            folder.Path(L"diskprobe64.dll").c_str(), FALSE));
    testkit::LinkedDrive drive(1, 2000000000ull);
    ASSERT_TRUE(drive.ok());
    ScopedVariable recorded(L"DISKPROBE_DRIVES", L"1=hdd");
    ScopedVariable shortened(L"QZ_CELLWATCH_TEST_SECONDS", L"10");

    Program p;
    ASSERT_TRUE(p.Start(folder.Path(L"halvorn.exe"), L"/r:QZ-0001", folder.Path()));
    HWND main = p.WaitWindow(L"QZコンソール", kWaitMs);
    ASSERT_NE(nullptr, main);
    ASSERT_TRUE(e2e::WaitForLauncherStart(main, kWaitMs));

    // The button's digit opens its script; the script window lists the items of the script.
    const bool jp = Japanese();
    TypeKeys(main, row.key);
    HWND script = e2e::FindWindowWithControl(p, 8051, kWaitMs);
    ASSERT_NE(nullptr, script) << "no script window";
    for (size_t i = 0; i < row.items.size(); ++i)
        EXPECT_EQ(jp ? row.items[i].captionJa : row.items[i].caption,
                  e2e::WindowText(::GetDlgItem(script, 8000 + static_cast<int>(i))));
    EXPECT_EQ(nullptr, ::GetDlgItem(script, 8000 + static_cast<int>(row.items.size())));

    // Run, then each window that asks, answered in turn.
    TypeKeys(script, L"r");
    for (Answer a : row.answers) ASSERT_NO_FATAL_FAILURE(Handle(p, a));

    // The end of the run: the detail file is complete.
    std::wstring detailName;
    std::string detail;
    ASSERT_TRUE(e2e::WaitUntil(
        [&] {
            const std::vector<std::wstring> names = FilesMatching(folder.Path(), L"*.log.detail");
            if (names.empty()) return false;
            detailName = names[0];
            detail = folder.Read(detailName);
            return detail.size() > 33 && detail.compare(detail.size() - 32, 32, std::string(30, '=') + "\r\n") == 0;
        },
        kWaitMs))
        << "the run did not end: " << detail;
    std::string results = "=== Results ===\r\n";
    for (const Item& item : row.items) {
        results += Narrow(jp ? item.captionJa : item.caption) + "," + item.result + ", " + item.type + "\r\n";
        if (item.log[0]) {
            EXPECT_NE(std::string::npos, detail.find(item.log)) << item.type << "\n" << detail;
        }
    }
    EXPECT_NE(std::string::npos, detail.find(results)) << detail;
    // The items left out never started.
    EXPECT_EQ(std::string::npos, detail.find("Start ODD test")) << detail;
    EXPECT_EQ(std::string::npos, detail.find("Start Battery test")) << detail;
    EXPECT_NE(std::string::npos, detail.find("  Drv 1:PASS\r\n")) << detail;

    // The disk tester's own report, in the program folder under the run log's name.
    const std::wstring hdd = detailName.substr(0, detailName.size() - 7) + L".hdd";
    EXPECT_NE(std::string::npos, folder.Read(hdd).find(Narrow(L"[Drive #:1]\r\nテスト結果:PASS\r\n", 932)))
        << "no disk report " << std::string(hdd.begin(), hdd.end());

    // Q: the result screen, with the verdict and one row per item in the user's language.
    TypeKeys(script, L"q");
    ASSERT_TRUE(e2e::WaitUntil([&] { return ::IsWindowVisible(::GetDlgItem(main, 1004)) != FALSE; }, kWaitMs))
        << "no result screen";
    HWND list = ::GetDlgItem(main, 1004);
    const int verdictRow = e2e::FindListRow(list, jp ? L"判定" : L"Test Results");
    ASSERT_GE(verdictRow, 0);
    EXPECT_EQ(jp ? L"正常" : L"Good", e2e::ListCellText(list, verdictRow, 1));
    for (const Item& item : row.items) {
        const int r = e2e::FindListRow(list, jp ? item.captionJa : item.caption);
        ASSERT_GE(r, 0) << item.type;
        const std::string word = item.result;
        EXPECT_EQ(word == "Pass" ? (jp ? L"正常" : L"Passed") : L"-", e2e::ListCellText(list, r, 1)) << item.type;
    }

    // Save: the report named after the asset number goes into the program folder.
    ClickControl(::GetDlgItem(main, 1005));
    HWND box = e2e::WaitWindowOfClass(p, L"#32770", kWaitMs);
    ASSERT_NE(nullptr, box) << "no message";
    EXPECT_EQ(jp ? L"成功" : L"Success", e2e::WindowText(box)) << e2e::BoxText(box);
    const std::vector<std::wstring> reports = FilesMatching(folder.Path(), L"QZ-0001_*.csv");
    ASSERT_EQ(1u, reports.size());
    const std::string report = folder.Read(reports[0]);
    for (const Item& item : row.items) {
        const std::string word = item.result;
        const std::string line = "\"" + Narrow(jp ? item.captionJa : item.caption) + "\",\"" +
                                 (word == "Pass" ? Narrow(jp ? L"正常" : L"Passed") : std::string("-")) + "\"\r\n";
        EXPECT_NE(std::string::npos, report.find(line)) << line << report;
    }
    TypeKeys(box, L"Return");
    ASSERT_TRUE(e2e::WaitUntil([&] { return !::IsWindow(box); }, kWaitMs));

    ClickControl(::GetDlgItem(main, 1022));
    EXPECT_TRUE(p.WaitExit(kWaitMs)) << "the launcher did not end";
}

INSTANTIATE_TEST_SUITE_P(Table, ShippedButtons, ::testing::ValuesIn(kRows),
                         [](const ::testing::TestParamInfo<Row>& info) { return std::string(info.param.name); });

}  // namespace
