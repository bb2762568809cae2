// The display mode tool as a technician runs it, in a virtual desktop of Wine's: that desktop
// offers a list of modes (every size up to the screen's, at 32, 16 and 8 bits) and really changes
// its mode. The test reads the desktop's mode through a probe program started in it (a process
// keeps what it first read of a display, so the test's own process cannot look) and finds the
// tool's windows among the desktop's.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "e2e/e2e_util.h"
#include "fw/handle.h"

namespace {

const int kMinimumButton = 1001;
const int kMaximumButton = 1002;
const int kXgaButton = 1003;
const int kMessageText = 0xFFFF;  // the text of a message box

bool Japanese() { return ::GetUserDefaultUILanguage() == 1041; }

struct Mode {
    int width = 0;
    int height = 0;
    int bpp = 0;
};

// What the probe wrote: the mode in use, the screen size programs see, the offered modes.
struct DisplayState {
    std::wstring current = L"unknown";
    std::wstring screen = L"unknown";
    std::vector<Mode> offered;
};

DisplayState ParseProbe(const std::string& text) {
    DisplayState state;
    size_t start = 0;
    for (int number = 0; start < text.size(); ++number) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        start = end + 1;
        if (number == 0) {
            state.current = std::wstring(line.begin(), line.end());
            continue;
        }
        if (number == 1) {
            state.screen = std::wstring(line.begin(), line.end());
            continue;
        }
        Mode m;
        if (sscanf(line.c_str(), "%dx%dx%d", &m.width, &m.height, &m.bpp) == 3) state.offered.push_back(m);
    }
    return state;
}

struct DesktopCloser {
    void operator()(HDESK desk) const { ::CloseDesktop(desk); }
};
using DesktopHandle = std::unique_ptr<std::remove_pointer<HDESK>::type, DesktopCloser>;

