// The disk tester's warning box: asked for by a worker while another program is in front, it comes
// up on the user-interface thread above every other window and takes the foreground, with the
// foreground lock time-out set for that one call only and never written to the user's profile.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "fw/handle.h"
#include "fw/worker.h"
#include "mesdialog.h"
#include "testkit/pump.h"
#include "uirequests.h"

namespace {

using testkit::PumpUntil;

const DWORD kWaitMs = 15000;

struct ParameterCall {
    UINT action;
    UINT winIni;
    UINT_PTR value;
};
std::vector<ParameterCall> g_parameterCalls;

BOOL WINAPI RecordingParameters(UINT action, UINT param, PVOID value, UINT winIni) {
    g_parameterCalls.push_back({action, winIni, reinterpret_cast<UINT_PTR>(value)});
    return ::SystemParametersInfoW(action, param, value, winIni);
}

// The box among the windows of a thread: a visible window with the message static; null when there
// is none.
HWND FindBox(DWORD thread) {
    HWND found = nullptr;
    ::EnumThreadWindows(
        thread,
        [](HWND w, LPARAM lp) -> BOOL {
            if (::IsWindowVisible(w) && ::GetDlgItem(w, IDC_MESSAGE_TEXT)) {
                *reinterpret_cast<HWND*>(lp) = w;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&found));
    return found;
}

// Checks done() every 20 ms on a thread without windows until it holds or the deadline passes.
bool WaitFor(const std::function<bool()>& done, DWORD ms) {
    fw::Handle never(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
    const DWORD start = ::GetTickCount();
    while (!done()) {
        if (::GetTickCount() - start >= ms) return false;
        ::WaitForSingleObject(never.Get(), 20);
    }
    return true;
}

std::wstring Text(HWND window, int id) {
    wchar_t text[512] = {};
    ::GetDlgItemTextW(window, id, text, 512);
    return text;
}

// The user's stored value of the foreground lock time-out; -1 when there is none.
long long StoredLockTimeout() {
    DWORD value = 0, size = sizeof(value), type = 0;
    if (::RegGetValueW(HKEY_CURRENT_USER, L"Control Panel\\Desktop", L"ForegroundLockTimeout", RRF_RT_REG_DWORD, &type,
                       &value, &size) != ERROR_SUCCESS)
        return -1;
    return value;
}

// A program of another process in front: Wine's notepad.
class OtherProgram {
public:
    OtherProgram() {
        STARTUPINFOW si{};
        si.cb = sizeof(si);
        wchar_t command[] = L"notepad.exe";
        if (!::CreateProcessW(nullptr, command, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi_)) return;
        process_.Reset(pi_.hProcess);
        fw::Handle thread(pi_.hThread);  // not needed
        ::WaitForInputIdle(pi_.hProcess, kWaitMs);
        PumpUntil([this] { return (window_ = Find()) != nullptr; }, kWaitMs);
    }
    ~OtherProgram() {
        if (process_) {
            ::TerminateProcess(process_.Get(), 0);
            ::WaitForSingleObject(process_.Get(), kWaitMs);
        }
    }
    HWND Window() const { return window_; }

private:
    HWND Find() const {
        struct Search {
            DWORD pid;
            HWND found;
        } search{pi_.dwProcessId, nullptr};
        ::EnumWindows(
            [](HWND w, LPARAM lp) -> BOOL {
                Search* s = reinterpret_cast<Search*>(lp);
                DWORD pid = 0;
                ::GetWindowThreadProcessId(w, &pid);
                if (pid == s->pid && ::IsWindowVisible(w) && !::GetWindow(w, GW_OWNER)) {
                    s->found = w;
                    return FALSE;
                }
                return TRUE;
            },
            reinterpret_cast<LPARAM>(&search));
        return search.found;
    }
    PROCESS_INFORMATION pi_{};
    fw::Handle process_;
    HWND window_ = nullptr;
};

// True when window a lies above window b among the top-level windows.
bool Above(HWND a, HWND b) {
    for (HWND w = ::GetWindow(a, GW_HWNDNEXT); w; w = ::GetWindow(w, GW_HWNDNEXT))
        if (w == b) return true;
    return false;
}

class MessageDialogInFront : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(StartUiRequests());
        g_parameterCalls.clear();
        g_messageDialogParameters = RecordingParameters;
    }
    void TearDown() override {
        StopUiRequests();
        g_messageDialogParameters = ::SystemParametersInfoW;
    }
};

// The box runs modally on this thread until OK: what it shows meanwhile is looked at, and OK
// pressed, from another thread, as a user would.
struct Seen {
    HWND box = nullptr;
    bool ownThread = false, topmost = false, foreground = false, aboveOther = false, icon = false, caption = true;
    bool thinBorder = false;
    bool centred = false, doneBeforeOk = true;
    std::wstring title, message;
};

TEST_F(MessageDialogInFront, AWorkersRequestComesAboveAnotherProgramAndTakesTheForeground) {
    OtherProgram other;
    ASSERT_NE(nullptr, other.Window()) << "notepad did not start";
    ::SetForegroundWindow(other.Window());
    PumpUntil([&] { return ::GetForegroundWindow() == other.Window(); }, kWaitMs);
    DWORD lockBefore = 0;
    ASSERT_TRUE(::SystemParametersInfoW(SPI_GETFOREGROUNDLOCKTIMEOUT, 0, &lockBefore, 0));
    const long long storedBefore = StoredLockTimeout();

    fw::Handle done(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
    const DWORD self = ::GetCurrentThreadId();
    const HWND otherWindow = other.Window();
    Seen seen;
    fw::WorkerThread user;
    ASSERT_TRUE(user.Start([&] {
        if (!WaitFor([&] { return (seen.box = FindBox(self)) != nullptr; }, kWaitMs)) return;
        seen.foreground = WaitFor([&] { return ::GetForegroundWindow() == seen.box; }, kWaitMs);
        seen.ownThread = ::GetWindowThreadProcessId(seen.box, nullptr) == self;
        seen.topmost = (::GetWindowLongW(seen.box, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0;
        seen.aboveOther = Above(seen.box, otherWindow);
        seen.title = Text(seen.box, IDC_MESSAGE_TITLE);
        seen.message = Text(seen.box, IDC_MESSAGE_TEXT);
        seen.icon = ::SendDlgItemMessageW(seen.box, IDC_MESSAGE_ICON, STM_GETICON, 0, 0) != 0;
        const LONG style = ::GetWindowLongW(seen.box, GWL_STYLE);
        seen.caption = (style & WS_CAPTION) == WS_CAPTION;
        seen.thinBorder = (style & WS_BORDER) != 0 && (style & (WS_DLGFRAME | WS_THICKFRAME)) == 0;
        RECT r{}, screen{};
        ::GetWindowRect(seen.box, &r);
        ::GetWindowRect(::GetDesktopWindow(), &screen);
        seen.centred = std::abs((r.left + r.right) - (screen.left + screen.right)) <= 2 &&
                       std::abs((r.top + r.bottom) - (screen.top + screen.bottom)) <= 2;
        seen.doneBeforeOk = ::WaitForSingleObject(done.Get(), 0) == WAIT_OBJECT_0;
        ::PostMessageW(seen.box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    }));
    fw::WorkerThread worker;
    ASSERT_TRUE(worker.Start([&] {
        EXPECT_TRUE(RequestMessageDialog(L"ファイルアクセステスト", L"フォルダを作成できません", done.Get()));
    }));
    worker.Join();
    EXPECT_TRUE(PumpUntil([&] { return ::WaitForSingleObject(done.Get(), 0) == WAIT_OBJECT_0; }, 2 * kWaitMs))
        << "OK ends the box and sets the worker's event";
    user.Join();

    ASSERT_NE(nullptr, seen.box) << "no box came up";
    EXPECT_TRUE(seen.ownThread) << "made by the user-interface thread";
    EXPECT_TRUE(seen.topmost);
    EXPECT_TRUE(seen.foreground) << "it took the foreground from the other program";
    EXPECT_TRUE(seen.aboveOther);
    EXPECT_EQ(L"ファイルアクセステスト", seen.title);
    EXPECT_EQ(L"フォルダを作成できません", seen.message);
    EXPECT_TRUE(seen.icon) << "the warning icon";
    EXPECT_FALSE(seen.caption);
    EXPECT_TRUE(seen.thinBorder);
    EXPECT_TRUE(seen.centred);
    EXPECT_FALSE(seen.doneBeforeOk) << "it stays until OK";
    EXPECT_FALSE(::IsWindow(seen.box));

    // The time-out: read, 0 for the one call, then the value read; never with the flags that write
    // the user's profile or tell every window.
    ASSERT_EQ(3u, g_parameterCalls.size());
    EXPECT_EQ(static_cast<UINT>(SPI_GETFOREGROUNDLOCKTIMEOUT), g_parameterCalls[0].action);
    EXPECT_EQ(static_cast<UINT>(SPI_SETFOREGROUNDLOCKTIMEOUT), g_parameterCalls[1].action);
    EXPECT_EQ(0u, g_parameterCalls[1].value);
    EXPECT_EQ(static_cast<UINT>(SPI_SETFOREGROUNDLOCKTIMEOUT), g_parameterCalls[2].action);
    EXPECT_EQ(lockBefore, g_parameterCalls[2].value);
    for (const ParameterCall& call : g_parameterCalls) EXPECT_EQ(0u, call.winIni);
    DWORD lockAfter = 1;
    ASSERT_TRUE(::SystemParametersInfoW(SPI_GETFOREGROUNDLOCKTIMEOUT, 0, &lockAfter, 0));
    EXPECT_EQ(lockBefore, lockAfter);
    EXPECT_EQ(storedBefore, StoredLockTimeout());
}

TEST(MessageDialog, NoUserInterfaceThreadToAsk) {
    StopUiRequests();
    EXPECT_FALSE(RequestMessageDialog(L"t", L"m"));
}

}  // namespace
