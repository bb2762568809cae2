// The WinPE system menu, the close button's shutdown question and the Wi-Fi switch, as a
// technician meets them: the tools chosen from the main window's system menu (posted
// WM_SYSCOMMAND, as the menu sends it), the question when the launcher closes in WinPE, the notice
// of the Wi-Fi switch at the start.
//
// Nothing here runs a system tool, a shutdown or netsh: halvorn_commands.exe, a test build of the
// same launcher (library, application object, resources), writes each such command to the file
// named by QZ_RECORDED_COMMANDS in place of running it, and answers netsh as QZ_NETSH_ANSWER says.
// WinPE is made the way the launcher detects it: the running Windows' product name in the
// prefix's registry names the Preinstallation Environment.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "e2e/e2e_util.h"
#include "e2e/launcher_windows.h"

namespace {

using e2e::Program;
using e2e::ShipFolder;

const wchar_t kTitle[] = L"QZコンソール";
const DWORD kStartMs = 30000;
const int kSysInfoReport = 1039;
const int kWifiTitle = 1049, kWifiHead = 1050, kWifiBody = 1051;

bool Japanese() { return ::GetUserDefaultLCID() == 1041; }

std::string Utf8(const std::wstring& text) {
    int n = ::WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<size_t>(n), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), &out[0], n, nullptr, nullptr);
    return out;
}

// A program of the running system's folder, as the launcher names it.
std::string SystemProgram(const wchar_t* name) {
    wchar_t folder[MAX_PATH] = {};
    ::GetSystemDirectoryW(folder, MAX_PATH);
    return Utf8(std::wstring(folder) + L"\\" + name);
}

// Makes the prefix's running Windows a WinPE for as long as it lives: the product name that the
// launcher reads names the Preinstallation Environment.
class AsWinPE {
public:
    AsWinPE() {
        if (::RegOpenKeyExW(HKEY_LOCAL_MACHINE, kKey, 0, KEY_QUERY_VALUE | KEY_SET_VALUE | KEY_WOW64_64KEY, &key_) !=
            ERROR_SUCCESS) {
            key_ = nullptr;
            return;
        }
        wchar_t old[256] = {};
        DWORD bytes = sizeof(old) - sizeof(wchar_t);
        DWORD type = 0;
        had_ = ::RegQueryValueExW(key_, L"ProductName", nullptr, &type, reinterpret_cast<BYTE*>(old), &bytes) ==
               ERROR_SUCCESS;
        old_ = old;
        set_ = Write(L"Microsoft Windows Preinstallation Environment");
    }
    ~AsWinPE() {
        if (!key_) return;
        if (had_) Write(old_);
        else ::RegDeleteValueW(key_, L"ProductName");
        ::RegCloseKey(key_);
    }
    AsWinPE(const AsWinPE&) = delete;
    AsWinPE& operator=(const AsWinPE&) = delete;
    bool Made() const { return set_; }

private:
    bool Write(const std::wstring& value) {
        return ::RegSetValueExW(key_, L"ProductName", 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                                static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t))) == ERROR_SUCCESS;
    }
    static constexpr const wchar_t* kKey = L"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion";
    HKEY key_ = nullptr;
    bool had_ = false;
    bool set_ = false;
    std::wstring old_;
};

// The popup menu window that shows (class #32768) of the program; null when none shows in time.
HWND WaitPopupMenu(const Program& p, DWORD ms) {
    struct Args {
        DWORD pid;
        HWND found;
    } args{p.Pid(), nullptr};
    e2e::WaitUntil(
        [&] {
            args.found = nullptr;
            ::EnumWindows(
                [](HWND h, LPARAM lp) -> BOOL {
                    auto* a = reinterpret_cast<Args*>(lp);
                    DWORD pid = 0;
                    ::GetWindowThreadProcessId(h, &pid);
                    wchar_t cls[16] = {};
                    ::GetClassNameW(h, cls, 16);
                    if (pid == a->pid && ::IsWindowVisible(h) && wcscmp(cls, L"#32768") == 0) {
                        a->found = h;
                        return FALSE;
                    }
                    return TRUE;
                },
                reinterpret_cast<LPARAM>(&args));
            return args.found != nullptr;
        },
        ms);
    return args.found;
}

