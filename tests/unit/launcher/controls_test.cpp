// The flat button, the progress text bar, the verdict banner and the colours of the
// self-painting statics.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "controls/banner.h"
#include "controls/flatbutton.h"
#include "controls/paintedstatic.h"
#include "report_tables.h"
#include "testkit/pump.h"

namespace {

using testkit::PumpUntil;

class ColouredStatic : public CPaintedStatic {
public:
    using CPaintedStatic::SolidCtlColor;

protected:
    void Paint(CDC& dc) override { (void)dc; }
};

COLORREF BrushColour(HBRUSH brush) {
    LOGBRUSH lb{};
    if (::GetObjectW(brush, sizeof(lb), &lb) != sizeof(lb)) return CLR_INVALID;
    return lb.lbColor;
}

// The reflected colouring answers every WM_CTLCOLORSTATIC: one brush while the background stays,
// a new one (and the old one deleted) when it changes.
TEST(PaintedStatic, SolidControlColourKeepsOneBrushPerBackground) {
    ColouredStatic control;
    CDC dc;
    ASSERT_TRUE(dc.CreateCompatibleDC(nullptr));
    HBRUSH first = control.SolidCtlColor(&dc, 0x010203, 0x112233);
    EXPECT_EQ(0x010203u, ::GetTextColor(dc));
    EXPECT_EQ(0x112233u, ::GetBkColor(dc));
    EXPECT_EQ(0x112233u, BrushColour(first));
    for (int i = 0; i < 100; ++i) EXPECT_EQ(first, control.SolidCtlColor(&dc, 0x445566, 0x112233));
    EXPECT_EQ(0x445566u, ::GetTextColor(dc));

    HBRUSH second = control.SolidCtlColor(&dc, 0, 0x778899);
    EXPECT_EQ(0x778899u, BrushColour(second));
    EXPECT_EQ(0u, ::GetObjectType(first)) << "the old brush was kept";
}

const UINT kButtonId = 1201;

// The button's owner: counts the clicks that reach it and notes a marker posted after them.
class ButtonHost : public CWnd {
public:
    int clicks = 0;
    bool marker = false;
    void OnClicked() { ++clicks; }
    LRESULT OnMarker(WPARAM, LPARAM) {
        marker = true;
        return 0;
    }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(ButtonHost, CWnd)
    ON_STN_CLICKED(kButtonId, OnClicked)
    ON_MESSAGE(WM_APP, OnMarker)
END_MESSAGE_MAP()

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
    // Pixels of exactly this colour from column left on.
    int Count(COLORREF colour, int left) const {
        int n = 0;
        for (int y = 0; y < height_; ++y)
            for (int x = left; x < width_; ++x) n += At(x, y) == colour ? 1 : 0;
        return n;
    }
    int Height() const { return height_; }
    int Width() const { return width_; }
    // Pixels of exactly this colour inside a rectangle (right and bottom excluded).
    int CountIn(COLORREF colour, int left, int top, int right, int bottom) const {
        int n = 0;
        for (int y = top; y < bottom && y < height_; ++y)
            for (int x = left; x < right && x < width_; ++x) n += At(x, y) == colour ? 1 : 0;
        return n;
    }

private:
    int width_ = 0;
    int height_ = 0;
    std::vector<uint32_t> pixels_;
};

class FlatButton : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(host.CreateEx(0, nullptr, L"button host", WS_POPUP | WS_VISIBLE, CRect(0, 0, 340, 90), nullptr, 0));
        ASSERT_TRUE(button.Create(L"RUN", WS_CHILD | WS_VISIBLE | WS_TABSTOP | SS_NOTIFY | SS_OWNERDRAW,
                                  CRect(10, 10, 310, 70), &host, kButtonId));
        button.SetEnable(1);
    }
    void TearDown() override { host.DestroyWindow(); }
    void Click() {
        host.marker = false;
        button.PostMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(100, 30));
        button.PostMessage(WM_LBUTTONUP, 0, MAKELPARAM(100, 30));
        host.PostMessage(WM_APP);
        ASSERT_TRUE(PumpUntil([this] { return host.marker; }, 5000));
    }
    ButtonHost host;
    scriptbtn button;
};

