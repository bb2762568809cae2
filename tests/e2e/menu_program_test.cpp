// A program started from a menu button: the busy screen while it runs, the menu after it.
#include <gtest/gtest.h>

#include <string>

#include "e2e/e2e_util.h"

namespace {

using e2e::Program;
using e2e::ShipFolder;

const wchar_t kTitle[] = L"QZコンソール";
const DWORD kStartMs = 30000;
const int kStatusButton = 8110;
const int kCloseButton = 1022;

bool Visible(HWND w, int id) { return ::IsWindowVisible(::GetDlgItem(w, id)) != FALSE; }

// Every text of a window's controls, one per line (a message box's text is one of them).
std::wstring ControlTexts(HWND window) {
    std::wstring all;
    ::EnumChildWindows(
        window,
        [](HWND child, LPARAM lp) -> BOOL {
            wchar_t buf[2048] = {};
            ::SendMessageW(child, WM_GETTEXT, 2048, reinterpret_cast<LPARAM>(buf));
            *reinterpret_cast<std::wstring*>(lp) += std::wstring(buf) + L"\n";
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&all));
    return all;
}

std::string Narrow(const std::wstring& text) { return std::string(text.begin(), text.end()); }
bool Enabled(HWND w, int id) { return ::IsWindowEnabled(::GetDlgItem(w, id)) != FALSE; }

// The result block that the launcher makes for a menu program (it never reads it back).
std::string ReadBlock() {
    HANDLE h = ::OpenFileMappingW(FILE_MAP_READ, FALSE, L"QZ_TEST_SHARE");
    if (!h) return std::string();
    std::string bytes;
    if (const void* view = ::MapViewOfFile(h, FILE_MAP_READ, 0, 0, 17)) {
        bytes.assign(static_cast<const char*>(view), 17);
        ::UnmapViewOfFile(view);
    }
    ::CloseHandle(h);
    return bytes;
}

class MenuProgram : public ::testing::Test {
protected:
    void SetUp() override {
        folder.Copy(L"halvorn.exe");
        ::CopyFileW((e2e::TestProgramDir() + L"standin.exe").c_str(), folder.Path(L"standin.exe").c_str(), FALSE);
    }
    HWND Start(Program& p, const std::wstring& args) {
        EXPECT_TRUE(p.Start(folder.Path(L"halvorn.exe"), args, folder.Path()));
        HWND w = p.WaitWindow(kTitle, kStartMs);
        EXPECT_NE(nullptr, w) << "no main window";
        return w;
    }
    void Close(Program& p, HWND w) {
        e2e::PressCloseButton(w);
        EXPECT_TRUE(p.WaitExit(kStartMs));
    }
    // A menu button whose program (the stand-in) writes started.txt and then waits until the
    // returned event is set; the launcher presses it through "/scr:0".
    HANDLE StartWaitingProgram(Program& p, const std::wstring& eventName, HWND& window) {
        HANDLE release = ::CreateEventW(nullptr, TRUE, FALSE, eventName.c_str());
        EXPECT_NE(nullptr, release);
        folder.WriteIni(L"config.ini", L"[script64]\r\nexec1=\"" + folder.Path(L"standin.exe") + L"\" /s200 /o\"" +
                                           folder.Path(L"started.txt") + L"\" /e" + eventName + L"\r\n");
        window = Start(p, L"/scr:0");
        return release;
    }
    ShipFolder folder;
};

TEST_F(MenuProgram, BusyWhileItRunsAndTheMenuAfterIt) {
    Program p;
    HWND w = nullptr;
    HANDLE release = StartWaitingProgram(p, L"QZ_E2E_MENU_PROGRAM_" + std::to_wstring(::GetCurrentProcessId()), w);
    ASSERT_NE(nullptr, release);
    ASSERT_NE(nullptr, w);

    // The stand-in runs (it has written its command line) and waits for the event.
    ASSERT_TRUE(e2e::WaitUntil([&] { return folder.Exists(L"started.txt"); }, kStartMs));
    ASSERT_TRUE(e2e::WaitUntil([&] { return Visible(w, kStatusButton); }, kStartMs));
    EXPECT_FALSE(Enabled(w, kCloseButton));
    EXPECT_EQ(std::string("QZ\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0", 17), ReadBlock());

    ::SetEvent(release);
    EXPECT_TRUE(e2e::WaitUntil([&] { return !Visible(w, kStatusButton) && Enabled(w, kCloseButton); }, kStartMs));
    EXPECT_TRUE(ReadBlock().empty());  // the launcher let go of the block
    ::CloseHandle(release);
    Close(p, w);
}

// Enter and Esc on the busy screen do nothing: the launcher stays and shows the menu after the
// program.
TEST_F(MenuProgram, EnterAndEscWhileItRunsEndNothing) {
    Program p;
    HWND w = nullptr;
    HANDLE release = StartWaitingProgram(p, L"QZ_E2E_MENU_KEYS_" + std::to_wstring(::GetCurrentProcessId()), w);
    ASSERT_NE(nullptr, release);
    ASSERT_NE(nullptr, w);
    ASSERT_TRUE(e2e::WaitUntil([&] { return folder.Exists(L"started.txt") && Visible(w, kStatusButton); }, kStartMs));

    ::PostMessageW(w, WM_KEYDOWN, VK_RETURN, 0);
    ::PostMessageW(w, WM_KEYDOWN, VK_ESCAPE, 0);
    ::SetEvent(release);
    EXPECT_TRUE(e2e::WaitUntil(
        [&] { return !::IsWindow(w) || (!Visible(w, kStatusButton) && Enabled(w, kCloseButton)); }, kStartMs));
    ::CloseHandle(release);
    ASSERT_TRUE(::IsWindow(w)) << "the launcher ended";
    Close(p, w);
}

// A command that cannot be started: the command and the system's reason in a box titled "エラー",
// a line in the debug log, and the menu back once the box is closed.
TEST_F(MenuProgram, CommandThatCannotStartEndsTheBusyScreen) {
    folder.WriteIni(L"config.ini",
                    L"[common]\r\ndeblog=1\r\n[script64]\r\nexec1=Z:\\no\\such\\folder\\tester.exe /x0\r\n");
    Program p;
    HWND w = Start(p, L"/scr:0");
    ASSERT_NE(nullptr, w);
    HWND box = p.WaitWindow(L"エラー", kStartMs);
    ASSERT_NE(nullptr, box);
    EXPECT_FALSE(Enabled(w, kCloseButton));
    std::wstring message = ControlTexts(box);
    EXPECT_NE(std::wstring::npos, message.find(L"Z:\\no\\such\\folder\\tester.exe /x0")) << Narrow(message);
    ::PostMessageW(box, WM_COMMAND, IDOK, 0);
    EXPECT_TRUE(e2e::WaitUntil([&] { return !Visible(w, kStatusButton) && Enabled(w, kCloseButton); }, kStartMs));
    Close(p, w);
    std::string log = folder.Read(L"hvrlog1.txt");
    EXPECT_NE(std::string::npos, log.find("Menu program not started (")) << log;
    EXPECT_NE(std::string::npos, log.find("Z:\\no\\such\\folder\\tester.exe /x0")) << log;
}

// The launcher ends (its system menu's Close) while its menu program runs: it ends at once with
// exit code 0 and the program, not killed, runs on to its end.
TEST_F(MenuProgram, LauncherEndsWhileItsProgramRunsOn) {
    const std::wstring event = L"QZ_E2E_MENU_LEFT_" + std::to_wstring(::GetCurrentProcessId());
    HANDLE release = ::CreateEventW(nullptr, TRUE, FALSE, event.c_str());
    ASSERT_NE(nullptr, release);
    folder.WriteIni(L"config.ini", L"[script64]\r\nexec1=\"" + folder.Path(L"standin.exe") + L"\" /o\"" +
                                       folder.Path(L"started.txt") + L"\" /e" + event + L" /o\"" +
                                       folder.Path(L"after.txt") + L"\" /x0\r\n");
    Program p;
    HWND w = Start(p, L"/scr:0");
    ASSERT_NE(nullptr, w);
    ASSERT_TRUE(e2e::WaitUntil([&] { return folder.Exists(L"started.txt") && Visible(w, kStatusButton); }, kStartMs));

    ::PostMessageW(w, WM_SYSCOMMAND, SC_CLOSE, 0);
    DWORD code = 99;
    EXPECT_TRUE(p.WaitExit(kStartMs, &code)) << "the launcher waited for its program";
    EXPECT_EQ(0u, code);
    EXPECT_FALSE(folder.Exists(L"after.txt"));
    ::SetEvent(release);
    EXPECT_TRUE(e2e::WaitUntil([&] { return folder.Exists(L"after.txt"); }, kStartMs)) << "the program did not run on";
    ::CloseHandle(release);
}

// The shipped settings: each sample button runs its test script (a program on a button is
// started hidden, so the samples start none): the full test's script and the quick test's, told
// apart by their fifth tile.
TEST_F(MenuProgram, SampleButtonsRunTheirScripts) {
    for (const wchar_t* name : {L"config.ini", L"scr640.ini", L"scr641.ini"}) folder.Copy(name);
    struct Case {
        int button;
        const wchar_t* fifthItem;  // the caption of the script's fifth tile
    };
    const Case cases[] = {{0, L"Graphics test"}, {1, L"Network test"}};
    for (const Case& c : cases) {
        Program p;
        HWND w = Start(p, L"/scr:" + std::to_wstring(c.button));
        ASSERT_NE(nullptr, w);
        HWND script = e2e::FindWindowWithControl(p, 8051, kStartMs);
        ASSERT_NE(nullptr, script) << "button " << c.button << " opened no script window";
        EXPECT_EQ(L"Device test", e2e::ItemText(script, 8000)) << c.button;
        EXPECT_EQ(L"Memory test", e2e::ItemText(script, 8001)) << c.button;
        EXPECT_EQ(c.fifthItem, e2e::ItemText(script, 8004)) << c.button;
        ::PostMessageW(script, WM_KEYDOWN, 'Q', 0);
        EXPECT_TRUE(e2e::WaitUntil([&] { return !::IsWindow(script); }, kStartMs));
        Close(p, w);
    }
}

}  // namespace
