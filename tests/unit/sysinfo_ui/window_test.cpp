// The System information window on fixed facts: what it shows, its size, its buttons and keys,
// the clipboard and the saved file.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "common/fonts.h"
#include "common/language.h"
#include "common/system.h"
#include "res_sysinfo.h"
#include "sysinfo/ui/systeminformation.h"
#include "sysinfo_ui_fixture.h"
#include "testkit/captions.h"
#include "testkit/clipboard.h"
#include "testkit/pump.h"
#include "testkit/tempdir.h"

namespace {

using sysinfo_ui_fixture::FullLists;
using sysinfo_ui_fixture::FullRecord;

// The facts the fake sources hand out, and how often the record was filled.
SYSINF_INFO g_record;
SysInfoReportLists g_lists;
int g_fills = 0;
int g_driveLimit = 0, g_opticalLimit = 0, g_adapterLimit = 0, g_removable = -1;
CString g_savePath;
CString g_offeredName;
bool g_saveChosen = false;

int FakeFill(SYSINF_INFO& info) {
    ++g_fills;
    info = g_record;
    return 1;
}
int FakeDrives(DRIVE_INFO* drives, int limit, int removable) {
    g_driveLimit = limit;
    g_removable = removable;
    int n = std::min(limit, static_cast<int>(g_lists.drives.size()));
    std::copy(g_lists.drives.begin(), g_lists.drives.begin() + n, drives);
    return n;
}
int FakeOptical(ODD_INFO* drives, int limit) {
    g_opticalLimit = limit;
    int n = std::min(limit, static_cast<int>(g_lists.opticalDrives.size()));
    std::copy(g_lists.opticalDrives.begin(), g_lists.opticalDrives.begin() + n, drives);
    return n;
}
int FakeAdapters(NIC_INFO* adapters, int limit) {
    g_adapterLimit = limit;
    int n = std::min(limit, static_cast<int>(g_lists.adapters.size()));
    std::copy(g_lists.adapters.begin(), g_lists.adapters.begin() + n, adapters);
    return n;
}
int NoAdapterList(NIC_INFO*, int) { return -1; }  // the adapter list cannot be read
std::vector<RECT> FakeMonitors() { return g_lists.monitors; }
bool FakeSlow() { return g_lists.slowMachine; }
bool FakeChooser(HWND, const CString& initialName, CString& path) {
    g_offeredName = initialName;
    path = g_savePath;
    return g_saveChosen;
}

void UseFakes(systeminformation& w) {
    w.sources.fill = FakeFill;
    w.sources.drives = FakeDrives;
    w.sources.opticalDrives = FakeOptical;
    w.sources.adapters = FakeAdapters;
    w.sources.monitors = FakeMonitors;
    w.sources.slowMachine = FakeSlow;
    w.sources.chooseSaveFile = FakeChooser;
}

class SystemInformationWindow : public ::testing::Test {
protected:
    void SetUp() override {
        g_record = FullRecord();
        g_lists = FullLists();
        g_fills = 0;
        g_saveChosen = false;
        UseFakes(window);
        window.storageDetail = 1;
    }
    void TearDown() override {
        if (window.m_hWnd) window.Close();
    }
    // Opens the window and lets it paint.
    void Open(int x = -1, int y = -1) {
        window.Open(nullptr, x, y);
        ASSERT_TRUE(window.m_hWnd != nullptr);
        testkit::PumpUntil([] { return false; }, 200);
    }
    std::wstring Shown() const {
        HWND report = ::GetDlgItem(window.m_hWnd, IDC_SYSINFO_REPORT);
        std::wstring text(static_cast<size_t>(::GetWindowTextLengthW(report)) + 1, L'\0');
        text.resize(static_cast<size_t>(::GetWindowTextW(report, &text[0], static_cast<int>(text.size()))));
        return text;
    }
    systeminformation window;
};

std::wstring Crlf(std::wstring text) {
    std::wstring out;
    for (wchar_t c : text) {
        if (c == L'\n') out += L'\r';
        out += c;
    }
    return out;
}

int LineFeeds(const CString& text) { return static_cast<int>(std::count(text.str().begin(), text.str().end(), L'\n')); }

TEST_F(SystemInformationWindow, ShowsTheReportOfAFreshRecord) {
    // The report is in its field as the window shows, before any paint: a reader of the field
    // (a screen reader, a test) finds it there at once.
    window.Open(nullptr, -1, -1);
    ASSERT_TRUE(window.m_hWnd != nullptr);
    EXPECT_FALSE(Shown().empty());
    testkit::PumpUntil([] { return false; }, 200);
    EXPECT_EQ(1, window.isOpen);
    EXPECT_EQ(1, g_fills);
    EXPECT_TRUE(g_SysInfo.osName.IsEmpty());  // the window's record is its own

    CString expected;
    SysInfoReportOptions options;
    options.storageDetail = 1;
    MakeSystemInfoText(expected, g_record, g_lists, options);
    EXPECT_EQ(expected, window.InfoText());
    EXPECT_EQ(Crlf(expected.str()), Shown());
    EXPECT_EQ(8, g_driveLimit);
    EXPECT_EQ(0, g_removable);
    EXPECT_EQ(8, g_opticalLimit);
    EXPECT_EQ(10, g_adapterLimit);
    // The model as a file name.
    EXPECT_STREQ(L"QZ-Book 14\xFF0FG2", window.SaveName().GetString());

    // Opened again, the window collects afresh.
    window.Close();
    EXPECT_EQ(0, window.isOpen);
    EXPECT_FALSE(window.m_hWnd);
    g_record.osName = L"Windows 10 Enterprise [22H2]";
    Open();
    EXPECT_EQ(2, g_fills);
    EXPECT_NE(std::wstring::npos, Shown().find(L"Windows 10 Enterprise [22H2]  (Build 22631)"));
}

// The buttons' captions fit in the face actually selected; the test runs again where the suite's
// face is missing.
TEST(CaptionsFit, SystemInformationWindowLanguage) {
    g_record = FullRecord();
    g_lists = FullLists();
    systeminformation window;
    UseFakes(window);
    window.Open(nullptr, -1, -1);
    ASSERT_TRUE(window.m_hWnd != nullptr);
    EXPECT_EQ(std::vector<std::string>(), testkit::CutCaptions(window.m_hWnd));
    window.Close();
}

TEST_F(SystemInformationWindow, CaptionAndButtonsInTheUsersLanguage) {
    Open();
    const bool japanese = IsJapaneseUser();
    auto text = [&](int id) {
        wchar_t buffer[64] = {};
        ::GetDlgItemTextW(window.m_hWnd, id, buffer, 64);
        return std::wstring(buffer);
    };
    wchar_t caption[64] = {};
    ::GetWindowTextW(window.m_hWnd, caption, 64);
    EXPECT_EQ(japanese ? L"システム情報" : L"System information", std::wstring(caption));
    EXPECT_EQ(japanese ? L"コピー" : L"Copy", text(IDC_SYSINFO_COPY));
    EXPECT_EQ(japanese ? L"保存" : L"Save", text(IDOK));
    EXPECT_EQ(japanese ? L"閉じる" : L"Close", text(IDCANCEL));
}

TEST_F(SystemInformationWindow, GrowsWithTheReportAndFramesIt) {
    // Line height of the report's font.
    CClientDC screen(nullptr);
    CFont* old = screen.SelectObject(&SuiteFont(90));
    const int lineHeight = screen.GetTextExtent(L"X").cy;
    screen.SelectObject(old);

    // A small machine: the window fits the screen with room to grow.
    g_record = SYSINF_INFO();
    g_record.comPortCount = 1;
    g_record.comPortList = L"COM1 [Communications Port]";
    g_lists = SysInfoReportLists();
    Open();
    const int lines = LineFeeds(window.InfoText());
    CRect small, report, client;
    ::GetWindowRect(window.m_hWnd, &small);
    ::GetWindowRect(::GetDlgItem(window.m_hWnd, IDC_SYSINFO_REPORT), &report);
    ::GetClientRect(window.m_hWnd, &client);
    window.ScreenToClient(&report);
    // At 96 DPI on this screen the factors are 1.0.
    EXPECT_EQ(15, report.left);
    EXPECT_EQ(55, report.top);
    EXPECT_EQ(lines * lineHeight + 77, report.bottom);
    EXPECT_EQ(lines * lineHeight + 120, small.Height());
    // Frame and report stay inside the window.
    EXPECT_LE(report.bottom + 10, client.bottom);
    EXPECT_LE(report.right + 5, client.right);
    // Centred across the screen.
    CRect desktop;
    ::GetWindowRect(::GetDesktopWindow(), &desktop);
    EXPECT_NEAR(desktop.right - small.right, small.left, 2);
    window.Close();

    // Ten more lines: ten more line heights.
    for (int i = 0; i < 10; ++i) g_record.comPortList += L"\nCOM9 [Extra]";
    Open();
    CRect large;
    ::GetWindowRect(window.m_hWnd, &large);
    EXPECT_EQ(lines + 10, LineFeeds(window.InfoText()));
    EXPECT_EQ(small.Height() + 10 * lineHeight, large.Height());
}

TEST_F(SystemInformationWindow, ATallerReportThanTheScreenScrollsOnIt) {
    for (int i = 0; i < 60; ++i) g_record.comPortList += L"\nCOM9 [Extra]";
    Open();
    CRect w, desktop;
    ::GetWindowRect(window.m_hWnd, &w);
    ::GetWindowRect(::GetDesktopWindow(), &desktop);
    EXPECT_GE(w.top, 0);
    EXPECT_LE(w.bottom, desktop.bottom);
    HWND report = ::GetDlgItem(window.m_hWnd, IDC_SYSINFO_REPORT);
    EXPECT_NE(0, ::GetWindowLongW(report, GWL_STYLE) & WS_VSCROLL);
}

TEST_F(SystemInformationWindow, OpensWhereTheLauncherAsksWithItsWholeSize) {
    window.Open(nullptr, -1, -1);
    CRect placed;
    ::GetWindowRect(window.m_hWnd, &placed);
    window.Close();
    Open(40, 30);
    CRect moved;
    ::GetWindowRect(window.m_hWnd, &moved);
    EXPECT_EQ(40, moved.left);
    EXPECT_EQ(30, moved.top);
    EXPECT_EQ(placed.Width(), moved.Width());
    EXPECT_EQ(placed.Height(), moved.Height());
}

TEST_F(SystemInformationWindow, AnUnreadableAdapterListListsNoAdapter) {
    window.sources.adapters = NoAdapterList;
    Open();
    EXPECT_EQ(std::wstring::npos, window.InfoText().str().find(L"NIC\t"));
}

TEST_F(SystemInformationWindow, CopyPutsTheReportOnTheClipboard) {
    Open();
    ::PostMessageW(window.m_hWnd, WM_COMMAND, MAKEWPARAM(IDC_SYSINFO_COPY, BN_CLICKED),
                   reinterpret_cast<LPARAM>(::GetDlgItem(window.m_hWnd, IDC_SYSINFO_COPY)));
    std::wstring copied;
    ASSERT_TRUE(testkit::PumpUntil(
        [&] {
            if (!::OpenClipboard(nullptr)) return false;
            HANDLE data = ::GetClipboardData(CF_UNICODETEXT);
            if (data) {
                copied = static_cast<const wchar_t*>(::GlobalLock(data));
                ::GlobalUnlock(data);
            }
            ::CloseClipboard();
            return copied == window.InfoText().str();
        },
        5000));
    EXPECT_EQ(1, window.isOpen);  // copying leaves the window open
}

// Watches, on a thread of its own, for a message box owned by a window: notes its caption and
// text, and answers it with OK. Gives up at its deadline.
class BoxWatcher {
public:
    BoxWatcher(HWND owner, DWORD ms) : owner_(owner), ms_(ms) { thread_ = ::CreateThread(nullptr, 0, Watch, this, 0, nullptr); }
    ~BoxWatcher() {
        ::SetEvent(stop_);
        ::WaitForSingleObject(thread_, INFINITE);
        ::CloseHandle(thread_);
        ::CloseHandle(stop_);
    }
    BoxWatcher(const BoxWatcher&) = delete;
    BoxWatcher& operator=(const BoxWatcher&) = delete;
    // Ends the watch now.
    void Stop() { ::SetEvent(stop_); }
    // Waits for the thread; the boxes it answered, as "caption|text".
    std::vector<std::wstring> Seen() {
        ::WaitForSingleObject(thread_, INFINITE);
        return seen_;
    }

private:
    static DWORD WINAPI Watch(void* p) {
        auto* self = static_cast<BoxWatcher*>(p);
        const DWORD start = ::GetTickCount();
        while (::GetTickCount() - start < self->ms_ && ::WaitForSingleObject(self->stop_, 20) == WAIT_TIMEOUT) {
            HWND box = nullptr;
            while ((box = ::FindWindowExW(nullptr, box, L"#32770", nullptr)) != nullptr) {
                if (::GetWindow(box, GW_OWNER) != self->owner_ || !::IsWindowVisible(box)) continue;
                wchar_t caption[128] = {}, text[512] = {};
                ::GetWindowTextW(box, caption, 128);
                ::GetDlgItemTextW(box, 0xFFFF, text, 512);
                self->seen_.push_back(std::wstring(caption) + L"|" + text);
                ::PostMessageW(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
                return 0;
            }
        }
        return 0;
    }
    HWND owner_;
    DWORD ms_;
    HANDLE stop_ = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
    HANDLE thread_ = nullptr;
    std::vector<std::wstring> seen_;
};

// Another program holds the clipboard: Copy waits a moment, then says in the user's language that
// the report was not copied; the clipboard keeps what it held. Once the clipboard is free, Copy
// places the report without a word.
TEST_F(SystemInformationWindow, LanguageCopyToAClipboardHeldElsewhereSaysSo) {
    Open();
    ASSERT_TRUE(CopyToClipboard(L"before", nullptr));
    const std::wstring expected =
        IsJapaneseUser()
            ? L"システム情報|レポートをクリップボードにコピーできませんでした。ほかのプログラムが使用中の可能性があります。"
              L"もう一度コピーしてください。"
            : L"System information|The report could not be copied to the clipboard. Another program may be using it: "
              L"please try Copy again.";
    {
        testkit::ClipboardHolder holder;
        ASSERT_TRUE(holder.holding());
        BoxWatcher watcher(window.m_hWnd, 60000);
        // The click runs the copy and its box before it returns.
        ::SendMessageW(window.m_hWnd, WM_COMMAND, MAKEWPARAM(IDC_SYSINFO_COPY, BN_CLICKED),
                       reinterpret_cast<LPARAM>(::GetDlgItem(window.m_hWnd, IDC_SYSINFO_COPY)));
        EXPECT_EQ(std::vector<std::wstring>{expected}, watcher.Seen());
    }
    EXPECT_EQ(L"before", testkit::ClipboardText());
    EXPECT_EQ(1, window.isOpen);

    BoxWatcher none(window.m_hWnd, 60000);
    ::SendMessageW(window.m_hWnd, WM_COMMAND, MAKEWPARAM(IDC_SYSINFO_COPY, BN_CLICKED),
                   reinterpret_cast<LPARAM>(::GetDlgItem(window.m_hWnd, IDC_SYSINFO_COPY)));
    none.Stop();
    EXPECT_TRUE(none.Seen().empty());
    EXPECT_EQ(window.InfoText().str(), testkit::ClipboardText());
}

TEST_F(SystemInformationWindow, SaveWritesTheFileTheTechnicianChose) {
    testkit::TempDir dir(L"sysinfo save");
    Open();
    // An earlier, longer file of that name.
    dir.WriteBytes(L"report.txt", std::string(20000, 'x'));
    g_savePath = dir.path + L"report.txt";
    g_saveChosen = true;
    ::SendMessageW(window.m_hWnd, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    EXPECT_EQ(window.SaveName(), g_offeredName);
    const std::string bytes = dir.Read(L"report.txt");
    EXPECT_EQ(fw::Narrow(Crlf(window.InfoText().str()).c_str()), bytes);
    EXPECT_EQ(1, window.isOpen);  // saving leaves the window open

    // Cancelled: nothing is written.
    g_saveChosen = false;
    g_savePath = dir.path + L"cancelled.txt";
    ::SendMessageW(window.m_hWnd, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, ::GetFileAttributesW(g_savePath));
}

TEST_F(SystemInformationWindow, CloseButtonEnterAndEscapeClose) {
    for (UINT key : {0u, static_cast<UINT>(VK_RETURN), static_cast<UINT>(VK_ESCAPE)}) {
        SCOPED_TRACE(key);
        Open();
        if (key == 0) {
            ::PostMessageW(window.m_hWnd, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
        } else {
            // As a keyboard sends it: to the control with the focus.
            HWND focus = ::GetDlgItem(window.m_hWnd, IDCANCEL);
            ::PostMessageW(focus, WM_KEYDOWN, key, 0);
        }
        EXPECT_TRUE(testkit::PumpUntil([&] { return window.m_hWnd == nullptr; }, 5000));
        EXPECT_EQ(0, window.isOpen);
    }
}

TEST_F(SystemInformationWindow, ModalRunEndsWithClose) {
    struct Modal : systeminformation {
        BOOL OnInitDialog() override {
            BOOL r = systeminformation::OnInitDialog();
            shown = InfoText();
            PostMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
            return r;
        }
        CString shown;
    } modal;
    UseFakes(modal);
    EXPECT_EQ(IDCANCEL, modal.DoModal());
    EXPECT_NE(std::wstring::npos, modal.shown.str().find(L"QZ-LAB-07"));
    EXPECT_EQ(0, modal.isOpen);
}

}  // namespace
