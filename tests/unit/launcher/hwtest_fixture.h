// What the tests of the test dialogs (battery, optical) share: a dialog driven from its own
// timers, with the messages a test posts to it while its test runs; what a message box of the
// dialog shows; texts in the user's language; the controls' and the run log's texts; a technician
// on a timer of the test's thread; the names of a table's cases.
#pragma once

#include <gtest/gtest.h>
#include <windows.h>

#include <cctype>
#include <cstddef>
#include <initializer_list>
#include <string>
#include <vector>

#include "fw/afx.h"
#include "screen_test_util.h"

namespace hwtest_fixture {

const UINT_PTR kWatchdog = 99;
const UINT_PTR kDriver = 98;
// Posted behind the early messages: once it arrives, they have been handled.
const UINT kMarker = WM_APP + 77;

// A pace of a hundred times the system's: the tests' pauses of seconds take tens of milliseconds.
inline screentest::FastClock& FastPace() {
    static screentest::FastClock clock(100);
    return clock;
}

// A test dialog driven from timers of its own, at a fast pace and with a run log of its own. The
// driver's timer looks at the window every 20 ms (the dialog's OnTimer, once DriverTick says so);
// the watchdog's ends the dialog (-7) after 60 seconds when nothing else ended it. The dialog posts
// the `early` messages while its test runs (PostEarly), with the marker behind them; on the marker
// (ON_MESSAGE(kMarker, OnMarker) in its message map) it notes whether the test still ran and sets
// `afterEarly`.
template <typename Dialog>
class Driven : public Dialog {
public:
    Driven() {
        this->m_clock = &FastPace();
        this->m_pRunLog = &log;
    }
    ~Driven() override { this->m_pRunLog = nullptr; }