// The colours a technician sees in each state: the fill (between the frame and the text, which
// starts 50 pixels in), the frame, and the text.
TEST_F(FlatButton, PaintsItsStates) {
    const COLORREF normal = 0x00E5B868, hover = 0x00FFB868, white = 0x00FFFFFF, highlight = 0x00FF6464;
    const COLORREF black = 0x00000000, grey = 0x00C8C8C8;
    struct Step {
        const char* name;
        std::function<void()> act;
        COLORREF back, frame, text, absentText;
    };
    const Step steps[] = {
        {"normal", [] {}, normal, white, black, grey},
        {"hover", [this] { button.SendMessage(WM_MOUSEHOVER); }, hover, white, black, grey},
        {"left", [this] { button.SendMessage(WM_MOUSELEAVE); }, normal, white, black, grey},
        {"selected", [this] { button.Select(); }, hover, highlight, black, grey},
        {"deselected", [this] { button.Deselect(); }, normal, white, black, grey},
        {"greyed", [this] { button.SetEnable(0); }, normal, white, grey, black},
        {"greyed under the mouse", [this] { button.SendMessage(WM_MOUSEHOVER); }, normal, white, grey, black},
        {"enabled again", [this] { button.SetEnable(1); }, normal, white, black, grey},
        {"inactive", [this] { button.SetInactive(1); }, normal, white, black, grey},
        {"inactive under the mouse", [this] { button.SendMessage(WM_MOUSEHOVER); }, normal, white, black, grey},
    };
    for (const Step& s : steps) {
        s.act();
        Pixels shot(button.m_hWnd);
        const int middle = shot.Height() / 2;
        EXPECT_EQ(s.back, shot.At(25, middle)) << s.name;
        EXPECT_EQ(s.frame, shot.At(0, middle)) << s.name;
        EXPECT_GT(shot.Count(s.text, 50), 20) << s.name << ": the text in its colour";
        EXPECT_EQ(0, shot.Count(s.absentText, 0)) << s.name << ": no text in the other state's colour";
    }
}

// None of the states disables the window: a greyed or inactive button still tells its owner of a
// click (once), and the owner decides.
TEST_F(FlatButton, ClickOnAGreyedOrInactiveButtonReachesTheOwner) {
    button.SetEnable(0);
    Click();
    EXPECT_EQ(1, host.clicks);
    button.SetEnable(1);
    button.SetInactive(1);
    Click();
    EXPECT_EQ(2, host.clicks);
}

// A caption longer than the button has room for at its size keeps within the button's frame, in the
// face actually selected (the test runs again where the suite's face is missing): no text at the
// right-hand frame, and the text in its colour between the indent and the frame.
TEST(CaptionsFit, FlatButtonCaptionStaysWithinItsFrame) {
    ButtonHost host;
    ASSERT_TRUE(host.CreateEx(0, nullptr, L"button host", WS_POPUP | WS_VISIBLE, CRect(0, 0, 340, 90), nullptr, 0));
    scriptbtn button;
    ASSERT_TRUE(button.Create(L"Memory, drives and the display, quick", WS_CHILD | WS_VISIBLE | SS_NOTIFY | SS_OWNERDRAW,
                              CRect(10, 10, 310, 70), &host, kButtonId));
    button.SetEnable(1);
    Pixels shot(button.m_hWnd);
    const COLORREF black = 0x00000000, white = 0x00FFFFFF;
    const int w = shot.Width(), h = shot.Height();
    EXPECT_GT(shot.CountIn(black, 50, 2, w - 2, h - 2), 50) << "the caption";
    EXPECT_EQ(0, shot.CountIn(black, w - 2, 0, w, h)) << "the caption runs into the frame";
    EXPECT_EQ(white, shot.At(w - 1, h / 2));
    host.DestroyWindow();
}