// A program started in the virtual desktop.
class DesktopProgram {
public:
    bool Start(const std::wstring& desktop, const std::wstring& exe, const std::wstring& args) {
        std::wstring cmd = L"\"" + exe + L"\" " + args;
        std::vector<wchar_t> line(cmd.begin(), cmd.end());
        line.push_back(0);
        std::vector<wchar_t> desk(desktop.begin(), desktop.end());
        desk.push_back(0);
        STARTUPINFOW si{};
        si.cb = sizeof(si);
        si.lpDesktop = desktop.empty() ? nullptr : desk.data();
        PROCESS_INFORMATION pi{};
        if (!::CreateProcessW(exe.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
            return false;
        process_.Reset(pi.hProcess);
        fw::Handle thread(pi.hThread);
        pid_ = pi.dwProcessId;
        started_ = ::GetTickCount();
        return true;
    }
    ~DesktopProgram() {
        if (process_ && ::WaitForSingleObject(process_.Get(), 0) == WAIT_TIMEOUT) {
            ::TerminateProcess(process_.Get(), 99);
            ::WaitForSingleObject(process_.Get(), 5000);
        }
    }
    // The exit code once it ended within the deadline; -1 while it runs.
    long WaitExit(DWORD ms) {
        if (::WaitForSingleObject(process_.Get(), ms) != WAIT_OBJECT_0) return -1;
        DWORD code = 0;
        ::GetExitCodeProcess(process_.Get(), &code);
        return static_cast<long>(code);
    }
    bool Running() const { return ::WaitForSingleObject(process_.Get(), 0) == WAIT_TIMEOUT; }
    DWORD Pid() const { return pid_; }
    DWORD Started() const { return started_; }

    // A visible dialog of the program (a message box or its window) that holds the control id, among
    // the windows of the calling thread's desktop; null when none comes up before the deadline or
    // the program ends.
    HWND WaitDialog(int id, DWORD ms) const {
        HWND found = nullptr;
        e2e::WaitUntil(
            [&] {
                found = Find(id);
                return found != nullptr || !Running();
            },
            ms);
        return found;
    }

private:
    HWND Find(int id) const {
        struct Args {
            DWORD pid;
            int id;
            HWND found;
        } args{pid_, id, nullptr};
        ::EnumWindows(
            [](HWND w, LPARAM lp) -> BOOL {
                auto* a = reinterpret_cast<Args*>(lp);
                DWORD pid = 0;
                ::GetWindowThreadProcessId(w, &pid);
                if (pid != a->pid || !::IsWindowVisible(w) || !::GetDlgItem(w, a->id)) return TRUE;
                a->found = w;
                return FALSE;
            },
            reinterpret_cast<LPARAM>(&args));
        return args.found;
    }

    fw::Handle process_;
    DWORD pid_ = 0;
    DWORD started_ = 0;
};

// Each test runs in a virtual desktop of its own, 800 x 600 at the start, kept open by a stand-in
// program that waits in it (Wine closes a desktop once no program runs in it). The test's thread
// moves into that desktop to see its windows, and back at the end.
//
// Wine keeps the display's monitors and modes once for the whole prefix: while a virtual desktop
// runs, and after it closed, every program of the prefix sees the screen size that desktop had
// last (the list of modes stays the desktop's until the prefix's wineserver starts again). The
// tests therefore need a prefix of their own (an end-to-end slot), and each one ends by setting
// its desktop to the size of the real screen, so that the programs that run after it in the
// prefix see the screen as it is.
class Pixmode : public ::testing::Test {
protected:
    void SetUp() override {
        home_ = Probe(L"");
        ASSERT_NE(L"unknown", home_.screen);
        static unsigned counter = 0;
        wchar_t name[64];
        swprintf(name, 64, L"pixmode_%lu_%u", static_cast<unsigned long>(::GetCurrentProcessId()), ++counter);
        desktop_ = name;
        keeperEvent_.Reset(::CreateEventW(nullptr, TRUE, FALSE, (desktop_ + L"_keeper").c_str()));
        ASSERT_TRUE(keeperEvent_);

        std::wstring cmd = L"explorer.exe /desktop=" + desktop_ + L",800x600 \"" + e2e::TestProgramDir() +
                           L"standin.exe\" /e" + desktop_ + L"_keeper";
        std::vector<wchar_t> line(cmd.begin(), cmd.end());
        line.push_back(0);
        STARTUPINFOW si{};
        si.cb = sizeof(si);
        PROCESS_INFORMATION pi{};
        ASSERT_TRUE(::CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi));
        explorer_.Reset(pi.hProcess);
        fw::Handle thread(pi.hThread);

        ASSERT_TRUE(e2e::WaitUntil(
            [&] {
                desk_.reset(::OpenDesktopW(desktop_.c_str(), 0, FALSE, GENERIC_ALL));
                return desk_ != nullptr;
            },
            30000))
            << "no desktop " << ::testing::PrintToString(desktop_);
        homeDesk_ = ::GetThreadDesktop(::GetCurrentThreadId());
        ASSERT_TRUE(::SetThreadDesktop(desk_.get())) << "the test's thread owns no window: " << ::GetLastError();
        moved_ = true;
        // The desktop's display is ready once it offers its modes.
        DisplayState state;
        ASSERT_TRUE(e2e::WaitUntil(
            [&] {
                state = Probe();
                return state.offered.size() > 3 && state.current == L"800x600x32";
            },
            30000))
            << "modes " << state.offered.size() << ", current " << ::testing::PrintToString(state.current);
    }

    void TearDown() override {
        if (moved_) {
            // Back to the real screen's size, with the tool itself.
            std::wstring size = home_.screen;
            size_t x = size.find(L'x');
            if (x != std::wstring::npos) RunForced(L"/f /set " + size.substr(0, x) + L" " + size.substr(x + 1));
            ::SetThreadDesktop(homeDesk_);
        }
        desk_.reset();
        if (keeperEvent_) ::SetEvent(keeperEvent_.Get());
        if (explorer_ && ::WaitForSingleObject(explorer_.Get(), 20000) != WAIT_OBJECT_0) {
            ADD_FAILURE() << "the virtual desktop did not close";
            ::TerminateProcess(explorer_.Get(), 99);
        }
        if (moved_) {
            EXPECT_EQ(home_.screen, Probe(L"").screen) << "programs of the prefix see the real screen again";
        }
    }

    // Starts pixmode64.exe from the folder that ships in the virtual desktop.
    bool Start(DesktopProgram& program, const std::wstring& args) {
        return program.Start(desktop_, e2e::DistDir() + L"pixmode64.exe", args);
    }

    // The display as a program started in the desktop (the test's, the default one: "") reads it
    // now.
    DisplayState Probe() { return Probe(desktop_); }
    DisplayState Probe(const std::wstring& desktop) {
        e2e::ShipFolder folder;
        std::wstring file = folder.Path(L"modes.txt");
        DesktopProgram probe;
        if (!probe.Start(desktop, e2e::TestProgramDir() + L"displayprobe.exe", L"\"" + file + L"\"") ||
            probe.WaitExit(20000) != 0)
            return DisplayState();
        return ParseProbe(folder.Read(L"modes.txt"));
    }
    std::wstring CurrentMode() { return Probe().current; }

    HWND WaitDialog(const DesktopProgram& program, int id) { return program.WaitDialog(id, 20000); }

    // The question of a change, found by its Yes button, with the mode in use while it is asked.
    struct Question {
        HWND box = nullptr;
        std::wstring caption;
        std::wstring text;
        std::wstring modeWhileAsked;
    };
    Question WaitQuestion(const DesktopProgram& p) {
        Question q;
        q.box = WaitDialog(p, IDYES);
        if (q.box) {
            q.caption = e2e::WindowText(q.box);
            q.text = e2e::ItemText(q.box, kMessageText);
            q.modeWhileAsked = CurrentMode();
        }
        return q;
    }

    // Runs pixmode64.exe with the switches; it must end by itself (no question) with exit code 1.
    void RunForced(const std::wstring& args) {
        DesktopProgram p;
        ASSERT_TRUE(Start(p, args));
        EXPECT_EQ(1, p.WaitExit(20000)) << "ends by itself with 1";
    }

    std::wstring desktop_;

private:
    fw::Handle keeperEvent_;
    fw::Handle explorer_;
    DesktopHandle desk_;
    DisplayState home_;  // the default desktop's display before the test
    HDESK homeDesk_ = nullptr;
    bool moved_ = false;
};

TEST_F(Pixmode, ForcedChangesWithoutQuestion) {
    const struct {
        const wchar_t* args;
        const wchar_t* mode;
    } cases[] = {
        // The largest size at its most bits, although Wine offers the 8-bit modes last.
        {L"/f /max", L"1024x768x32"},
        {L"/min /F", L"320x200x32"},
        {L"/f /set 700 500", L"640x480x32"},
        {L"/f /xga", L"1024x768x32"},
        {L"/xga /min /f", L"320x200x32"},
        {L"/f /SET 1366 768", L"1024x768x32"},
        // Nothing offered (320 x 200 the smallest) fits within twice 150 x 90: nothing changes, and
        // no window opens.
        {L"/f /set 150 90", L"1024x768x32"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(std::wstring(c.args)));
        RunForced(c.args);
        EXPECT_EQ(c.mode, CurrentMode());
    }
}

void Answer(HWND box, int button) { ::PostMessageW(box, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), 0); }