class WinPEMenu : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(::CopyFileW((e2e::TestProgramDir() + L"halvorn_commands.exe").c_str(),
                                folder.Path(L"halvorn_commands.exe").c_str(), FALSE));
    }
    void TearDown() override {
        ::SetEnvironmentVariableW(L"QZ_RECORDED_COMMANDS", nullptr);
        ::SetEnvironmentVariableW(L"QZ_NETSH_ANSWER", nullptr);
    }
    // Starts the test build with the settings, its commands recorded, netsh answering as given.
    bool Start(Program& p, const std::wstring& config, const wchar_t* netsh = nullptr) {
        folder.WriteIni(L"config.ini", config);
        ::SetEnvironmentVariableW(L"QZ_RECORDED_COMMANDS", folder.Path(L"commands.txt").c_str());
        ::SetEnvironmentVariableW(L"QZ_NETSH_ANSWER", netsh);
        return p.Start(folder.Path(L"halvorn_commands.exe"), L"", folder.Path());
    }
    HWND StartMain(Program& p, const std::wstring& config) {
        EXPECT_TRUE(Start(p, config));
        HWND w = p.WaitWindow(kTitle, kStartMs);
        EXPECT_NE(nullptr, w) << "no main window";
        return w;
    }
    // The commands recorded so far: the lines that are complete (a line being written is not yet
    // one).
    std::vector<std::string> Recorded() const {
        std::string text = folder.Read(L"commands.txt");
        const size_t end = text.rfind("\r\n");
        text.resize(end == std::string::npos ? 0 : end + 2);
        return e2e::Lines(text);
    }
    // Waits until n commands are recorded.
    bool WaitRecorded(size_t n) const {
        return e2e::WaitUntil([&] { return Recorded().size() >= n; }, kStartMs);
    }
    // The close button; the program ends with code 0.
    void Close(Program& p, HWND main) {
        e2e::PressCloseButton(main);
        ExpectEnd(p);
    }
    static void ExpectEnd(Program& p) {
        DWORD code = 1;
        EXPECT_TRUE(p.WaitExit(kStartMs, &code));
        EXPECT_EQ(0u, code);
    }
    ShipFolder folder;
};

// Each tool of the menu by its command: the id's low four bits do not matter, as for the
// window's own commands.
TEST_F(WinPEMenu, ToolsStartByTheirCommands) {
    Program p;
    HWND main = StartMain(p, L"[common]\r\nwinpe=1\r\npixmode64=pixmode64.exe\r\n");
    ASSERT_NE(nullptr, main);
    const struct {
        UINT command;
        const char* recorded;
    } cases[] = {
        {0x10, "WinExec | cmd.exe | 5"},
        {0x20, "ShellExecute |  | notepad.exe |  | 5"},
        {0x40, "WinExec | taskmgr.exe | 5"},
        {0x60, "ShellExecute |  | pixmode64.exe |  | 5"},
        {0x1F, "WinExec | cmd.exe | 5"},
        {0x42, "WinExec | taskmgr.exe | 5"},
    };
    size_t n = 0;
    for (const auto& c : cases) {
        ::PostMessageW(main, WM_SYSCOMMAND, c.command, 0);
        ASSERT_TRUE(WaitRecorded(++n)) << "command 0x" << std::hex << c.command;
        EXPECT_EQ(c.recorded, Recorded()[n - 1]) << "command 0x" << std::hex << c.command;
    }
    EXPECT_TRUE(::IsWindowEnabled(main));
    Close(p, main);
    EXPECT_EQ(n, Recorded().size()) << "outside WinPE the close button shuts nothing down";
}