class Banner : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(host.CreateEx(0, nullptr, L"banner host", WS_POPUP | WS_VISIBLE, CRect(0, 0, 260, 140), nullptr, 0));
        ASSERT_TRUE(banner.Create(L"", WS_CHILD | WS_VISIBLE | SS_SIMPLE, CRect(20, 20, 230, 125), &host, 8111));
    }
    void TearDown() override { host.DestroyWindow(); }
    // The panel's fill, frame and letters in their colours, read from its pixels.
    void ExpectPainted(const char* what, COLORREF text, COLORREF back, COLORREF frame) {
        Pixels shot(banner.m_hWnd);
        const int w = shot.Width(), h = shot.Height();
        ASSERT_EQ(210, w) << what;
        ASSERT_EQ(105, h) << what;
        EXPECT_EQ(back, shot.At(4, 4)) << what << ": fill";
        EXPECT_EQ(back, shot.At(w - 5, h - 5)) << what << ": fill";
        for (POINT p : {POINT{0, h / 2}, POINT{w - 1, h / 2}, POINT{w / 2, 0}, POINT{w / 2, h - 1}})
            EXPECT_EQ(frame, shot.At(p.x, p.y)) << what << ": frame at " << p.x << "," << p.y;
        // The letters stand in the middle, inside the frame.
        EXPECT_GT(shot.CountIn(text, 4, 4, w - 4, h - 4), 40) << what << ": letters";
        EXPECT_EQ(0, shot.CountIn(text, 4, 4, 40, h - 4)) << what << ": short text, centred";
    }
    CWnd host;
    CStaticRegion banner;
};

// Each verdict's row: its word in its text colour on its back colour, framed in the text colour.
TEST_F(Banner, PaintsEachVerdictInItsColours) {
    const char* names[] = {"Break", "PASS", "FAIL"};
    for (int verdict = 0; verdict < 3; ++verdict) {
        const RESULT_COLOR_ROW& row = ResultColors[verdict];
        banner.SetText(row.text, row.textColor, row.backColor, row.textColor);
        ExpectPainted(names[verdict], row.textColor, row.backColor, row.textColor);
    }
    EXPECT_EQ(0x5200FFu, ResultColors[2].backColor);
    EXPECT_EQ(0x0A0A0Au, ResultColors[2].textColor);
}

TEST_F(Banner, FrameLettersAndFillEachTakeTheirOwnColour) {
    banner.SetText(L"FAIL", 0x0000C0, 0xE0F0FF, 0x00A000);
    ExpectPainted("three colours", 0x0000C0, 0xE0F0FF, 0x00A000);
}

// A text longer than the panel is one centred line, cut at both sides.
TEST_F(Banner, LongTextIsCutAtBothSides) {
    banner.SetText(L"PASS PASS PASS PASS PASS PASS PASS PASS PASS", 0x0A0A0A, 0x5FAC14, 0x0A0A0A);
    Pixels shot(banner.m_hWnd);
    const int w = shot.Width();
    const int h = shot.Height();
    EXPECT_GT(shot.CountIn(0x0A0A0A, 3, 3, 15, h - 3), 5) << "letters at the left side";
    EXPECT_GT(shot.CountIn(0x0A0A0A, w - 15, 3, w - 3, h - 3), 5) << "letters at the right side";
    // One line: the rows above and below the middle band hold only the fill.
    EXPECT_EQ(0x5FAC14u, shot.At(w / 2, 10));
    EXPECT_EQ(0x5FAC14u, shot.At(w / 2, shot.Height() - 10));
}

TEST(ProgressText, FilledWidth) {
    EXPECT_EQ(350, CProgressStr::FilledWidth(701, 2, 0, 4));
    EXPECT_EQ(0, CProgressStr::FilledWidth(701, 0, 0, 4));
    EXPECT_EQ(700, CProgressStr::FilledWidth(701, 4, 0, 4));
    EXPECT_EQ(0, CProgressStr::FilledWidth(701, 3, 5, 5));  // empty range
}

}  // namespace