TEST_F(Pixmode, TheQuestionKeepsOrReverts) {
    {
        DesktopProgram p;
        ASSERT_TRUE(Start(p, L"/set 640 480"));
        Question q = WaitQuestion(p);
        ASSERT_NE(nullptr, q.box) << "the question came up";
        EXPECT_EQ(L"640x480x32", q.modeWhileAsked);
        Answer(q.box, IDYES);
        EXPECT_EQ(1, p.WaitExit(20000));
        EXPECT_EQ(L"640x480x32", CurrentMode()) << "kept";
    }
    {
        DesktopProgram p;
        ASSERT_TRUE(Start(p, L"/max"));
        Question q = WaitQuestion(p);
        ASSERT_NE(nullptr, q.box) << "the question came up";
        EXPECT_EQ(L"1024x768x32", q.modeWhileAsked);
        Answer(q.box, IDNO);
        EXPECT_EQ(1, p.WaitExit(20000));
        EXPECT_EQ(L"640x480x32", CurrentMode()) << "back to the mode of the start";
    }
}

// The one test that waits through the question's own ten seconds: the shipped program has no
// shorter time.
TEST_F(Pixmode, TheQuestionRevertsByItselfAfterTenSeconds) {
    DesktopProgram p;
    ASSERT_TRUE(Start(p, L"/min"));
    Question q = WaitQuestion(p);
    ASSERT_NE(nullptr, q.box) << "the question came up";
    EXPECT_EQ(L"320x200x32", q.modeWhileAsked);
    EXPECT_EQ(1, p.WaitExit(40000)) << "nobody answers: the program ends by itself";
    DWORD spent = ::GetTickCount() - p.Started();
    EXPECT_GE(spent, 9500u) << "not before the question's ten seconds";
    EXPECT_EQ(L"800x600x32", CurrentMode()) << "back to the mode of the start";
}

