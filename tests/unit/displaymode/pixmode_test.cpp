// The display mode tool on a display of the test's own: what it changes, the questions and reports
// it shows, its switches and its window. Its boxes and its window are the real ones, answered as
// they come up.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstddef>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "display.h"
#include "pixmode.h"
#include "resource.h"
#include "testkit/captions.h"

namespace {

const DWORD kShortMs = 400;

DEVMODEW ModeOf(DWORD width, DWORD height, DWORD bpp) {
    DEVMODEW m{};
    m.dmSize = sizeof(m);
    m.dmFields = DM_PELSWIDTH | DM_PELSHEIGHT | DM_BITSPERPEL;
    m.dmPelsWidth = width;
    m.dmPelsHeight = height;
    m.dmBitsPerPel = bpp;
    return m;
}

std::wstring Describe(const DEVMODEW& m) {
    return std::to_wstring(m.dmPelsWidth) + L"x" + std::to_wstring(m.dmPelsHeight) + L"x" +
           std::to_wstring(m.dmBitsPerPel);
}

// A display with the modes a test gives; it records every change and refuses the sizes it is told
// to. Like the system it reads only a record whose size is set, and writes a smaller size of its
// own into the record it fills (as Wine does), so a record used again without its size reads
// nothing.
class FakeDisplay : public DisplayAccess {
public:
    std::vector<DEVMODEW> modes;
    DEVMODEW current = ModeOf(1024, 768, 32);
    std::set<std::wstring> refused;
    std::vector<std::wstring> changes;

    bool Mode(DWORD index, DEVMODEW& mode) override {
        if (mode.dmSize != sizeof(DEVMODEW) || mode.dmDriverExtra != 0) return false;
        if (index == ENUM_CURRENT_SETTINGS) {
            mode = current;
        } else if (index < modes.size()) {
            mode = modes[index];
        } else {
            return false;
        }
        mode.dmSize = offsetof(DEVMODEW, dmICMMethod);
        return true;
    }
    LONG Change(DEVMODEW& mode) override {
        changes.push_back(Describe(mode));
        if (refused.count(Describe(mode))) return DISP_CHANGE_BADMODE;
        current = mode;
        return DISP_CHANGE_SUCCESSFUL;
    }
};

std::vector<DEVMODEW> OfficeModes() {
    return {ModeOf(800, 600, 32), ModeOf(1024, 768, 16), ModeOf(1024, 768, 32), ModeOf(1280, 1024, 32),
            ModeOf(1360, 768, 16), ModeOf(1360, 768, 32), ModeOf(1920, 1080, 32), ModeOf(1920, 1080, 16)};
}

std::wstring Text(HWND window) {
    wchar_t text[2048] = L"";
    ::GetWindowTextW(window, text, 2048);
    return text;
}

// A window of this thread as it came up: a message box or the tool's window.
struct Shown {
    HWND window = nullptr;
    std::wstring caption;
    std::wstring text;  // a message box's text
    DWORD at = 0;       // tick count when it came up
};

// Watches this thread's dialogs as they become active (a hook on the thread) and answers each with
// the command the test's answer gives it (0: leaves it alone). Every dialog is seen once.
class Dialogs {
public:
    using Answer = std::function<int(const Shown&)>;
    explicit Dialogs(Answer answer) : answer_(std::move(answer)) {
        current_ = this;
        hook_ = ::SetWindowsHookExW(WH_CBT, Hook, nullptr, ::GetCurrentThreadId());
    }
    ~Dialogs() {
        ::UnhookWindowsHookEx(hook_);
        current_ = nullptr;
    }
    Dialogs(const Dialogs&) = delete;
    Dialogs& operator=(const Dialogs&) = delete;

    std::vector<Shown> shown;

private:
    static LRESULT CALLBACK Hook(int code, WPARAM wParam, LPARAM lParam) {
        if (code == HCBT_ACTIVATE && current_) current_->Activated(reinterpret_cast<HWND>(wParam));
        return ::CallNextHookEx(nullptr, code, wParam, lParam);
    }
    void Activated(HWND window) {
        wchar_t cls[64] = L"";
        ::GetClassNameW(window, cls, 64);
        if (std::wstring(cls) != L"#32770" || ::GetWindowThreadProcessId(window, nullptr) != ::GetCurrentThreadId())
            return;
        for (const Shown& s : shown)
            if (s.window == window) return;
        Shown s;
        s.window = window;
        s.caption = Text(window);
        s.text = Text(::GetDlgItem(window, 0xFFFF));
        s.at = ::GetTickCount();
        shown.push_back(s);
        if (int command = answer_(s)) ::PostMessageW(window, WM_COMMAND, MAKEWPARAM(command, BN_CLICKED), 0);
    }

