// The battery indicator and its dialog on recorded batteries: the symbol's colour and text per
// state, its click, the menu command's answer without a battery, and what the dialog shows.
#include <gtest/gtest.h>

#include <cwctype>
#include <map>
#include <string>
#include <vector>

#include "res_battery.h"
#include "sysinfo/ui/batteryicon.h"
#include "testkit/captions.h"
#include "testkit/pump.h"
#include "testkit/recorded_battery.h"

namespace {

using namespace recorded_battery;
using testkit::PumpUntil;

const COLORREF kGrey = RGB(178, 178, 178), kGreen = RGB(0, 160, 80), kYellow = RGB(250, 250, 0);

// The pixels a window shows, read back from its device context once it has painted.
class Pixels {
public:
    explicit Pixels(HWND window) {
        ::RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        RECT r;
        ::GetClientRect(window, &r);
        width_ = r.right;
        height_ = r.bottom;
        BITMAPINFO bi{};
        bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
        bi.bmiHeader.biWidth = width_;
        bi.bmiHeader.biHeight = -height_;  // top-down
        bi.bmiHeader.biPlanes = 1;
        bi.bmiHeader.biBitCount = 32;
        bi.bmiHeader.biCompression = BI_RGB;
        HDC source = ::GetDC(window);
        HDC memory = ::CreateCompatibleDC(source);
        void* bits = nullptr;
        HBITMAP bitmap = ::CreateDIBSection(memory, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
        HGDIOBJ old = ::SelectObject(memory, bitmap);
        ::BitBlt(memory, 0, 0, width_, height_, source, 0, 0, SRCCOPY);
        ::GdiFlush();
        const uint32_t* p = static_cast<const uint32_t*>(bits);
        pixels_.assign(p, p + static_cast<size_t>(width_) * static_cast<size_t>(height_));
        ::SelectObject(memory, old);
        ::DeleteObject(bitmap);
        ::DeleteDC(memory);
        ::ReleaseDC(window, source);
    }
    COLORREF At(int x, int y) const {
        uint32_t v = pixels_[static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)];
        return RGB((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
    }
    // Pixels of another colour than the given one inside area.
    int CountOther(COLORREF colour, const RECT& area) const {
        int n = 0;
        for (int y = area.top; y < area.bottom; ++y)
            for (int x = area.left; x < area.right; ++x) n += At(x, y) != colour ? 1 : 0;
        return n;
    }

private:
    int width_ = 0;
    int height_ = 0;
    std::vector<uint32_t> pixels_;
};

std::wstring Text(HWND window) {
    wchar_t text[256] = {};
    ::GetWindowTextW(window, text, 256);
    return text;
}

// What a window of this thread showed: its caption and the texts of its children by id (the
// static texts of a message box by their order).
struct Seen {
    std::wstring caption;
    std::map<int, std::wstring> items;
    std::vector<std::wstring> statics;
    int progress = -1;
    int progressMax = -1;
    // The captions that did not fit their controls.
    std::vector<std::string> cut;
};

// While a test runs a modal window of this thread, a thread timer looks for a visible top-level
// window that has the given child (0: any dialog), notes what it shows and closes it with IDOK.
class ModalWatcher {
public:
    explicit ModalWatcher(int childId) {
        s_childId = childId;
        s_seen.clear();
        s_timer = ::SetTimer(nullptr, 0, 50, Tick);
    }
    ~ModalWatcher() { ::KillTimer(nullptr, s_timer); }
    ModalWatcher(const ModalWatcher&) = delete;
    ModalWatcher& operator=(const ModalWatcher&) = delete;
    const std::vector<Seen>& seen() const { return s_seen; }

private:
    static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD) {
        HWND found = nullptr;
        ::EnumThreadWindows(
            ::GetCurrentThreadId(),
            [](HWND w, LPARAM lp) -> BOOL {
                wchar_t cls[16] = {};
                ::GetClassNameW(w, cls, 16);
                if (!::IsWindowVisible(w) || wcscmp(cls, L"#32770") != 0) return TRUE;
                if (s_childId != 0 && !::GetDlgItem(w, s_childId)) return TRUE;
                *reinterpret_cast<HWND*>(lp) = w;
                return FALSE;
            },
            reinterpret_cast<LPARAM>(&found));
        if (!found) return;
        Seen seen;
        seen.caption = Text(found);
        for (HWND c = ::GetWindow(found, GW_CHILD); c; c = ::GetWindow(c, GW_HWNDNEXT)) {
            wchar_t cls[32] = {};
            ::GetClassNameW(c, cls, 32);
            if (_wcsicmp(cls, L"msctls_progress32") == 0) {
                seen.progress = static_cast<int>(::SendMessageW(c, PBM_GETPOS, 0, 0));
                seen.progressMax = static_cast<int>(::SendMessageW(c, PBM_GETRANGE, FALSE, 0));
            }
            seen.items[::GetDlgCtrlID(c)] = Text(c);
            if (_wcsicmp(cls, L"Static") == 0 && !Text(c).empty()) seen.statics.push_back(Text(c));
        }
        seen.cut = testkit::CutCaptions(found);
        s_seen.push_back(seen);
        ::PostMessageW(found, WM_COMMAND, IDOK, 0);
    }
    static inline int s_childId = 0;
    static inline UINT_PTR s_timer = 0;
    static inline std::vector<Seen> s_seen;
};

// The main window's part: a framework window that the symbol's clicks are reflected through.
class BatteryIndicator : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(host.CreateEx(0, nullptr, L"indicator host", WS_POPUP | WS_VISIBLE, CRect(0, 0, 120, 80), nullptr, 0));
        host.marker = false;
    }
    void TearDown() override {
        if (icon.m_hWnd) icon.DestroyWindow();
        host.DestroyWindow();
    }
    // The symbol at the design rectangle's size (21 x 28) made on the recorded machine.
    void Create(const Machine& machine, int threshold = 50, const CString& label = L"") {
        Recorded recorded(machine);
        icon.healthThreshold = threshold;
        ASSERT_TRUE(icon.CreateIndicator(CRect(40, 20, 61, 48), &host, label, 1));
    }
    // A click on the symbol; returns once the click and all it started are over.
    void Click() {
        host.marker = false;
        icon.PostMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 20));
        icon.PostMessage(WM_LBUTTONUP, 0, MAKELPARAM(10, 20));
        host.PostMessage(WM_APP);
        ASSERT_TRUE(PumpUntil([this] { return host.marker; }, 10000));
    }

    class Host : public CWnd {
    public:
        bool marker = false;
        LRESULT OnMarker(WPARAM, LPARAM) {
            marker = true;
            return 0;
        }
        DECLARE_MESSAGE_MAP()
    };
    Host host;
    CBatteyIcon icon;
};
BEGIN_MESSAGE_MAP(BatteryIndicator::Host, CWnd)
    ON_MESSAGE(WM_APP, OnMarker)
