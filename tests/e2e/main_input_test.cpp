// The launcher's main window under the keyboard and the mouse, keys typed through X into the real
// window as a technician types them: digits, the keyboard highlight of the menu buttons, Esc,
// Ctrl+S, I and O, the AutoPlay answer, the drag band, the right click and the logo with Shift,
// keys that stay in the screen or window they were typed into, and keys that belong to a running
// script.
//
// Tests whose name holds "Language" also run under LC_ALL=ja_JP.UTF-8.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "e2e/e2e_util.h"
#include "e2e/launcher_windows.h"

namespace {

using e2e::Program;
using e2e::ShipFolder;
using e2e::WindowsOfClass;

const wchar_t* const kTitle = e2e::kLauncherTitle;
const DWORD kWaitMs = 60000;
const int kStatusButton = 8110;
const int kFirstMenuButton = 8100;
const int kResultList = 1004;
const int kInput1 = 1002;
const int kSummary = 1042;
const int kScriptRun = 8051;  // the script window's Run button
const int kFirstTile = 8000;  // the script window's first item

// Colours as the screen shows them (0xRRGGBB).
const uint32_t kHighlight = 0x6464FF;     // a menu button's keyboard highlight, a tile's keyboard frame
const uint32_t kTileSelected = 0x219BDE;  // a tile's fill
const uint32_t kTileNotSelected = 0xC8C8C8;
const uint32_t kStatusPass = 0x00C800;  // the script window's status box at the end of a run
const uint32_t kStatusFail = 0xC80000;

bool Japanese() { return ::GetUserDefaultLCID() == 1041; }

// A box of the program asking whether to end the launcher; null when there is none.
HWND ExitQuestion(const Program& p) {
    for (HWND box : e2e::WindowsOfClass(p, L"#32770"))
        if (e2e::BoxText(box) == (Japanese() ? L"終了しますか？" : L"Are you sure you want to exit ?")) return box;
    return nullptr;
}

bool Settled(HWND main) { return e2e::Settled(main, kWaitMs); }
HWND WaitWindowOfClass(const Program& p, const wchar_t* className) { return e2e::WaitWindowOfClass(p, className, kWaitMs); }
bool Visible(HWND w, int id) { return ::IsWindowVisible(::GetDlgItem(w, id)) != FALSE; }
bool Type(HWND w, const char* keys) { return e2e::TypeThroughX(w, keys, kWaitMs); }

// The colour of one pixel of a control as the screen shows it, at a point of its client area.
uint32_t PixelOf(HWND control, int x, int y) {
    POINT at = {x, y};
    ::ClientToScreen(control, &at);
    return e2e::CaptureScreen(RECT{at.x, at.y, at.x + 1, at.y + 1}).pixels.at(0);
}
// Whether menu button n shows the keyboard highlight: the middle of its left edge in its colour.
bool Highlighted(HWND main, int n) {
    HWND button = ::GetDlgItem(main, kFirstMenuButton + n);
    RECT r{};
    ::GetClientRect(button, &r);
    return PixelOf(button, 0, r.bottom / 2) == kHighlight;
}

class MainInput : public ::testing::Test {
protected:
    void SetUp() override {
        folder.Copy(L"halvorn.exe");
        ::CopyFileW((e2e::TestProgramDir() + L"standin.exe").c_str(), folder.Path(L"standin.exe").c_str(), FALSE);
    }
    HWND Start(Program& p, const std::wstring& args = L"") {
        EXPECT_TRUE(p.Start(folder.Path(L"halvorn.exe"), args, folder.Path()));
        HWND w = p.WaitWindow(kTitle, kWaitMs);
        EXPECT_NE(nullptr, w) << "no main window";
        return w;
    }
    void Close(Program& p, HWND main) {
        e2e::PressCloseButton(main);
        DWORD code = 99;
        EXPECT_TRUE(p.WaitExit(kWaitMs, &code));
        EXPECT_EQ(0u, code);
    }
    // Settings with count menu buttons, each a program that writes b<n>.txt and ends (a value that
    // starts and ends with a quote would lose both).
    void ButtonsThatWriteFiles(int count) {
        std::wstring config = L"[script64]\r\n";
        for (int n = 1; n <= count; ++n)
            config += L"exec" + std::to_wstring(n) + L"=\"" + folder.Path(L"standin.exe") + L"\" /o\"" +
                      folder.Path(L"b" + std::to_wstring(n) + L".txt") + L"\" /x0\r\n";
        folder.WriteIni(L"config.ini", config);
    }
    // The buttons whose file exists, as "b1 b3".
    std::string Ran(int count) {
        std::string out;
        for (int n = 1; n <= count; ++n)
            if (folder.Exists(L"b" + std::to_wstring(n) + L".txt")) out += (out.empty() ? "b" : " b") + std::to_string(n);
        return out;
    }
    // Waits until button n's program has run and the menu is back.
    bool RanAndBack(HWND main, int n) {
        return e2e::WaitUntil(
            [&] {
                return folder.Exists(L"b" + std::to_wstring(n) + L".txt") && !Visible(main, kStatusButton) &&
                       ::IsWindowEnabled(::GetDlgItem(main, 1022));
            },
            kWaitMs) &&
               Settled(main);
    }
    // A key posted to a window: only for windows that no key typed through X reaches (a window
    // disabled behind a modal one).
    void Key(HWND window, WPARAM key) { ::PostMessageW(window, WM_KEYDOWN, key, 0); }
    ShipFolder folder;
};

// Digits 1 to 8 press their menu button; a digit without a button does nothing.
TEST_F(MainInput, DigitsPressTheirButton) {
    ButtonsThatWriteFiles(3);
    Program p;
    HWND main = Start(p);
    ASSERT_NE(nullptr, main);
    ASSERT_TRUE(Type(main, "3"));
    ASSERT_TRUE(RanAndBack(main, 3)) << Ran(3) << " status " << Visible(main, kStatusButton) << " close "
                                     << ::IsWindowEnabled(::GetDlgItem(main, 1022));
    EXPECT_EQ("b3", Ran(3));
    ASSERT_TRUE(Type(main, "4 1"));  // no fourth button
    ASSERT_TRUE(RanAndBack(main, 1));
    EXPECT_EQ("b1 b3", Ran(4));
    Close(p, main);
}

// The arrows and Space: the first press only highlights the first button, Right from the last
// goes to the first, Up from the first to the last, and Space runs the highlighted button.
TEST_F(MainInput, ArrowsAndSpaceHighlightAndRun) {
    ButtonsThatWriteFiles(5);
    Program p;
    HWND main = Start(p);
    ASSERT_NE(nullptr, main);

    // The first Space only highlights button 1 (its frame in the highlight colour); the second runs it.
    ASSERT_TRUE(e2e::WaitForLauncherStart(main, kWaitMs));
    ASSERT_TRUE(Type(main, "space"));
    EXPECT_TRUE(e2e::WaitUntil([&] { return Highlighted(main, 0); }, kWaitMs));
    EXPECT_EQ("", Ran(5));
    ASSERT_TRUE(Type(main, "space"));
    ASSERT_TRUE(RanAndBack(main, 1));

    // Up from the first of five: the fifth.
    ASSERT_TRUE(Type(main, "Right Up space"));
    ASSERT_TRUE(RanAndBack(main, 5));

    // Left from the first: the last; Right from the last: the first; Down: two on.
    ASSERT_TRUE(Type(main, "Down Left Right Down space"));
    ASSERT_TRUE(RanAndBack(main, 3));
    EXPECT_EQ("b1 b3 b5", Ran(5));
    Close(p, main);
}

// Keys typed on the menu of the shipped settings stay with the window: the first Space highlights
// button 1 and does nothing more (the close button, which has the focus, never sees it), the
// second runs the button's script (two short items here). In the script window Space puts the
// keyboard frame on the first tile and then takes its selection away, Down moves the frame to the
// second tile and Up back, Enter and Esc do nothing (the close button there has the focus too),
// R runs the selected items and, once the run has ended, Q shows the result screen, whose Esc
// goes back to the menu, where Enter does nothing and Esc only asks.
TEST_F(MainInput, LanguageKeysTypedIntoTheMenuAndTheScriptWindowStayThere) {
    folder.Copy(L"config.ini");
    std::wstring items = L"[COMMON]\r\nautorun=0\r\n";
    for (int n = 0; n < 2; ++n)
        items += L"[ITEM0" + std::to_wstring(n) + L"]\r\ncaption=Item " + std::to_wstring(n) +
                  L"\r\nselect=1\r\nmodule=standin.exe\r\noption=/w19\r\ntype=tCPU\r\n";
    folder.WriteIni(L"scr640.ini", items);
    Program p;
    HWND main = Start(p);
    ASSERT_NE(nullptr, main);
    ASSERT_TRUE(e2e::WaitForLauncherStart(main, kWaitMs));
    auto scriptWindow = [&] { return e2e::FindWindowWithControl(p, kScriptRun, 0); };

    ASSERT_TRUE(Type(main, "space"));
    ASSERT_TRUE(e2e::WaitUntil([&] { return !p.Running() || Highlighted(main, 0); }, kWaitMs));
    ASSERT_TRUE(p.Running()) << "one Space ended the launcher";
    ASSERT_TRUE(Type(main, "space"));
    HWND script = nullptr;
    ASSERT_TRUE(e2e::WaitUntil([&] { return !p.Running() || (script = scriptWindow()) != nullptr; }, kWaitMs));
    ASSERT_NE(nullptr, script) << "the second Space did not run the script; the launcher "
                               << (p.Running() ? "runs" : "has ended");
    EXPECT_FALSE(::IsWindowEnabled(main));

    // The first tile: its fill tells its selection, the middle of its left edge the keyboard frame.
    HWND tile = ::GetDlgItem(script, kFirstTile);
    ASSERT_NE(nullptr, tile);
    auto framedTile = [&](HWND t) {
        RECT r{};
        ::GetClientRect(t, &r);
        return PixelOf(t, 0, r.bottom / 2) == kHighlight;
    };
    auto fill = [&] { return PixelOf(tile, 6, 6); };
    auto framed = [&] { return framedTile(tile); };
    ASSERT_TRUE(e2e::WaitUntil([&] { return fill() == kTileSelected; }, kWaitMs)) << std::hex << fill();
    EXPECT_FALSE(framed());
    ASSERT_TRUE(Type(script, "space"));
    ASSERT_TRUE(e2e::WaitUntil(framed, kWaitMs));
    EXPECT_EQ(kTileSelected, fill());
    ASSERT_TRUE(Type(script, "space"));
    ASSERT_TRUE(e2e::WaitUntil([&] { return fill() == kTileNotSelected; }, kWaitMs)) << std::hex << fill();
    HWND second = ::GetDlgItem(script, kFirstTile + 1);
    ASSERT_NE(nullptr, second);
    ASSERT_TRUE(Type(script, "Down"));
    ASSERT_TRUE(e2e::WaitUntil([&] { return framedTile(second) && !framed(); }, kWaitMs));
    // Enter, Esc and Up, then Space again: once the first tile is selected again, the window has
    // had them all.
    ASSERT_TRUE(Type(script, "Return Escape Up space"));
    ASSERT_TRUE(e2e::WaitUntil([&] { return !::IsWindow(script) || fill() == kTileSelected; }, kWaitMs));
    ASSERT_TRUE(::IsWindow(script)) << "Enter or Esc ended the script window";
    EXPECT_TRUE(framed());
    // R runs the two selected items; once the status box shows the verdict, the keys work as before
    // the run: Q goes back to the menu.
    auto status = [&] { return PixelOf(script, 800, 320); };
    ASSERT_TRUE(Type(script, "r"));
    ASSERT_TRUE(e2e::WaitUntil([&] { return status() == kStatusPass || status() == kStatusFail; }, kWaitMs))
        << std::hex << status();
    ASSERT_TRUE(Type(script, "q"));
    ASSERT_TRUE(e2e::WaitUntil([&] { return !::IsWindow(script); }, kWaitMs)) << "Q after the run did nothing";

    // The result screen (the settings show it), and Esc back to the menu. There Enter does nothing
    // and Space highlights button 1 again.
    ASSERT_TRUE(e2e::WaitUntil([&] { return Visible(main, kResultList) && !Visible(main, kStatusButton); }, kWaitMs));
    ASSERT_TRUE(Type(main, "Escape"));
    ASSERT_TRUE(e2e::WaitUntil([&] { return Visible(main, kSummary) && !Visible(main, kResultList); }, kWaitMs));
    ASSERT_TRUE(Type(main, "Return space"));
    ASSERT_TRUE(e2e::WaitUntil([&] { return !p.Running() || Highlighted(main, 0); }, kWaitMs));
    ASSERT_TRUE(p.Running());
    EXPECT_EQ(nullptr, scriptWindow()) << "Enter ran the script";
    // Esc asks; answered No, the launcher goes on with the highlight where it was: Right moves it.
    ASSERT_TRUE(Type(main, "Escape"));
    HWND box = nullptr;
    ASSERT_TRUE(e2e::WaitUntil([&] { return (box = ExitQuestion(p)) != nullptr; }, kWaitMs));
    ::PostMessageW(box, WM_COMMAND, IDNO, 0);
    ASSERT_TRUE(e2e::WaitUntil([&] { return !::IsWindow(box); }, kWaitMs));
    ASSERT_TRUE(Type(main, "Right"));
    ASSERT_TRUE(e2e::WaitUntil([&] { return !p.Running() || Highlighted(main, 1); }, kWaitMs));
    ASSERT_TRUE(p.Running());
    EXPECT_FALSE(Highlighted(main, 0));
    EXPECT_EQ(nullptr, scriptWindow());
    Close(p, main);
}

// Esc on the menu asks before the launcher ends: No keeps it, Yes ends it.
TEST_F(MainInput, EscOnTheMenuAsksBeforeEnding) {
    Program p;
    HWND main = Start(p);
    ASSERT_NE(nullptr, main);
    ASSERT_TRUE(Type(main, "Escape"));
    HWND box = nullptr;
    ASSERT_TRUE(e2e::WaitUntil([&] { return (box = ExitQuestion(p)) != nullptr; }, kWaitMs));
    EXPECT_EQ(L"", e2e::WindowText(box));
    ::PostMessageW(box, WM_COMMAND, IDNO, 0);
    ASSERT_TRUE(e2e::WaitUntil([&] { return !::IsWindow(box); }, kWaitMs));
    ASSERT_TRUE(Settled(main));
    EXPECT_TRUE(p.Running());

    ASSERT_TRUE(Type(main, "Escape"));
    box = WaitWindowOfClass(p, L"#32770");
    ASSERT_NE(nullptr, box);
    ::PostMessageW(box, WM_COMMAND, IDYES, 0);
    DWORD code = 99;
    EXPECT_TRUE(p.WaitExit(kWaitMs, &code));
    EXPECT_EQ(0u, code);
}

// The O key, a right click on the logo and a left click on it with the left Shift key held open
// the window's system menu. The key and the click with Shift come through X, each into the window
// made active first: Shift counts only where the window's thread gets it, before the click.
TEST_F(MainInput, OKeyRightClickAndShiftClickOpenTheSystemMenu) {
    Program p;
    HWND main = Start(p);
    ASSERT_NE(nullptr, main);
    ASSERT_TRUE(e2e::WaitForLauncherStart(main, kWaitMs));
    struct Way {
        const char* what;
        std::function<bool()> act;
    };
    const Way ways[] = {
        {"O", [&] { return Type(main, "o"); }},
        {"right click", [&] { return ::PostMessageW(main, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(50, 40)) != FALSE; }},
        {"left click with Shift", [&] { return e2e::ShiftClickThroughX(main, POINT{60, 40}, kWaitMs); }},
    };
    for (const Way& way : ways) {
        ASSERT_TRUE(way.act()) << way.what;
        HWND menu = WaitWindowOfClass(p, L"#32768");
        EXPECT_NE(nullptr, menu) << way.what << ", the foreground window " << ::GetForegroundWindow() << ", the launcher's "
                                 << main;
        // The menu goes as a menu goes when the window is told to cancel its modes.
        ::PostMessageW(main, WM_CANCELMODE, 0, 0);
        EXPECT_TRUE(e2e::WaitUntil([&] { return WindowsOfClass(p, L"#32768").empty(); }, kWaitMs)) << way.what;
        ASSERT_TRUE(Settled(main));
    }
    // A right click outside the logo opens nothing, and no System information window came.
    ::PostMessageW(main, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(95, 40));
    ASSERT_TRUE(Settled(main));
    EXPECT_TRUE(WindowsOfClass(p, L"#32768").empty());
    EXPECT_EQ(nullptr, e2e::FindWindowWithControl(p, 1039, 0));
    Close(p, main);
}

// The shell's AutoPlay question is answered "cancel"; the top band right of the logo drags the
// captionless window.
TEST_F(MainInput, AutoPlayIsCancelledAndTheTopBandDragsTheWindow) {
    Program p;
    HWND main = Start(p);
    ASSERT_NE(nullptr, main);
    DWORD_PTR answer = 99;
    const UINT autoPlay = ::RegisterWindowMessageW(L"QueryCancelAutoPlay");
    ASSERT_TRUE(::SendMessageTimeoutW(main, autoPlay, 0, 0, SMTO_NORMAL, kWaitMs, &answer));
    EXPECT_EQ(1u, answer);
    const UINT other = ::RegisterWindowMessageW(L"QZ e2e other message");
    ASSERT_TRUE(::SendMessageTimeoutW(main, other, 0, 0, SMTO_NORMAL, kWaitMs, &answer));
    EXPECT_EQ(0u, answer);

    const struct {
        int x, y;
        LRESULT hit;
    } points[] = {{101, 89, HTCAPTION}, {500, 5, HTCAPTION}, {100, 40, HTCLIENT}, {300, 90, HTCLIENT}, {60, 40, HTCLIENT}};
    for (const auto& pt : points) {
        POINT s = {pt.x, pt.y};
        ::ClientToScreen(main, &s);
        DWORD_PTR hit = 0;
        ASSERT_TRUE(::SendMessageTimeoutW(main, WM_NCHITTEST, 0, MAKELPARAM(s.x, s.y), SMTO_NORMAL, kWaitMs, &hit));
        EXPECT_EQ(pt.hit, static_cast<LRESULT>(hit)) << pt.x << "," << pt.y;
    }
    Close(p, main);
}

// Keys for a running script's windows stay there: Esc, Enter, digits, I and O posted to the
// script window, to the pass/fail question and to the main window itself (disabled behind them)
// neither end the launcher, nor ask whether to, nor open anything; the question is then answered
// by its own keys and the run ends on the result screen.
TEST_F(MainInput, KeysOfARunningScriptNeverReachTheMainWindow) {
    folder.WriteIni(L"config.ini", L"[script64]\r\nexec1=internal\r\n[log]\r\nlog_format=csv\r\n");
    folder.WriteIni(L"scr640.ini",
                    L"[COMMON]\r\nautorun=1\r\nautolog=1\r\nlogfile=keys\r\n"
                    L"[ITEM00]\r\ncaption=Asked\r\nselect=1\r\nmodule=standin.exe\r\noption=/w19\r\ntype=tCPU\r\n"
                    L"ask_result=1\r\n");
    Program p;
    HWND main = Start(p, L"/scr:0");
    ASSERT_NE(nullptr, main);
    HWND question = e2e::FindWindowWithControl(p, 1032, kWaitMs);
    ASSERT_NE(nullptr, question);
    HWND script = ::GetWindow(question, GW_OWNER);
    for (HWND target : {script, question, main}) {
        for (WPARAM key : {WPARAM(VK_ESCAPE), WPARAM(VK_RETURN), WPARAM('1'), WPARAM('I'), WPARAM('O')}) Key(target, key);
        ::PostMessageW(target, WM_SYSKEYDOWN, VK_MENU, 0);
    }
    ASSERT_TRUE(Settled(main));
    EXPECT_EQ(nullptr, ExitQuestion(p)) << "the main window asks whether to end";
    EXPECT_TRUE(::IsWindow(question));
    EXPECT_TRUE(WindowsOfClass(p, L"#32768").empty()) << "a system menu";
    EXPECT_EQ(nullptr, e2e::FindWindowWithControl(p, 1039, 0)) << "the System information window";

    Key(question, VK_RIGHT);
    Key(question, VK_SPACE);
    ASSERT_TRUE(e2e::WaitUntil([&] { return folder.Exists(L"keys.csv") && Visible(main, kResultList); }, kWaitMs));
    ASSERT_TRUE(Settled(main));
    // No box came: neither the exit question nor anything else.
    EXPECT_TRUE(WindowsOfClass(p, L"#32770").empty());
    EXPECT_NE(std::string::npos, folder.Read(L"keys.csv").find("\"Asked\",\"")) << folder.Read(L"keys.csv");
    EXPECT_TRUE(p.Running());
    Close(p, main);
}

// A script run that ended on the result screen: the launcher's window with the result list.
class ResultScreen : public MainInput {
protected:
    HWND StartOnTheResultScreen(Program& p, const std::wstring& config, const std::wstring& args = L"/scr:0") {
        folder.WriteIni(L"config.ini", L"[script64]\r\nexec1=internal\r\n" + config);
        folder.WriteIni(L"scr640.ini",
                        L"[COMMON]\r\ncaption=Quick\r\ncaption_eng=Quick\r\nautorun=1\r\nautolog=1\r\nlogfile=auto\r\n"
                        L"[ITEM00]\r\ncaption=Missing\r\nselect=1\r\nmodule=no_such.exe\r\ntype=tCPU\r\n");
        HWND main = Start(p, args);
        if (!main) return nullptr;
        if (!e2e::WaitUntil([&] { return folder.Exists(L"auto.csv") && Visible(main, kResultList); }, kWaitMs) ||
            !Settled(main))
            return nullptr;
        return main;
    }
};

// Ctrl+S on the result screen saves; S alone is a letter of the first input field.
TEST_F(ResultScreen, CtrlSSaves) {
    Program p;
    HWND main = StartOnTheResultScreen(p, L"[log]\r\nfolder=" + folder.Path(L"out") + L"\r\n", L"/scr:0 /r:K-1");
    ASSERT_NE(nullptr, main);
    ASSERT_TRUE(::CreateDirectoryW(folder.Path(L"out").c_str(), nullptr));
    ASSERT_TRUE(Type(main, "s"));
    // The caret stands at the start of the field.
    ASSERT_TRUE(e2e::WaitUntil([&] { return e2e::ItemText(main, kInput1) == L"sK-1"; }, kWaitMs))
        << "S did not reach the first input field";
    ASSERT_TRUE(Settled(main));
    EXPECT_TRUE(WindowsOfClass(p, L"#32770").empty()) << "S alone saved";
    ASSERT_TRUE(Type(main, "ctrl+s"));
    HWND box = WaitWindowOfClass(p, L"#32770");
    ASSERT_NE(nullptr, box) << "Ctrl+S did not save";
    EXPECT_EQ(Japanese() ? L"成功" : L"Success", e2e::WindowText(box));
    EXPECT_EQ(0u, e2e::ItemText(box, 0xFFFF).find(folder.Path(L"out\\sK-1_")));
    EXPECT_EQ(L"sK-1", e2e::ItemText(main, kInput1)) << "Ctrl+S typed a letter";
    ::PostMessageW(box, WM_COMMAND, IDOK, 0);
    ASSERT_TRUE(e2e::WaitUntil([&] { return !::IsWindow(box); }, kWaitMs));
    WIN32_FIND_DATAW fd;
    HANDLE found = ::FindFirstFileW(folder.Path(L"out\\sK-1_*.csv").c_str(), &fd);
    EXPECT_NE(INVALID_HANDLE_VALUE, found) << "no report in the folder of the settings";
    if (found != INVALID_HANDLE_VALUE) ::FindClose(found);
    Close(p, main);
}

// Space, Enter and the arrows typed on the result screen press nothing: the first input field,
// which has the focus, takes Space as a letter and the arrows as moves of its caret, Enter does
// nothing, and the launcher stays on the screen without a box.
TEST_F(ResultScreen, SpaceAndArrowsGoToTheFirstField) {
    Program p;
    HWND main = StartOnTheResultScreen(p, L"", L"/scr:0 /r:K-1");
    ASSERT_NE(nullptr, main);
    // The letter last: once it is in the field, the field has had every key before it.
    ASSERT_TRUE(Type(main, "space Return Right Left Up Down z"));
    std::wstring text;
    ASSERT_TRUE(e2e::WaitUntil(
        [&] { return !p.Running() || (text = e2e::ItemText(main, kInput1)).find(L'z') != std::wstring::npos; },
        kWaitMs))
        << "the keys did not reach the first field";
    ASSERT_TRUE(p.Running()) << "a key typed on the result screen ended the launcher";
    ASSERT_NE(std::wstring::npos, text.find(L'z'));
    text.erase(text.find(L'z'), 1);
    EXPECT_EQ(L" K-1", text);
    ASSERT_TRUE(Settled(main));
    EXPECT_TRUE(Visible(main, kResultList));
    EXPECT_TRUE(WindowsOfClass(p, L"#32770").empty()) << "a box came";
    Close(p, main);
}

// Keys typed on the result screen stay with it, and so do those typed on the menu that Esc brings
// back: Enter leaves the screen as it is, Esc shows the menu (the first field, hidden, hands the
// focus back to the close button), and there a letter does nothing and Space only highlights
// button 1; the first field is as it was.
TEST_F(ResultScreen, KeysTypedThereAndOnTheMenuAfterItStayWhereTheyWereTyped) {
    Program p;
    HWND main = StartOnTheResultScreen(p, L"", L"/scr:0 /r:K-1");
    ASSERT_NE(nullptr, main);
    ASSERT_TRUE(Type(main, "Return Escape"));
    ASSERT_TRUE(e2e::WaitUntil([&] { return !Visible(main, kResultList) && Visible(main, kSummary); }, kWaitMs))
        << "Esc did not go back to the menu";
    EXPECT_TRUE(WindowsOfClass(p, L"#32770").empty()) << "a box came";
    EXPECT_EQ(L"K-1", e2e::ItemText(main, kInput1));
    ASSERT_TRUE(Type(main, "k space"));
    ASSERT_TRUE(e2e::WaitUntil([&] { return !p.Running() || Highlighted(main, 0); }, kWaitMs));
    EXPECT_EQ(L"K-1", e2e::ItemText(main, kInput1)) << "keys typed on the menu reached the first field";
    // A second Space runs the script again, and its result screen comes back.
    ASSERT_TRUE(::DeleteFileW(folder.Path(L"auto.csv").c_str()));
    ASSERT_TRUE(Type(main, "space"));
    ASSERT_TRUE(e2e::WaitUntil(
        [&] { return !p.Running() || (folder.Exists(L"auto.csv") && Visible(main, kResultList)); }, kWaitMs));
    ASSERT_TRUE(p.Running()) << "Space on the menu ended the launcher";
    ASSERT_TRUE(Settled(main));
    Close(p, main);
}

}  // namespace