TEST_F(Pixmode, ShowListsTheOfferedModes) {
    // The list as the tool shows it: each size once in a row, in the order the desktop offers.
    std::wstring expected;
    int lastWidth = 0, lastHeight = 0;
    for (const Mode& m : Probe().offered) {
        if (m.width == lastWidth && m.height == lastHeight) continue;
        wchar_t line[64];
        swprintf(line, 64, L"%4d x %4d x %2d\n", m.width, m.height, m.bpp);
        expected += line;
        lastWidth = m.width;
        lastHeight = m.height;
    }
    ASSERT_NE(std::wstring::npos, expected.find(L" 320 x  200 x  8\n")) << "the desktop offers its 8-bit modes";

    DesktopProgram p;
    ASSERT_TRUE(Start(p, L"/show"));
    HWND box = WaitDialog(p, IDOK);
    ASSERT_NE(nullptr, box);
    EXPECT_EQ(Japanese() ? L"対応解像度" : L"Supported mode", e2e::WindowText(box));
    EXPECT_EQ(expected, e2e::ItemText(box, kMessageText));
    Answer(box, IDOK);
    EXPECT_EQ(1, p.WaitExit(20000));
    EXPECT_EQ(L"800x600x32", CurrentMode());
}

// What the window offers, its texts and those of the boxes, in the language of the system
// (e2e_pixmode_japanese runs it again on a Japanese one).
TEST_F(Pixmode, WindowAndBoxesInTheLanguageOfTheSystem) {
    const bool ja = Japanese();
    {
        DesktopProgram p;
        ASSERT_TRUE(Start(p, L""));
        HWND window = WaitDialog(p, kMinimumButton);
        ASSERT_NE(nullptr, window) << "the window of four buttons";
        EXPECT_EQ(ja ? L"現在の解像度\n800 x 600" : L"Current Resolution\n800 x 600", e2e::ItemText(window, IDOK));
        EXPECT_EQ(ja ? L"最小解像度\n320 x 200" : L"Minimum\n320 x 200", e2e::ItemText(window, kMinimumButton));
        EXPECT_EQ(ja ? L"XGA解像度\n1024 x 768" : L"XGA\n1024 x 768", e2e::ItemText(window, kXgaButton));
        EXPECT_EQ(ja ? L"最大解像度\n1024 x 768" : L"Maximum\n1024 x 768", e2e::ItemText(window, kMaximumButton));
        for (int id : {IDOK, kMinimumButton, kXgaButton, kMaximumButton})
            EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(window, id))) << id;
        // Centred on the desktop, above the others.
        RECT r;
        ::GetWindowRect(window, &r);
        EXPECT_EQ((800 - (r.right - r.left)) / 2, r.left);
        EXPECT_EQ((600 - (r.bottom - r.top)) / 2, r.top);
        EXPECT_TRUE(::GetWindowLongW(window, GWL_EXSTYLE) & WS_EX_TOPMOST);
        // Escape is Cancel: the window closes without a change.
        ::PostMessageW(::GetDlgItem(window, IDOK), WM_KEYDOWN, VK_ESCAPE, 0);
        EXPECT_EQ(1, p.WaitExit(20000));
        EXPECT_EQ(L"800x600x32", CurrentMode());
    }
    {
        DesktopProgram p;
        ASSERT_TRUE(Start(p, L"/now"));
        HWND box = WaitDialog(p, IDOK);
        ASSERT_NE(nullptr, box);
        EXPECT_EQ(L"", e2e::WindowText(box));
        EXPECT_EQ(ja ? L"現在の解像度\n800 x 600 x 32" : L"Current setting\n800 x 600 x 32",
                  e2e::ItemText(box, kMessageText));
        Answer(box, IDOK);
        EXPECT_EQ(1, p.WaitExit(20000));
    }
    {
        DesktopProgram p;
        ASSERT_TRUE(Start(p, L"/?"));
        HWND box = WaitDialog(p, IDOK);
        ASSERT_NE(nullptr, box);
        EXPECT_EQ(ja ? L"コマンドラインオプション" : L"Command line options", e2e::WindowText(box));
        EXPECT_EQ(ja ? L"/set [w] [h]\n\t解像度設定\n/now\t現在の設定\n/show\tサポート解像度表示\n/min\t最小解像度にする\n"
                       L"/max\t最大解像度にする\n/xga\t存在する場合XGA解像度にする\n/f\t確認ダイアログを出さない"
                     : L"/set [w] [h]\n\tSet resolution\n/now\tShow current resolution\n/show\tShow supported mode\n"
                       L"/min\tChange minimum resolution\n/max\tChange maximum resolution\n"
                       L"/xga\tChange near XGA resolution\n/f\tForced change",
                  e2e::ItemText(box, kMessageText));
        Answer(box, IDOK);
        EXPECT_EQ(1, p.WaitExit(20000));
    }
    {
        DesktopProgram p;
        ASSERT_TRUE(Start(p, L"/xga"));
        Question q = WaitQuestion(p);
        ASSERT_NE(nullptr, q.box);
        EXPECT_EQ(ja ? L"解像度変更" : L"Change resolution", q.caption);
        EXPECT_EQ(ja ? L"正しく表示されましたか？\n(10秒後に元に戻ります。)"
                     : L"Do you want to keep this resolution?\n(Reverting to previous resolution in 10 sec.)",
                  q.text);
        Answer(q.box, IDNO);
        EXPECT_EQ(1, p.WaitExit(20000));
        EXPECT_EQ(L"800x600x32", CurrentMode());
    }
}