END_MESSAGE_MAP()

TEST(BatteryColors, OneColourPerState) {
    EXPECT_EQ(kGrey, BatteryColors[0]);
    EXPECT_EQ(kGreen, BatteryColors[1]);
    EXPECT_EQ(kYellow, BatteryColors[2]);
}

TEST_F(BatteryIndicator, ColourAndTextPerState) {
    struct Case {
        const char* what;
        Machine machine;
        int threshold;
        int state;
        const wchar_t* text;
        COLORREF colour;
    };
    Machine fullHealth = OneWorn();
    fullHealth.batteries[0] = MakeBattery(50000, 50000, 1, 1, u"Full");
    const Case cases[] = {
        {"no battery", NoBattery(), 50, 0, L"", kGrey},
        {"healthy", OneHealthy(), 50, 1, L"84", kGreen},
        {"worn", OneWorn(), 50, 2, L"48", kYellow},
        {"worn below threshold 0", OneWorn(), 0, 1, L"48", kGreen},
        {"100 % below threshold 101", fullHealth, 101, 2, L"100", kYellow},
        {"capacities unknown, status unknown", UnknownCapacities(), 50, 1, L"-", kGreen},
    };
    for (const Case& c : cases) {
        icon.healthState = 0;
        icon.healthText.Empty();
        Create(c.machine, c.threshold);
        EXPECT_EQ(c.state, icon.healthState) << c.what;
        EXPECT_EQ(std::wstring(c.text), icon.healthText.str()) << c.what;
        // The state is decided once: later answers do not change it.
        {
            Recorded other(OneHealthy());
            Pixels shot(icon.m_hWnd);
            EXPECT_EQ(CRect(7, 0, 14, 2), icon.capRect) << c.what;
            EXPECT_EQ(CRect(0, 2, 21, 28), icon.bodyRect) << c.what;
            EXPECT_EQ(c.colour, shot.At(10, 1)) << c.what << ": the cap";
            EXPECT_EQ(c.colour, shot.At(2, 4)) << c.what << ": the body";
            EXPECT_EQ(c.colour, shot.At(18, 8)) << c.what << ": the body";
            EXPECT_NE(c.colour, shot.At(1, 0)) << c.what << ": beside the cap";
            // The text (black, smoothed into the body's colour) in the body's lower part.
            const int ink = shot.CountOther(c.colour, CRect(0, 2, 21, 28));
            if (*c.text) {
                EXPECT_GT(ink, 0) << c.what;
            } else {
                EXPECT_EQ(0, ink) << c.what;
            }
            EXPECT_EQ(0, shot.CountOther(c.colour, CRect(0, 2, 21, 12))) << c.what << ": the text sits at the bottom";
            // Digits are dark, as black text is: some pixel of their ink is darker than half the
            // body's colour (a thin "-" is smoothed away too far to tell).
            bool dark = false;
            for (int y = 12; y < 28; ++y)
                for (int x = 0; x < 21; ++x) {
                    const COLORREF p = shot.At(x, y);
                    dark = dark || GetRValue(p) + GetGValue(p) + GetBValue(p) <
                                       (GetRValue(c.colour) + GetGValue(c.colour) + GetBValue(c.colour)) / 2;
                }
            if (iswdigit(c.text[0])) {
                EXPECT_TRUE(dark) << c.what;
            }
        }
        icon.DestroyWindow();
    }
}

