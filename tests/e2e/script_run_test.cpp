// Test scripts run in the launcher as a technician runs them: from a menu button or "/scr:".
#include <gtest/gtest.h>

#include <algorithm>
#include <regex>

#include "e2e/e2e_util.h"

namespace {

using e2e::Program;
using e2e::ShipFolder;

const DWORD kWaitMs = 60000;

// Waits until a control of the window becomes visible (or the deadline passes).
bool WaitVisible(HWND window, int id, DWORD ms) {
    return e2e::WaitUntil([&] { HWND item = ::GetDlgItem(window, id); return item && ::IsWindowVisible(item); }, ms);
}

std::wstring StripTimes(const std::string& text) {
    std::regex stamp(R"(\d{4}/\d{2}/\d{2} \d{2}:\d{2}:\d{2})");
    std::string out = std::regex_replace(text, stamp, "T");
    return std::wstring(out.begin(), out.end());
}

class ScriptRun : public ::testing::Test {
protected:
    void SetUp() override { folder.Copy(L"halvorn.exe"); }
    HWND Start(Program& p, const std::wstring& args) {
        EXPECT_TRUE(p.Start(folder.Path(L"halvorn.exe"), args, folder.Path()));
        HWND w = p.WaitWindow(L"QZコンソール", kWaitMs);
        EXPECT_NE(nullptr, w);
        return w;
    }
    ShipFolder folder;
};

// Items that end at once: a missing program, a type no rule names, an empty module, items not
// selected or unavailable. The run ends as Break and the detail file holds the run.
TEST_F(ScriptRun, ItemsThatCannotStartEndAsBreakWithTheirRows) {
    folder.WriteIni(L"config.ini",
                    L"[common]\r\nlog_detail=1\r\n[script64]\r\nexec1=internal\r\n[log]\r\nshow=0\r\n");
    folder.WriteIni(L"scr640.ini",
                    L"[COMMON]\r\ncaption=T\r\ncaption_eng=T\r\nautorun=1\r\nautolog=1\r\nlogfile=run.log\r\n"
                    L"[ITEM00]\r\ncaption=Missing\r\nselect=1\r\nmodule=no_such_tester.exe\r\ntype=tCPU\r\n"
                    L"[ITEM01]\r\ncaption=Off\r\nselect=0\r\nmodule=x.exe\r\ntype=tCPU\r\n"
                    L"[ITEM02]\r\ncaption=Greyed\r\nselect=2\r\nmodule=x.exe\r\ntype=tCPU\r\n"
                    L"[ITEM03]\r\ncaption=Odd type\r\nselect=1\r\nmodule=x.exe\r\ntype=tHDD2\r\n"
                    L"[ITEM04]\r\ncaption=No module\r\nselect=1\r\ntype=tEXT\r\n"
                    // A folder is no module, neither a file to open nor a program.
                    L"[ITEM05]\r\ncaption=Folder file\r\nselect=1\r\nmodule=checks\r\ntype=tEXT\r\n"
                    L"[ITEM06]\r\ncaption=Folder program\r\nselect=1\r\nmodule=checks\r\ntype=tCPU\r\n");
    folder.WriteIni(L"checks\\note.ini", L"[x]\r\n");
    Program p;
    HWND main = Start(p, L"/scr:0");
    ASSERT_NE(nullptr, main);
    // autolog closes the script window at the end of the run; the result screen comes up.
    ASSERT_TRUE(WaitVisible(main, 1004, kWaitMs));
    std::wstring detail = StripTimes(folder.Read(L"run.log.detail"));
    EXPECT_EQ(L"Script \"T\"\r\n\r\n"
              L"Start T\r\n\r\n"
              L"Load module no_such_tester.exe error\r\n"
              L"Load module checks error\r\n"
              L"Load module checks error\r\n"
              L"Finish T\r\n\r\n"
              L"\r\n=== Results ===\r\n"
              L"Missing,Break, tCPU\r\n"
              L"Off,-, tCPU\r\n"
              L"Greyed,-, tCPU\r\n"
              L"Odd type,Break, tHDD2\r\n"
              L"No module,Break, tEXT\r\n"
              L"Folder file,Break, tEXT\r\n"
              L"Folder program,Break, tCPU\r\n"
              L"==============================\r\n",
              detail);
    e2e::PressCloseButton(main);
    EXPECT_TRUE(p.WaitExit(kWaitMs));
}

// A script named on the command line runs without the detail log.
TEST_F(ScriptRun, CommandLineScriptWritesNoDetailFile) {
    folder.WriteIni(L"config.ini", L"[common]\r\nlog_detail=1\r\n[log]\r\nshow=0\r\n");
    folder.WriteIni(L"my.ini",
                    L"[COMMON]\r\nautorun=1\r\nautolog=1\r\nlogfile=cl.log\r\n"
                    L"[ITEM00]\r\ncaption=Missing\r\nselect=1\r\nmodule=no_such.exe\r\ntype=tCPU\r\n");
    Program p;
    HWND main = Start(p, L"my.ini");
    ASSERT_NE(nullptr, main);
    ASSERT_TRUE(WaitVisible(main, 1004, kWaitMs));
    EXPECT_FALSE(folder.Exists(L"cl.log.detail"));
    e2e::PressCloseButton(main);
    EXPECT_TRUE(p.WaitExit(kWaitMs));
}

// A script named on the command line names its run in the user's language: "caption_eng" (when the
// script has one) on a system that is not Japanese, "caption" on a Japanese one. The report says
// so in its code page. Runs in English and, through its own test entry, in Japanese.
TEST_F(ScriptRun, CommandLineScriptNamesItsRunInTheUsersLanguage) {
    folder.WriteIni(L"config.ini", L"[log]\r\nshow=0\r\nlog_format=csv\r\n");
    const bool japanese = ::GetUserDefaultLCID() == 1041;
    struct Case {
        const wchar_t* common;
        std::string name;  // as the report writes it
    } cases[] = {
        {L"caption=デモテスト\r\ncaption_eng=Demo test\r\n",
         japanese ? "\x83\x66\x83\x82\x83\x65\x83\x58\x83\x67" : "Demo test"},  // デモテスト in code page 932
        {L"caption=Only caption\r\n", "Only caption"},
    };
    for (const auto& c : cases) {
        folder.WriteIni(L"my.ini", std::wstring(L"[COMMON]\r\n") + c.common +
                                       L"autorun=1\r\nauto_exit=1\r\nlogfile=named\r\n"
                                       L"[ITEM00]\r\ncaption=Missing\r\nselect=1\r\nmodule=no_such.exe\r\ntype=tCPU\r\n");
        ::DeleteFileW(folder.Path(L"named.csv").c_str());
        Program p;
        ASSERT_TRUE(p.Start(folder.Path(L"halvorn.exe"), L"my.ini", folder.Path()));
        ASSERT_TRUE(p.WaitExit(kWaitMs)) << "the launcher did not end by itself";
        std::vector<std::string> lines = e2e::Lines(folder.Read(L"named.csv"));
        const std::string row = "\"Test results\",\"" + c.name + "\"";
        EXPECT_TRUE(std::find(lines.begin(), lines.end(), row) != lines.end())
            << "no row " << row << " in\n" << folder.Read(L"named.csv");
    }
}

// Q leaves the script window like its log-screen button: the result screen comes up.
TEST_F(ScriptRun, QLeavesTheScriptWindow) {
    folder.WriteIni(L"config.ini", L"[script64]\r\nexec1=internal\r\n");
    folder.WriteIni(L"scr640.ini", L"[ITEM00]\r\ncaption=A\r\nselect=0\r\nmodule=x.exe\r\ntype=tCPU\r\n");
    Program p;
    HWND main = Start(p, L"/scr:0");
    ASSERT_NE(nullptr, main);
    HWND script = e2e::FindWindowWithControl(p, 8051, kWaitMs);
    ASSERT_NE(nullptr, script);
    ::PostMessageW(script, WM_KEYDOWN, 'Q', 0);
    EXPECT_TRUE(e2e::WaitUntil([&] { return !::IsWindow(script); }, kWaitMs));
    EXPECT_TRUE(e2e::WaitUntil(
        [&] { return ::IsWindowVisible(::GetDlgItem(main, 1004)) && !::IsWindowVisible(::GetDlgItem(main, 8100)); },
        kWaitMs));
    e2e::PressCloseButton(main);
    EXPECT_TRUE(p.WaitExit(kWaitMs));
}

// A script without items ends the script window at once.
TEST_F(ScriptRun, EmptyScriptEndsAtOnce) {
    folder.WriteIni(L"config.ini", L"[script64]\r\nexec1=internal\r\n[log]\r\nshow=0\r\n");
    folder.WriteIni(L"scr640.ini", L"[COMMON]\r\ncaption=Empty\r\n");
    Program p;
    HWND main = Start(p, L"/scr:0");
    ASSERT_NE(nullptr, main);
    // It returns 0: the result screen of an empty run.
    ASSERT_TRUE(WaitVisible(main, 1004, kWaitMs));
    e2e::PressCloseButton(main);
    EXPECT_TRUE(p.WaitExit(kWaitMs));
}

COLORREF ScreenPixel(HWND window, int clientX, int clientY) {
    POINT pt{clientX, clientY};
    ::ClientToScreen(window, &pt);
    HDC dc = ::GetDC(nullptr);
    COLORREF c = ::GetPixel(dc, pt.x, pt.y);
    ::ReleaseDC(nullptr, dc);
    return c;
}

LRESULT HitTest(HWND window, int clientX, int clientY) {
    POINT pt{clientX, clientY};
    ::ClientToScreen(window, &pt);
    return ::SendMessageW(window, WM_NCHITTEST, 0, MAKELPARAM(pt.x, pt.y));
}

// The script window, like the main window, has no title bar: its picture fills the window, which
// lies exactly over the main window, and the status box stands where the design puts it (790,
// 290, 190 x 100). The band along the top drags both windows.
TEST_F(ScriptRun, ScriptWindowWithoutTitleBarOverTheMainWindow) {
    folder.WriteIni(L"config.ini", L"[script64]\r\nexec1=internal\r\n");
    folder.WriteIni(L"scr640.ini", L"[ITEM00]\r\ncaption=A\r\nselect=0\r\nmodule=x.exe\r\ntype=tCPU\r\n");
    Program p;
    HWND main = Start(p, L"/scr:0");
    ASSERT_NE(nullptr, main);
    HWND script = e2e::FindWindowWithControl(p, 8051, kWaitMs);
    ASSERT_NE(nullptr, script);

    LONG style = ::GetWindowLongW(script, GWL_STYLE);
    EXPECT_EQ(0, style & WS_CAPTION);
    EXPECT_NE(0, style & WS_SYSMENU);
    RECT window{}, client{}, mainWindow{};
    ::GetWindowRect(script, &window);
    ::GetClientRect(script, &client);
    ::GetWindowRect(main, &mainWindow);
    POINT origin{0, 0};
    ::ClientToScreen(script, &origin);
    EXPECT_EQ(window.left, origin.x);
    EXPECT_EQ(window.top, origin.y);
    EXPECT_EQ(1000, client.right);  // 96 DPI on a 1024-wide screen: scale 1.0
    EXPECT_EQ(520, client.bottom);
    EXPECT_EQ(mainWindow.left, window.left);
    EXPECT_EQ(mainWindow.top, window.top);
    EXPECT_EQ(mainWindow.right, window.right);
    EXPECT_EQ(mainWindow.bottom, window.bottom);

    // The status box in its standby colour, from its top row to its bottom row and no further,
    // once the box has been painted (its first and its last corner in that colour).
    const COLORREF standby = RGB(0x21, 0x9B, 0xDE);
    EXPECT_TRUE(e2e::WaitUntil(
        [&] { return ScreenPixel(script, 792, 290) == standby && ScreenPixel(script, 978, 389) == standby; }, kWaitMs))
        << std::hex << ScreenPixel(script, 792, 290) << " " << ScreenPixel(script, 978, 389);
    EXPECT_NE(standby, ScreenPixel(script, 978, 289));
    EXPECT_NE(standby, ScreenPixel(script, 978, 390));

    struct Hit {
        int x, y;
        LRESULT want;
    };
    const Hit hits[] = {{500, 40, HTCAPTION}, {101, 89, HTCAPTION}, {50, 40, HTCLIENT}, {500, 90, HTCLIENT}};
    for (HWND w : {script, main})
        for (const Hit& h : hits) EXPECT_EQ(h.want, HitTest(w, h.x, h.y)) << (w == main ? "main " : "script ") << h.x << "," << h.y;

    ::PostMessageW(script, WM_KEYDOWN, 'Q', 0);
    EXPECT_TRUE(e2e::WaitUntil([&] { return !::IsWindow(script); }, kWaitMs));
    e2e::PressCloseButton(main);
    EXPECT_TRUE(p.WaitExit(kWaitMs));
}

}  // namespace