    CStringArray log;
    std::vector<MSG> early;
    HANDLE afterEarly = nullptr;
    bool runningAfterEarly = false;

protected:
    void StartDriving() {
        this->SetTimer(kDriver, 20);
        this->SetTimer(kWatchdog, 60000);
    }
    void PostEarly() {
        for (const MSG& m : early) ::PostMessageW(this->m_hWnd, m.message, m.wParam, m.lParam);
        ::PostMessageW(this->m_hWnd, kMarker, 0, 0);
    }
    LRESULT OnMarker(WPARAM, LPARAM) {
        runningAfterEarly = this->Running() && !this->m_bEnded;
        if (afterEarly) ::SetEvent(afterEarly);
        return 0;
    }
    // True for the driver's tick; the watchdog's ends the dialog.
    bool DriverTick(UINT_PTR id) {
        if (id == kWatchdog) this->EndDialog(-7);
        return id == kDriver;
    }
};

inline bool English() { return ::GetUserDefaultLCID() != 1041; }

// Texts in the user's language.
struct Text {
    const wchar_t* english;
    const wchar_t* japanese;
    std::wstring Get() const { return English() ? english : japanese; }
};

// A string of the program's resources.
struct ResourceString {
    UINT id;
    Text text;
};

inline std::wstring ControlText(HWND window, int id) {
    wchar_t text[512] = {};
    ::GetDlgItemTextW(window, id, text, 512);
    return text;
}

inline std::vector<std::wstring> Lines(const CStringArray& log) {
    std::vector<std::wstring> lines;
    for (const CString& l : log) lines.push_back(l.GetString());
    return lines;
}

// A message box of this thread owned by the window.
inline HWND OwnedBox(HWND owner) {
    for (HWND h : screentest::ThreadWindows()) {
        wchar_t cls[32] = {};
        ::GetClassNameW(h, cls, 32);
        if (std::wstring(cls) == L"#32770" && ::GetWindow(h, GW_OWNER) == owner) return h;
    }
    return nullptr;
}

// The text of a message box: its static control with text.
inline std::wstring BoxText(HWND box) {
    std::wstring found;
    for (HWND c = ::GetWindow(box, GW_CHILD); c; c = ::GetWindow(c, GW_HWNDNEXT)) {
        wchar_t cls[32] = {};
        ::GetClassNameW(c, cls, 32);
        wchar_t text[512] = {};
        ::GetWindowTextW(c, text, 512);
        if (_wcsicmp(cls, L"Static") == 0 && text[0]) found = text;
    }
    return found;
}

// What a message box shows: its text, its caption and its buttons.
struct BoxLook {
    std::wstring text, caption;
    bool ok = false, cancel = false, retry = false;
};
inline BoxLook LookAtBox(HWND box) {
    BoxLook seen;
    seen.text = BoxText(box);
    wchar_t caption[256] = {};
    ::GetWindowTextW(box, caption, 256);
    seen.caption = caption;
    seen.ok = ::GetDlgItem(box, IDOK) != nullptr;
    seen.cancel = ::GetDlgItem(box, IDCANCEL) != nullptr;
    seen.retry = ::GetDlgItem(box, IDRETRY) != nullptr;
    return seen;
}

// Alt held down, as the lParam of a key's message says it.
const LPARAM kAltDown = 1 << 29;

// What a technician tries to close a window with, in turn: Esc, Enter, the dialog's own `keys`,
// Alt+F4, the system menu's Close, WM_CLOSE, IDCANCEL and OK.
inline std::vector<MSG> CloseRequests(std::initializer_list<MSG> keys = {}) {
    std::vector<MSG> requests = {
        MSG{nullptr, WM_KEYDOWN, VK_ESCAPE, 0, 0, {}},
        MSG{nullptr, WM_KEYDOWN, VK_RETURN, 0, 0, {}},
    };
    requests.insert(requests.end(), keys);
    requests.insert(requests.end(), {
        MSG{nullptr, WM_SYSKEYDOWN, VK_F4, kAltDown, 0, {}},
        MSG{nullptr, WM_SYSCOMMAND, SC_CLOSE, 0, 0, {}},
        MSG{nullptr, WM_CLOSE, 0, 0, 0, {}},
        MSG{nullptr, WM_COMMAND, IDCANCEL, 0, 0, {}},
        MSG{nullptr, WM_COMMAND, IDOK, 0, 0, {}},
    });
    return requests;
}

// A technician working from a timer of the test's thread while a runner's dialog runs modally:
// Tick every `ms` milliseconds, for as long as it lives. One at a time.
class ThreadTechnician {
public:
    explicit ThreadTechnician(UINT ms) {
        current_ = this;
        timer_ = ::SetTimer(nullptr, 0, ms, Fire);
    }
    virtual ~ThreadTechnician() {
        ::KillTimer(nullptr, timer_);
        current_ = nullptr;
    }
    ThreadTechnician(const ThreadTechnician&) = delete;
    ThreadTechnician& operator=(const ThreadTechnician&) = delete;

protected:
    virtual void Tick() = 0;

private:
    static void CALLBACK Fire(HWND, UINT, UINT_PTR, DWORD) {
        if (current_) current_->Tick();
    }
    static inline ThreadTechnician* current_ = nullptr;
    UINT_PTR timer_ = 0;
};

// Names the tests of a suite over a table after their cases' `name`: its letters and digits.
struct CaseNames {
    template <typename Case>
    std::string operator()(const ::testing::TestParamInfo<Case>& info) const {
        std::string out;
        for (const char* p = info.param.name; *p; ++p)
            if (std::isalnum(static_cast<unsigned char>(*p))) out += *p;
        return out;
    }
};

// A dialog's texts in the user's language (a test runs in English and, through a test entry of
// its own, under LC_ALL=ja_JP.UTF-8): every case of the table run again, then each of `strings`.
template <typename Case, size_t N>
void ExpectTextsInTheUsersLanguage(const Case (&cases)[N], void (*run)(const Case&),
                                   std::initializer_list<ResourceString> strings) {
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        run(c);
    }
    for (const ResourceString& s : strings) {
        CString text;
        ASSERT_TRUE(text.LoadString(s.id)) << s.id;
        EXPECT_EQ(s.text.Get(), text.GetString()) << s.id;
    }
}

}  // namespace hwtest_fixture