// The O key opens the system menu; a tool is chosen there by the keyboard, counted up from the
// menu's end: System Information, a separator, Select file, Notepad, Task manager, CMD, and above
// them Change resolution when a display-mode program is set. (Another process cannot read the
// menu's texts: the entries are known by what they start, and the resolution entry's own line
// by the menu's height.) The keys are typed through X once the window has started and is the
// active one: a menu opened while the window is still being made active is closed again by it.
TEST_F(WinPEMenu, SystemMenuOffersTheToolsInOrder) {
    const struct {
        int ups;  // after End
        const char* recorded;
    } cases[] = {
        {2, "ShellExecute |  | notepad.exe |  | 5"},
        {3, "WinExec | taskmgr.exe | 5"},
        {4, "WinExec | cmd.exe | 5"},
        {5, "ShellExecute |  | pixmode64.exe |  | 5"},
    };
    int menuHeight[2] = {};
    for (bool pixmode : {true, false}) {
        SCOPED_TRACE(pixmode ? "with pixmode64" : "without pixmode64");
        Program p;
        HWND main = StartMain(p, pixmode ? L"[common]\r\nwinpe=1\r\npixmode64=pixmode64.exe\r\n" : L"[common]\r\nwinpe=1\r\n");
        ASSERT_NE(nullptr, main);
        ASSERT_TRUE(e2e::WaitForLauncherStart(main, kStartMs));
        size_t n = 0;
        for (const auto& c : cases) {
            if (c.ups == 5 && !pixmode) break;  // above CMD: the window's own entries
            SCOPED_TRACE(c.ups);
            ASSERT_TRUE(e2e::TypeThroughX(main, "o", kStartMs));
            HWND popup = WaitPopupMenu(p, kStartMs);
            ASSERT_NE(nullptr, popup);
            RECT r{};
            ::GetWindowRect(popup, &r);
            menuHeight[pixmode ? 1 : 0] = r.bottom - r.top;
            // The menu takes the keys typed into its window's thread while it is open.
            std::string keys = "End";
            for (int i = 0; i < c.ups; ++i) keys += " Up";
            ASSERT_TRUE(e2e::XdoTool("key --window " + std::to_string(e2e::XWindowOf(main)) + " " + keys + " Return",
                                     kStartMs));
            ASSERT_TRUE(WaitRecorded(++n));
            EXPECT_EQ(c.recorded, Recorded()[n - 1]);
            ASSERT_TRUE(e2e::WaitUntil([&] { return !::IsWindowVisible(popup); }, kStartMs));
        }
        Close(p, main);
        EXPECT_EQ(n, Recorded().size());
        ::DeleteFileW(folder.Path(L"commands.txt").c_str());
    }
    // One line more with the resolution entry: more than a separator, less than two lines.
    const int extra = menuHeight[1] - menuHeight[0];
    EXPECT_GE(extra, 12);
    EXPECT_LE(extra, 40);
}

// Without a display-mode program the resolution command starts nothing; the window's own
// commands still work (minimise and restore).
TEST_F(WinPEMenu, NoResolutionToolWithoutItsSetting) {
    Program p;
    HWND main = StartMain(p, L"[common]\r\nwinpe=1\r\n");
    ASSERT_NE(nullptr, main);
    ::PostMessageW(main, WM_SYSCOMMAND, 0x60, 0);
    ::PostMessageW(main, WM_SYSCOMMAND, 0x20, 0);
    ASSERT_TRUE(WaitRecorded(1));
    EXPECT_EQ(std::vector<std::string>{"ShellExecute |  | notepad.exe |  | 5"}, Recorded());
    ::PostMessageW(main, WM_SYSCOMMAND, SC_MINIMIZE, 0);
    EXPECT_TRUE(e2e::WaitUntil([&] { return ::IsIconic(main) != FALSE; }, kStartMs));
    ::PostMessageW(main, WM_SYSCOMMAND, SC_RESTORE, 0);
    EXPECT_TRUE(e2e::WaitUntil([&] { return ::IsIconic(main) == FALSE; }, kStartMs));
    Close(p, main);
}