TEST_F(BatteryIndicator, ControlStylesAndLabel) {
    Create(OneWorn());
    const DWORD style = icon.GetStyle();
    EXPECT_EQ(static_cast<DWORD>(WS_CHILD | WS_VISIBLE | SS_NOTIFY | SS_SIMPLE),
              style & (WS_CHILD | WS_VISIBLE | SS_NOTIFY | SS_TYPEMASK));
    EXPECT_EQ(0, icon.GetDlgCtrlID());
    EXPECT_TRUE(Text(icon.m_hWnd).empty());
    EXPECT_STREQ(L"劣化状態", icon.label.GetString());  // an empty caption keeps the default
    icon.DestroyWindow();
    Create(OneWorn(), 50, L"Wear level");
    EXPECT_STREQ(L"Wear level", icon.label.GetString());
}

TEST_F(BatteryIndicator, ClickOpensTheDialogWithTheCaption) {
    Create(OneWorn(), 50, L"Wear level");
    Recorded recorded(OneWorn());
    {
        ModalWatcher watcher(IDC_BATTERY_NAME);
        Click();
        ASSERT_EQ(1u, watcher.seen().size());
        const Seen& s = watcher.seen()[0];
        EXPECT_EQ(L"バッテリー情報", s.caption);
        EXPECT_EQ(L"QZ-PACK 6C", s.items.at(IDC_BATTERY_NAME));
        EXPECT_EQ(L"Wear level", s.items.at(IDC_BATTERY_HEALTH_CAPTION));
        EXPECT_EQ(L"48%\n", s.items.at(IDC_BATTERY_HEALTH));
    }
    // The menu command does what a click does.
    {
        ModalWatcher watcher(IDC_BATTERY_NAME);
        icon.ShowBatteryInfo();
        ASSERT_EQ(1u, watcher.seen().size());
        EXPECT_EQ(L"QZ-PACK 6C", watcher.seen()[0].items.at(IDC_BATTERY_NAME));
    }
}