    Answer answer_;
    HHOOK hook_ = nullptr;
    static Dialogs* current_;
};
Dialogs* Dialogs::current_ = nullptr;

HINSTANCE Resources() { return ::GetModuleHandleW(nullptr); }

enum class Reply { Yes, No, None };

struct ApplyCase {
    const char* name;
    bool refused;
    bool confirm;
    Reply reply;
    std::vector<std::wstring> changes;
    std::vector<std::wstring> captions;  // the boxes that came up
    bool question;                       // the one box asked whether to keep the mode
};

TEST(DisplayModeTool, ChangeThenKeepOrRevert) {
    const ApplyCase cases[] = {
        {"kept", false, true, Reply::Yes, {L"800x600x32"}, {L"Change resolution"}, true},
        {"answered No", false, true, Reply::No, {L"800x600x32", L"1024x768x32"}, {L"Change resolution"}, true},
        {"not answered", false, true, Reply::None, {L"800x600x32", L"1024x768x32"}, {L"Change resolution"}, true},
        {"no question (/f)", false, false, Reply::Yes, {L"800x600x32"}, {}, false},
        {"refused", true, true, Reply::None, {L"800x600x32"}, {L"Change resolution"}, false},
        {"refused, no question (/f)", true, false, Reply::None, {L"800x600x32"}, {L"Change resolution"}, false},
    };
    for (const ApplyCase& c : cases) {
        SCOPED_TRACE(c.name);
        FakeDisplay display;
        display.modes = OfficeModes();
        if (c.refused) display.refused.insert(L"800x600x32");
        DisplayModeTool tool(display, Resources(), kShortMs);
        tool.Scan();
        tool.SetConfirm(c.confirm);
        Dialogs dialogs([&](const Shown&) { return c.reply == Reply::Yes ? IDYES : c.reply == Reply::No ? IDNO : 0; });
        DWORD start = ::GetTickCount();
        EXPECT_EQ(!c.refused, tool.ApplyDisplayMode(ModeOf(800, 600, 32)));
        DWORD spent = ::GetTickCount() - start;

        EXPECT_EQ(c.changes, display.changes);
        std::vector<std::wstring> captions;
        for (const Shown& s : dialogs.shown) captions.push_back(s.caption);
        EXPECT_EQ(c.captions, captions);
        if (dialogs.shown.empty()) continue;
        const std::wstring& text = dialogs.shown[0].text;
        if (c.question) {
            EXPECT_EQ(L"Do you want to keep this resolution?\n(Reverting to previous resolution in 1 sec.)", text);
        } else {
            EXPECT_EQ(L"The display did not take 800 x 600 x 32 (-2).", text);
        }
        if (c.reply == Reply::None) {
            // The box ended by itself once its time ran out, not before.
            EXPECT_GE(spent + 50, kShortMs);
            EXPECT_LT(spent, kShortMs + 5000);
        }
    }
}

TEST(DisplayModeTool, TheQuestionItsTimeEndedLeavesNoQuitMessage) {
    Dialogs dialogs([](const Shown& s) { return s.caption == L"second" ? IDNO : 0; });
    EXPECT_EQ(-1, TimedConfirmBox(L"first", L"first", kShortMs));
    MSG msg;
    EXPECT_FALSE(::PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE));
    // The next box runs until it is answered; a quit message left behind would end it at once.
    EXPECT_EQ(IDNO, TimedConfirmBox(L"second", L"second", 60000));
    ASSERT_EQ(2u, dialogs.shown.size());
}

TEST(DisplayModeTool, AnAnswerBeforeTheTimeIsTheAnswer) {
    for (int answer : {IDYES, IDNO}) {
        Dialogs dialogs([&](const Shown&) { return answer; });
        EXPECT_EQ(answer, TimedConfirmBox(L"Keep?", L"Change resolution", 60000));
    }
}

struct RunCase {
    std::vector<std::wstring> args;  // after the program path
    std::vector<DEVMODEW> modes;
    std::vector<std::wstring> changes;
    std::vector<std::wstring> captions;
    std::wstring text;  // of the first box
};

std::wstring Joined(const std::vector<std::wstring>& args) {
    std::wstring all;
    for (const auto& a : args) all += L"[" + a + L"]";
    return all;
}