TEST_F(Pixmode, WindowButtonChangesTheMode) {
    DesktopProgram p;
    ASSERT_TRUE(Start(p, L""));
    HWND window = WaitDialog(p, kMinimumButton);
    ASSERT_NE(nullptr, window);
    ::PostMessageW(::GetDlgItem(window, kMinimumButton), BM_CLICK, 0, 0);
    Question q = WaitQuestion(p);
    ASSERT_NE(nullptr, q.box) << "the question came up";
    EXPECT_FALSE(::IsWindowVisible(window)) << "the window hides while the question is asked";
    EXPECT_EQ(L"320x200x32", q.modeWhileAsked);
    Answer(q.box, IDYES);
    EXPECT_EQ(1, p.WaitExit(20000)) << "the window closes after the question";
    EXPECT_EQ(L"320x200x32", CurrentMode());

    // At the smallest mode, its button offers no change.
    DesktopProgram again;
    ASSERT_TRUE(Start(again, L""));
    window = WaitDialog(again, kMinimumButton);
    ASSERT_NE(nullptr, window);
    EXPECT_EQ(Japanese() ? L"現在の解像度\n320 x 200" : L"Current Resolution\n320 x 200", e2e::ItemText(window, IDOK));
    EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(window, kMinimumButton)));
    EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(window, kMaximumButton)));
    ::PostMessageW(window, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    EXPECT_EQ(1, again.WaitExit(20000));
    EXPECT_EQ(L"320x200x32", CurrentMode());
}

// The program that ships carries its file version 1.0.0.1 and asks for no more rights than its
// caller's.
TEST(PixmodeProgram, FileVersionAndManifest) {
    std::wstring exe = e2e::DistDir() + L"pixmode64.exe";
    HMODULE module = ::LoadLibraryExW(exe.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(nullptr, module);
    HRSRC version = ::FindResourceW(module, MAKEINTRESOURCEW(VS_VERSION_INFO), RT_VERSION);
    ASSERT_NE(nullptr, version);
    const BYTE* data = static_cast<const BYTE*>(::LockResource(::LoadResource(module, version)));
    DWORD size = ::SizeofResource(module, version);
    // The fixed part follows the block's header and its key "VS_VERSION_INFO", aligned to 4 bytes.
    const DWORD offset = (6 + sizeof(L"VS_VERSION_INFO") + 3) & ~3u;
    ASSERT_GE(size, offset + sizeof(VS_FIXEDFILEINFO));
    VS_FIXEDFILEINFO fixed;
    memcpy(&fixed, data + offset, sizeof(fixed));
    EXPECT_EQ(0xFEEF04BDu, fixed.dwSignature);
    EXPECT_EQ(0x00010000u, fixed.dwFileVersionMS);
    EXPECT_EQ(0x00000001u, fixed.dwFileVersionLS);

    HRSRC manifest = ::FindResourceW(module, MAKEINTRESOURCEW(1), RT_MANIFEST);
    ASSERT_NE(nullptr, manifest);
    std::string text(static_cast<const char*>(::LockResource(::LoadResource(module, manifest))),
                     ::SizeofResource(module, manifest));
    EXPECT_NE(std::string::npos, text.find("level=\"asInvoker\""));
    ::FreeLibrary(module);
}

}  // namespace