TEST_F(BatteryIndicator, NoBatteryClickDoesNothing) {
    Create(NoBattery());
    ModalWatcher watcher(0);
    Click();
    EXPECT_TRUE(watcher.seen().empty());
}

// Runs in English and, through its own test entry, under LC_ALL=ja_JP.UTF-8.
TEST_F(BatteryIndicator, NoBatteryMessageLanguage) {
    Create(NoBattery());
    const bool japanese = ::GetUserDefaultLCID() == 1041;
    EXPECT_EQ(japanese ? 1 : 0, icon.japanese);
    ModalWatcher watcher(0);
    icon.ShowBatteryInfo();
    ASSERT_EQ(1u, watcher.seen().size());
    const Seen& s = watcher.seen()[0];
    EXPECT_EQ(japanese ? L"バッテリー情報" : L"Battery Information", s.caption);
    EXPECT_EQ(std::vector<std::wstring>{japanese ? L"バッテリーがみつかりません。" : L"NO battery is detected."}, s.statics);
}

// A battery whose power status gives a charge out of range, and one whose power status cannot be
// read at all.
Machine ChargeOutOfRange() {
    Machine m = OneHealthy();
    m.power.BatteryLifePercent = 101;
    return m;
}
Machine PowerStatusUnread() {
    Machine m = OneHealthy();
    m.powerRead = false;
    return m;
}