TEST(DisplayModeTool, Switches) {
    const std::vector<DEVMODEW> office = OfficeModes();
    const std::vector<DEVMODEW> noXga = {ModeOf(800, 600, 32), ModeOf(1280, 1024, 16), ModeOf(1280, 1024, 32)};
    const std::vector<DEVMODEW> wide = {ModeOf(640, 480, 32), ModeOf(800, 400, 32), ModeOf(1024, 768, 32)};
    const std::wstring help =
        L"/set [w] [h]\n\tSet resolution\n/now\tShow current resolution\n/show\tShow supported mode\n"
        L"/min\tChange minimum resolution\n/max\tChange maximum resolution\n/xga\tChange near XGA resolution\n"
        L"/f\tForced change";
    const RunCase cases[] = {
        {{L"/?"}, office, {}, {L"Command line options"}, help},
        {{L"/show"}, office, {}, {L"Supported mode"},
         L" 800 x  600 x 32\n1024 x  768 x 16\n1280 x 1024 x 32\n1360 x  768 x 16\n1920 x 1080 x 32\n"},
        {{L"/now"}, office, {}, {L""}, L"Current setting\n1024 x 768 x 32"},
        {{L"/show", L"/now"}, office, {}, {L""}, L"Current setting\n1024 x 768 x 32"},
        {{L"/f", L"/max"}, office, {L"1920x1080x32"}, {}, L""},
        {{L"/f", L"/min"}, office, {L"800x600x32"}, {}, L""},
        {{L"/xga", L"/min", L"/f"}, office, {L"800x600x32"}, {}, L""},
        {{L"/f", L"/xga"}, office, {L"1024x768x32"}, {}, L""},
        {{L"/f", L"/xga"}, noXga, {L"1280x1024x32"}, {}, L""},
        {{L"/f", L"/set", L"1366", L"768"}, office, {L"1360x768x32"}, {}, L""},
        {{L"/f", L"/set", L"300", L"200"}, wide, {}, {}, L""},
        {{L"/max"}, office, {L"1920x1080x32"}, {L"Change resolution"},
         L"Do you want to keep this resolution?\n(Reverting to previous resolution in 1 sec.)"},
    };
    for (const RunCase& c : cases) {
        SCOPED_TRACE(Joined(c.args).c_str());
        FakeDisplay display;
        display.modes = c.modes;
        DisplayModeTool tool(display, Resources(), kShortMs);
        tool.Scan();
        Dialogs dialogs([](const Shown& s) { return s.caption == L"Change resolution" ? IDYES : IDOK; });
        std::vector<std::wstring> args = {L"pixmode64.exe"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        EXPECT_EQ(1, tool.Run(args));
        EXPECT_EQ(c.changes, display.changes);
        std::vector<std::wstring> captions;
        for (const Shown& s : dialogs.shown) captions.push_back(s.caption);
        EXPECT_EQ(c.captions, captions);
        if (!dialogs.shown.empty()) {
            EXPECT_EQ(c.text, dialogs.shown[0].text);
        }
    }
}

// The window of four buttons as it came up.
struct WindowSeen {
    std::wstring texts[4];  // current, minimum, XGA, maximum
    bool enabled[4] = {};
    bool visible[4] = {};
    bool topmost = false;
    RECT place{};
    std::vector<std::string> cut;  // captions that do not fit
};
const int kButtons[4] = {IDOK, IDC_MINIMUM, IDC_XGA, IDC_MAXIMUM};

WindowSeen Look(HWND window) {
    WindowSeen w;
    for (int i = 0; i < 4; ++i) {
        HWND b = ::GetDlgItem(window, kButtons[i]);
        w.texts[i] = Text(b);
        w.enabled[i] = ::IsWindowEnabled(b) != FALSE;
        w.visible[i] = ::IsWindowVisible(b) != FALSE;
    }
    w.topmost = (::GetWindowLongW(window, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0;
    ::GetWindowRect(window, &w.place);
    w.cut = testkit::CutCaptions(window);
    return w;
}

// Runs the tool without switches; the window is looked at and then gets the command click (a
// button's id, or IDCANCEL); message boxes get reply.
struct WindowRun {
    WindowSeen seen;
    std::vector<std::wstring> captions;  // of the boxes after the window
    bool hiddenDuringQuestion = false;
};

WindowRun RunWindow(FakeDisplay& display, int click, int reply) {
    WindowRun run;
    HWND tool = nullptr;
    Dialogs dialogs([&](const Shown& s) {
        if (!tool) {
            tool = s.window;
            run.seen = Look(s.window);
            return click;
        }
        run.captions.push_back(s.caption);
        run.hiddenDuringQuestion = !::IsWindowVisible(tool);
        return reply;
    });
    DisplayModeTool pixmode(display, Resources(), kShortMs);
    pixmode.Scan();
    EXPECT_EQ(1, pixmode.Run({L"pixmode64.exe"}));
    EXPECT_FALSE(tool && ::IsWindow(tool)) << "the window is gone";
    return run;
}

TEST(DisplayModeTool, WindowShowsTheOfferedModes) {
    FakeDisplay display;
    display.modes = OfficeModes();
    WindowRun run = RunWindow(display, IDCANCEL, IDYES);
    const WindowSeen& w = run.seen;
    EXPECT_EQ(L"Current Resolution\n1024 x 768", w.texts[0]);
    EXPECT_EQ(L"Minimum\n800 x 600", w.texts[1]);
    EXPECT_EQ(L"XGA\n1024 x 768", w.texts[2]);
    EXPECT_EQ(L"Maximum\n1920 x 1080", w.texts[3]);
    // The XGA mode is the size in use: no change to offer.
    const bool enabled[4] = {true, true, false, true};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(enabled[i], w.enabled[i]) << i;
        EXPECT_TRUE(w.visible[i]) << i;
    }
    EXPECT_TRUE(w.topmost);
    RECT desktop;
    ::GetWindowRect(::GetDesktopWindow(), &desktop);
    EXPECT_EQ((desktop.right - (w.place.right - w.place.left)) / 2, w.place.left);
    EXPECT_EQ((desktop.bottom - (w.place.bottom - w.place.top)) / 2, w.place.top);
    // Cancel closed the window: no change, no question.
    EXPECT_TRUE(display.changes.empty());
    EXPECT_TRUE(run.captions.empty());
}

// The buttons' two lines fit them in the face actually selected, in either language; the test runs
// again where the suite's face is missing.
TEST(CaptionsFit, DisplayModeWindowLanguage) {
    FakeDisplay display;
    display.modes = OfficeModes();
    WindowRun run = RunWindow(display, IDCANCEL, IDYES);
    EXPECT_EQ(std::vector<std::string>(), run.seen.cut);
}

TEST(DisplayModeTool, WindowWithoutAnXgaMode) {
    struct {
        const char* name;
        std::vector<DEVMODEW> modes;
        const wchar_t* third;  // empty: hidden
    } cases[] = {
        {"a 1280-wide mode", {ModeOf(800, 600, 32), ModeOf(1280, 1024, 32), ModeOf(1600, 1200, 32)}, L"SXGA\n1280 x 1024"},
        {"neither", {ModeOf(800, 600, 32), ModeOf(1600, 1200, 32)}, L""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeDisplay display;
        display.modes = c.modes;
        display.current = ModeOf(800, 600, 32);
        WindowRun run = RunWindow(display, IDOK, IDYES);
        EXPECT_EQ(std::wstring(c.third).empty(), !run.seen.visible[2]);
        if (*c.third) {
            EXPECT_EQ(c.third, run.seen.texts[2]);
        }
        EXPECT_FALSE(run.seen.enabled[1]) << "the minimum is the size in use";
        EXPECT_TRUE(run.seen.enabled[0]) << "the first button keeps the mode";
        EXPECT_TRUE(display.changes.empty());
    }
}

TEST(DisplayModeTool, WindowButtonChangesAndAsks) {
    struct {
        const char* name;
        int click;
        int reply;
        std::vector<std::wstring> changes;
    } cases[] = {
        {"minimum, kept", IDC_MINIMUM, IDYES, {L"800x600x32"}},
        {"maximum, not kept", IDC_MAXIMUM, IDNO, {L"1920x1080x32", L"1024x768x32"}},
        {"maximum, not answered", IDC_MAXIMUM, 0, {L"1920x1080x32", L"1024x768x32"}},
        {"current: closes", IDOK, IDYES, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeDisplay display;
        display.modes = OfficeModes();
        WindowRun run = RunWindow(display, c.click, c.reply);
        EXPECT_EQ(c.changes, display.changes);
        if (c.changes.empty()) {
            EXPECT_TRUE(run.captions.empty());
        } else {
            EXPECT_EQ(std::vector<std::wstring>{L"Change resolution"}, run.captions);
            EXPECT_TRUE(run.hiddenDuringQuestion);
        }
    }
}

}  // namespace