// "Select file": the open dialog; the file chosen is opened, a cancelled dialog opens nothing.
// The same dialog serves every choice.
TEST_F(WinPEMenu, SelectFileOpensTheChosenFile) {
    const std::wstring chosen = folder.WriteIni(L"notes.txt", L"notes\r\n");
    Program p;
    HWND main = StartMain(p, L"[common]\r\nwinpe=1\r\n");
    ASSERT_NE(nullptr, main);
    // The Explorer-style dialog's file name field: the combo box cmb13.
    const int kFileName = 0x47C;
    auto fileDialog = [&] { return e2e::FindWindowWithControl(p, kFileName, kStartMs); };

    ::PostMessageW(main, WM_SYSCOMMAND, 0x30, 0);
    HWND dialog = fileDialog();
    ASSERT_NE(nullptr, dialog);
    EXPECT_FALSE(::IsWindowEnabled(main)) << "modal";
    ::PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    ASSERT_TRUE(e2e::WaitUntil([&] { return !::IsWindow(dialog); }, kStartMs));
    ASSERT_TRUE(e2e::WaitUntil([&] { return ::IsWindowEnabled(main) != FALSE; }, kStartMs));
    EXPECT_TRUE(Recorded().empty());

    ::PostMessageW(main, WM_SYSCOMMAND, 0x30, 0);
    dialog = fileDialog();
    ASSERT_NE(nullptr, dialog);
    HWND name = ::GetDlgItem(dialog, kFileName);
    DWORD_PTR r = 0;
    ASSERT_TRUE(::SendMessageTimeoutW(name, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(chosen.c_str()), SMTO_ABORTIFHUNG,
                                      kStartMs, &r));
    ::PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    ASSERT_TRUE(WaitRecorded(1));
    EXPECT_EQ(std::vector<std::string>{"ShellExecute |  | " + Utf8(chosen) + " |  | 5"}, Recorded());
    EXPECT_TRUE(e2e::WaitUntil([&] { return ::IsWindowEnabled(main) != FALSE; }, kStartMs));
    Close(p, main);
}