// The dialog on its own, opened as the symbol opens it, on each recorded battery. Its texts are
// Japanese in every language. A charge the power status does not know (255) shows "-" and an
// empty bar, never "255%" and a full one.
TEST(BatteryDialog, ShowsBatteryZeroLanguage) {
    struct Case {
        const char* what;
        Machine machine;
        std::map<int, std::wstring> texts;
        int progress;
    };
    const Case cases[] = {
        {"healthy, discharging", OneHealthy(),
         {{IDC_BATTERY_NAME, L"DELL 7FJ9265"}, {IDC_BATTERY_STATE, L"[放電中]"}, {IDC_BATTERY_PERCENT, L"76%"},
          {IDC_BATTERY_CYCLES, L"12回"}, {IDC_BATTERY_FULL, L"47040mWh"}, {IDC_BATTERY_DESIGNED, L"56000mWh"},
          {IDC_BATTERY_HEALTH, L"84%\n"}},
         76},
        {"worn, charging", OneWorn(),
         {{IDC_BATTERY_NAME, L"QZ-PACK 6C"}, {IDC_BATTERY_STATE, L"[充電中]"}, {IDC_BATTERY_PERCENT, L"38%"},
          {IDC_BATTERY_CYCLES, L"731回"}, {IDC_BATTERY_FULL, L"24000mWh"}, {IDC_BATTERY_DESIGNED, L"50000mWh"},
          {IDC_BATTERY_HEALTH, L"48%\n"}},
         38},
        {"capacities, cycle count and charge unknown", UnknownCapacities(),
         {{IDC_BATTERY_NAME, L"Generic Battery"}, {IDC_BATTERY_PERCENT, L"-"}, {IDC_BATTERY_CYCLES, L"不明"},
          {IDC_BATTERY_FULL, L"不明"}, {IDC_BATTERY_DESIGNED, L"不明"}, {IDC_BATTERY_HEALTH, L"不明"}},
         0},
        {"no battery", NoBattery(),
         {{IDC_BATTERY_NAME, L""}, {IDC_BATTERY_STATE, L"[充電中]"}, {IDC_BATTERY_PERCENT, L"-"},
          {IDC_BATTERY_CYCLES, L"不明"}, {IDC_BATTERY_FULL, L"不明"}, {IDC_BATTERY_DESIGNED, L"不明"},
          {IDC_BATTERY_HEALTH, L"不明"}},
         0},
        {"charge out of range", ChargeOutOfRange(),
         {{IDC_BATTERY_NAME, L"DELL 7FJ9265"}, {IDC_BATTERY_PERCENT, L"-"}, {IDC_BATTERY_HEALTH, L"84%\n"}}, 0},
        {"power status not read", PowerStatusUnread(),
         {{IDC_BATTERY_NAME, L"DELL 7FJ9265"}, {IDC_BATTERY_PERCENT, L"-"}, {IDC_BATTERY_CYCLES, L"12回"}}, 0},
    };
    for (const Case& c : cases) {
        Recorded recorded(c.machine);
        ModalWatcher watcher(IDC_BATTERY_NAME);
        CBatInfo dialog;
        EXPECT_EQ(IDOK, dialog.DoModal()) << c.what;
        ASSERT_EQ(1u, watcher.seen().size()) << c.what;
        const Seen& s = watcher.seen()[0];
        EXPECT_EQ(L"バッテリー情報", s.caption) << c.what;
        for (const auto& [id, text] : c.texts) EXPECT_EQ(text, s.items.at(id)) << c.what << " " << id;
        EXPECT_EQ(c.progress, s.progress) << c.what;
        EXPECT_EQ(100, s.progressMax) << c.what;
        const std::map<int, std::wstring> captions = {
            {IDOK, L"閉じる"},           {IDC_BATTERY_NAME_CAPTION, L"名前"},
            {IDC_BATTERY_STATE_CAPTION, L"状態"}, {IDC_BATTERY_CYCLES_CAPTION, L"充電回数"},
            {IDC_BATTERY_FULL_CAPTION, L"充電容量"}, {IDC_BATTERY_DESIGNED_CAPTION, L"設計容量"},
            {IDC_BATTERY_HEALTH_CAPTION, L"劣化状態"}};
        for (const auto& [id, text] : captions) EXPECT_EQ(text, s.items.at(id)) << c.what << " " << id;
    }
}

// Every caption of the dialog and of the box without a battery fits its place in the face actually
// selected; the test runs again where the suite's face (also the dialog's) is missing.
TEST(CaptionsFit, BatteryDialogLanguage) {
    for (const Machine& machine : {OneHealthy(), OneWorn(), UnknownCapacities()}) {
        Recorded recorded(machine);
        ModalWatcher watcher(IDC_BATTERY_NAME);
        CBatInfo dialog;
        EXPECT_EQ(IDOK, dialog.DoModal());
        ASSERT_EQ(1u, watcher.seen().size());
        EXPECT_EQ(std::vector<std::string>(), watcher.seen()[0].cut);
    }
}

TEST(BatteryDialog, ClosesByItsButtonAndByEscape) {
    Recorded recorded(OneHealthy());
    struct Driven : CBatInfo {
        WPARAM key = 0;
        BOOL OnInitDialog() override {
            BOOL r = CBatInfo::OnInitDialog();
            if (key) {
                ::PostMessageW(m_hWnd, WM_KEYDOWN, key, 0);
            } else {
                HWND button = ::GetDlgItem(m_hWnd, IDOK);
                ::PostMessageW(button, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
                ::PostMessageW(button, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
            }
            return r;
        }
    };
    Driven byButton;
    EXPECT_EQ(IDOK, byButton.DoModal());
    Driven byEscape;
    byEscape.key = VK_ESCAPE;
    EXPECT_EQ(IDCANCEL, byEscape.DoModal());
}

}  // namespace