// "System Information": the modal System information window over the main window.
TEST_F(WinPEMenu, SystemInformationIsModal) {
    Program p;
    HWND main = StartMain(p, L"[common]\r\nwinpe=1\r\n");
    ASSERT_NE(nullptr, main);
    ::PostMessageW(main, WM_SYSCOMMAND, 0x50, 0);
    HWND info = e2e::FindWindowWithControl(p, kSysInfoReport, kStartMs);
    ASSERT_NE(nullptr, info);
    EXPECT_EQ(Japanese() ? L"システム情報" : L"System information", e2e::WindowText(info));
    EXPECT_FALSE(::IsWindowEnabled(main));
    ::PostMessageW(info, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    EXPECT_TRUE(e2e::WaitUntil([&] { return !::IsWindow(info); }, kStartMs));
    EXPECT_TRUE(e2e::WaitUntil([&] { return ::IsWindowEnabled(main) != FALSE; }, kStartMs));
    EXPECT_TRUE(Recorded().empty());
    Close(p, main);
}

// The close button asks for a shutdown only in a detected WinPE with winpe_shutdown 1, and shuts
// down only on Yes; the window closes in every case. Esc on the menu screen asks only whether to
// end, and never shuts down.
TEST_F(WinPEMenu, ShutdownQuestionOnlyInWinPELanguage) {
    const std::string shutdown = "ShellExecute | open | " + SystemProgram(L"cmd.exe") + " | /c wpeutil shutdown | 0";
    const std::wstring shutdownQuestion = Japanese() ? L"シャットダウンしますか？" : L"Shutdown this PC ?";
    const std::wstring exitQuestion = Japanese() ? L"終了しますか？" : L"Are you sure you want to exit ?";
    const struct {
        const char* name;
        bool winPE;
        const wchar_t* config;
        bool byEscape;
        const std::wstring* question;  // null: none expected
        int answer;
        bool shutsDown;
    } cases[] = {
        {"the menu setting outside WinPE", false, L"[common]\r\nwinpe=1\r\nwinpe_shutdown=1\r\n", false, nullptr, 0, false},
        {"WinPE without the setting", true, L"[common]\r\nwinpe=1\r\nwinpe_shutdown=0\r\n", false, nullptr, 0, false},
        {"WinPE, No", true, L"[common]\r\nwinpe=1\r\n", false, &shutdownQuestion, IDNO, false},
        {"WinPE, Yes", true, L"[common]\r\nwinpe=1\r\nwinpe_shutdown=1\r\n", false, &shutdownQuestion, IDYES, true},
        {"WinPE, Esc", true, L"[common]\r\nwinpe=1\r\nwinpe_shutdown=1\r\n", true, &exitQuestion, IDYES, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ::DeleteFileW(folder.Path(L"commands.txt").c_str());
        std::unique_ptr<AsWinPE> winPE;
        if (c.winPE) {
            winPE = std::make_unique<AsWinPE>();
            ASSERT_TRUE(winPE->Made());
        }
        Program p;
        HWND main = StartMain(p, c.config);
        ASSERT_NE(nullptr, main);
        if (c.byEscape) {
            ASSERT_TRUE(e2e::WaitForLauncherStart(main, kStartMs));
            ASSERT_TRUE(e2e::TypeThroughX(main, "Escape", kStartMs));
        } else {
            e2e::PressCloseButton(main);
        }
        if (c.question) {
            HWND box = e2e::FindWindowWithControl(p, IDYES, kStartMs);
            ASSERT_NE(nullptr, box);
            EXPECT_EQ(L"", e2e::WindowText(box));
            EXPECT_EQ(std::vector<std::wstring>{*c.question}, e2e::StaticTexts(box));
            EXPECT_TRUE(Recorded().empty()) << "nothing before the answer";
            ::PostMessageW(box, WM_COMMAND, MAKEWPARAM(c.answer, BN_CLICKED), 0);
        } else {
            EXPECT_EQ(nullptr, e2e::FindWindowWithControl(p, IDYES, 0));
        }
        ExpectEnd(p);
        EXPECT_EQ(c.shutsDown ? std::vector<std::string>{shutdown} : std::vector<std::string>{}, Recorded());
    }
}

// wifi_off: netsh from the system folder switches "Wi-Fi" off before the window shows, the notice
// says what happened, and the adapter is switched on again when the window goes, only when it
// was switched off.
TEST_F(WinPEMenu, WifiSwitchAndNoticeLanguage) {
    const std::string netsh = "Run | " + SystemProgram(L"netsh.exe") + " | interface set interface \"Wi-Fi\" ";
    const std::wstring title = Japanese() ? L"【Wi-Fi機能が搭載されているPCについて】" : L"Turn off Wi-Fi on this PC";
    const std::wstring done = Japanese()
                                  ? L"ツール起動の際にWi-FiをOFFにしました。\n以降のテストや情報表示ではWi-Fi機能を対象としません。"
                                  : L"WiFi items will be turned off for subsequent tests and information display.";
    const std::wstring doneBody =
        Japanese() ? L"※本ツールをダウンロードできた時点で、本PCのWi-Fi機能は\n　確認できているとご判断ください。\n\n"
                     L"※個別で確認したい場合は、各種の自動アップデートを無効にした上で、\n"
                     L"　PCのWi-Fi機能をONにして「マニュアルテスト」を実施してください。"
                   : L"";
    auto failed = [](const wchar_t* reason) {
        return Japanese() ? L"Wi-FiをOFFにできませんでした（" + std::wstring(reason) +
                                L"）。\n以降のテストや情報表示ではWi-Fi機能も対象となります。"
                          : L"Wi-Fi could not be turned off (" + std::wstring(reason) +
                                L").\nWiFi items stay on for subsequent tests and information display.";
    };
    const struct {
        const char* name;
        const wchar_t* answer;
        std::wstring head, body;
        bool switchedOff;
    } cases[] = {
        {"switched off", L"exit 0", done, doneBody, true},
        {"netsh fails", L"exit 1", failed(L"netsh: exit code 1"), L"", false},
        {"netsh does not start", L"error 2", failed(L"netsh: error 2"), L"", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ::DeleteFileW(folder.Path(L"commands.txt").c_str());
        Program p;
        ASSERT_TRUE(Start(p, L"[common]\r\nwifi_off=1\r\n", c.answer));
        HWND notice = e2e::FindWindowWithControl(p, kWifiHead, kStartMs);
        ASSERT_NE(nullptr, notice);
        EXPECT_EQ(std::vector<std::string>{netsh + "disable"}, Recorded()) << "before the notice";
        EXPECT_EQ(title, e2e::ItemText(notice, kWifiTitle));
        EXPECT_EQ(c.head, e2e::ItemText(notice, kWifiHead));
        EXPECT_EQ(c.body, e2e::ItemText(notice, kWifiBody));
        EXPECT_EQ(nullptr, p.WaitWindow(kTitle, 0)) << "the main window waits for the notice";
        ::PostMessageW(notice, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        HWND main = p.WaitWindow(kTitle, kStartMs);
        ASSERT_NE(nullptr, main);
        EXPECT_EQ(1u, Recorded().size()) << "on again only when the window goes";
        Close(p, main);
        std::vector<std::string> expected{netsh + "disable"};
        if (c.switchedOff) expected.push_back(netsh + "enable");
        EXPECT_EQ(expected, Recorded());
    }
}

// An unattended run (a script with auto_exit, pressed by "/scr:") does not wait on the notice:
// Wi-Fi is switched off, the run ends the launcher by itself, and Wi-Fi is switched on again.
TEST_F(WinPEMenu, UnattendedRunDoesNotWaitOnTheWifiNotice) {
    const std::string netsh = "Run | " + SystemProgram(L"netsh.exe") + " | interface set interface \"Wi-Fi\" ";
    folder.WriteIni(L"scr640.ini", L"[COMMON]\r\ncaption=Quick\r\nautorun=1\r\nauto_exit=1\r\nlogfile=quick\r\n"
                                   L"[ITEM00]\r\ncaption=Missing tester\r\nselect=1\r\nmodule=no_such.exe\r\ntype=tCPU\r\n");
    folder.WriteIni(L"config.ini", L"[common]\r\nwifi_off=1\r\n[script64]\r\nexec1=internal\r\n[log]\r\nshow=0\r\nlog_format=csv\r\n");
    ::SetEnvironmentVariableW(L"QZ_RECORDED_COMMANDS", folder.Path(L"commands.txt").c_str());
    Program p;
    ASSERT_TRUE(p.Start(folder.Path(L"halvorn_commands.exe"), L"/scr:0 /r:A-17", folder.Path()));
    DWORD code = 99;
    ASSERT_TRUE(p.WaitExit(60000, &code)) << "the launcher did not end by itself";
    EXPECT_EQ(0u, code);
    EXPECT_TRUE(folder.Exists(L"quick.csv"));
    EXPECT_EQ((std::vector<std::string>{netsh + "disable", netsh + "enable"}), Recorded());
}

// Without wifi_off nothing is switched and no notice shows.
TEST_F(WinPEMenu, NoWifiSwitchWithoutTheSetting) {
    Program p;
    HWND main = StartMain(p, L"[common]\r\nwifi_off=0\r\n");
    ASSERT_NE(nullptr, main);
    EXPECT_EQ(nullptr, e2e::FindWindowWithControl(p, kWifiHead, 0));
    Close(p, main);
    EXPECT_TRUE(Recorded().empty());
}

}  // namespace
