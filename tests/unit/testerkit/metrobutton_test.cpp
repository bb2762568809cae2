// The flat button as a person sees it: a real button on a window, its pixels read back from the
// window after each change, hover and leave as the system sends them, clicks by the mouse.
#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <vector>

#include "fw/afx.h"
#include "testerkit/metrobutton.h"

namespace {

const UINT kButtonId = 1009;
const COLORREF kWhite = RGB(255, 255, 255);
const COLORREF kNormal = 0x424242;
const COLORREF kHover = 0xBAADA4;
const COLORREF kDisabled = 0xA0A0A0;
const COLORREF kDisabledText = 0x838383;

// The owner of the button, counting its clicks as the testers' windows receive them.
class Owner : public CWnd {
public:
    int clicks = 0;

protected:
    void OnButtonClicked() { ++clicks; }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(Owner, CWnd)
    ON_BN_CLICKED(kButtonId, OnButtonClicked)
END_MESSAGE_MAP()

// The pixels of a window as it shows them.
struct Shot {
    int width = 0;
    int height = 0;
    std::vector<COLORREF> pixels;
    COLORREF At(int x, int y) const { return pixels[static_cast<size_t>(y * width + x)]; }
    int Count(COLORREF c) const {
        int n = 0;
        for (COLORREF p : pixels) n += p == c;
        return n;
    }
};

Shot Capture(HWND wnd) {
    Shot s;
    RECT r;
    ::GetClientRect(wnd, &r);
    s.width = r.right;
    s.height = r.bottom;
    HDC window = ::GetDC(wnd);
    CDC from;
    from.Attach(window);
    CDC mem;
    mem.CreateCompatibleDC(&from);
    CBitmap bitmap;
    bitmap.CreateCompatibleBitmap(&from, s.width, s.height);
    CBitmap* old = mem.SelectObject(&bitmap);
    mem.BitBlt(0, 0, s.width, s.height, &from, 0, 0, SRCCOPY);
    mem.SelectObject(old);
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
    bi.bmiHeader.biWidth = s.width;
    bi.bmiHeader.biHeight = -s.height;  // top-down
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    bi.bmiHeader.biCompression = BI_RGB;
    std::vector<DWORD> bgra(static_cast<size_t>(s.width * s.height));
    ::GetDIBits(mem, bitmap, 0, static_cast<UINT>(s.height), bgra.data(), &bi, DIB_RGB_COLORS);
    from.Detach();
    ::ReleaseDC(wnd, window);
    for (DWORD p : bgra) s.pixels.push_back(RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF));
    return s;
}

std::string Hex(COLORREF c) {
    std::ostringstream o;
    o << "0x" << std::hex << std::uppercase << c;
    return o.str();
}

// Left-button releases that the pump has handed out, to whichever window.
int g_buttonUps = 0;

// Handles this thread's messages until done() holds or the deadline passes; done()'s answer.
bool PumpUntil(const std::function<bool()>& done, DWORD deadlineMs = 5000) {
    const DWORD start = ::GetTickCount();
    for (;;) {
        MSG msg;
        while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_LBUTTONUP) ++g_buttonUps;
            ::TranslateMessage(&msg);
            ::DispatchMessageW(&msg);
        }
        if (done()) return true;
        const DWORD elapsed = ::GetTickCount() - start;
        if (elapsed >= deadlineMs) return false;
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, std::min<DWORD>(20, deadlineMs - elapsed), QS_ALLINPUT);
    }
}

void SendMouse(DWORD flags, POINT screenPoint = {}) {
    INPUT in{};
    in.type = INPUT_MOUSE;
    in.mi.dwFlags = flags;
    if (flags & MOUSEEVENTF_ABSOLUTE) {
        in.mi.dx = MulDiv(screenPoint.x, 65536, ::GetSystemMetrics(SM_CXSCREEN));
        in.mi.dy = MulDiv(screenPoint.y, 65536, ::GetSystemMetrics(SM_CYSCREEN));
    }
    ::SendInput(1, &in, sizeof(in));
}

class MetroButtonOnScreen : public ::testing::Test {
protected:
    void SetUp() override {
        // The pointer rests away from the window, so only the test's own mouse reaches it.
        SendMouse(MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE, {900, 700});
        ASSERT_TRUE(owner.CreateEx(0, nullptr, L"button owner", WS_POPUP | WS_VISIBLE, CRect(60, 60, 380, 200), nullptr, 0));
        // A plain push button of a dialog, turned into a flat one as the testers do it.
        HWND plain = ::CreateWindowExW(0, L"BUTTON", L"Test Memory", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 20, 20, 240, 80,
                                       owner, reinterpret_cast<HMENU>(static_cast<UINT_PTR>(kButtonId)),
                                       ::GetModuleHandleW(nullptr), nullptr);
        ASSERT_TRUE(plain);
        ASSERT_TRUE(button.SubclassOwnerDraw(kButtonId, &owner));
        EXPECT_EQ(static_cast<DWORD>(BS_OWNERDRAW), button.GetStyle() & BS_TYPEMASK);
        ASSERT_TRUE(font.CreatePointFont(140, L"MS Shell Dlg 2"));
        button.SetFont(&font);
    }
    void TearDown() override {
        owner.DestroyWindow();
        fw::DeleteTempMaps();
    }

    // Waits until the button shows the edge and fill colours (edge at the corner, fill just
    // inside it); false with the colours seen in failure.
    ::testing::AssertionResult Shows(COLORREF edge, COLORREF fill) {
        Shot s;
        auto done = [&] {
            button.UpdateWindow();
            s = Capture(button);
            return s.At(0, 0) == edge && s.At(s.width - 1, s.height - 1) == edge && s.At(1, 1) == fill &&
                   s.At(s.width / 2, 3) == fill;
        };
        if (PumpUntil(done)) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "edge " << Hex(s.At(0, 0)) << " and fill " << Hex(s.At(1, 1))
                                             << ", expected " << Hex(edge) << " and " << Hex(fill);
    }
    void Post(UINT msg) { button.PostMessage(msg, 0, MAKELPARAM(10, 10)); }
    POINT ScreenCentre() {
        CRect r;
        button.GetWindowRect(&r);
        return {r.CenterPoint().x, r.CenterPoint().y};
    }

    Owner owner;
    CMetroButton button;
    CFont font;
};

TEST_F(MetroButtonOnScreen, StartsDarkGreyWithWhiteText) {
    EXPECT_EQ(0, button.m_tracking);
    EXPECT_EQ(0, button.m_hover);
    ASSERT_TRUE(Shows(kNormal, kNormal));
    Shot s = Capture(button);
    EXPECT_GT(s.Count(kWhite), 20) << "the caption in white";
    // Nothing but fill and text: every pixel lies between the two colours (smoothed text edges).
    for (COLORREF p : s.pixels) {
        ASSERT_TRUE(GetRValue(p) >= 0x42 && GetGValue(p) >= 0x42 && GetBValue(p) >= 0x42) << Hex(p);
    }
}

TEST_F(MetroButtonOnScreen, HoverShowsFrameOrFillByTheFlags) {
    struct {
        int frame;
        int hoverColours;
        COLORREF edge, fill;                // at rest
        COLORREF hoveredEdge, hoveredFill;  // while the mouse rests on it
    } cases[] = {
        {0, 0, kNormal, kNormal, kWhite, kNormal},  // the default: a white frame while hovered
        {0, 1, kNormal, kNormal, kHover, kHover},   // hover colours: the fill changes, no frame
        {1, 0, kWhite, kNormal, kWhite, kHover},    // frame flag: always framed, hover fill
        {1, 1, kWhite, kNormal, kWhite, kHover},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "frame " << c.frame << ", hover colours " << c.hoverColours);
        button.m_frame = c.frame;
        button.m_hoverColours = c.hoverColours;
        button.Invalidate();
        EXPECT_TRUE(Shows(c.edge, c.fill));
        Post(WM_MOUSEHOVER);
        EXPECT_TRUE(Shows(c.hoveredEdge, c.hoveredFill));
        EXPECT_EQ(1, button.m_hover);
        EXPECT_GT(Capture(button).Count(kWhite), 20 + (c.hoveredEdge == kWhite ? 600 : 0)) << "caption (and frame) in white";
        Post(WM_MOUSELEAVE);
        EXPECT_TRUE(Shows(c.edge, c.fill));
        EXPECT_EQ(0, button.m_hover);
        EXPECT_EQ(0, button.m_tracking);
    }
}

TEST_F(MetroButtonOnScreen, HiddenTextAndOtherColoursFromTheFields) {
    button.m_showText = 0;
    button.Invalidate();
    ASSERT_TRUE(Shows(kNormal, kNormal));
    EXPECT_EQ(0, Capture(button).Count(kWhite));
    button.m_showText = 1;
    button.m_normalColour = RGB(0, 0, 200);
    button.m_textColour = RGB(255, 255, 0);
    button.Invalidate();
    ASSERT_TRUE(Shows(RGB(0, 0, 200), RGB(0, 0, 200)));
    EXPECT_GT(Capture(button).Count(RGB(255, 255, 0)), 20);
}

TEST_F(MetroButtonOnScreen, DisabledIsGreyOnGreyWithoutHoverEffect) {
    button.EnableWindow(FALSE);
    ASSERT_TRUE(Shows(kDisabled, kDisabled));
    Shot s = Capture(button);
    EXPECT_GT(s.Count(kDisabledText), 20) << "the caption in 0x838383";
    EXPECT_EQ(0, s.Count(kWhite));
    button.m_frame = 1;  // not even a framed button shows its frame while disabled
    Post(WM_MOUSEHOVER);
    ASSERT_TRUE(PumpUntil([&] { return button.m_hover == 1; }));
    EXPECT_TRUE(Shows(kDisabled, kDisabled));
    EXPECT_EQ(0, Capture(button).Count(kWhite));
}

// The system's own hover and leave: the pointer moves onto the button, rests, and moves away.
TEST_F(MetroButtonOnScreen, PointerRestingOnTheButtonFramesItUntilItLeaves) {
    ASSERT_TRUE(Shows(kNormal, kNormal));
    SendMouse(MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE, ScreenCentre());
    ASSERT_TRUE(PumpUntil([&] { return button.m_tracking == 1; })) << "the move asks for hover and leave";
    EXPECT_TRUE(Shows(kWhite, kNormal));
    EXPECT_EQ(1, button.m_hover);
    SendMouse(MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE, {900, 700});
    EXPECT_TRUE(Shows(kNormal, kNormal));
    EXPECT_EQ(0, button.m_hover);
    EXPECT_EQ(0, button.m_tracking);
}

TEST_F(MetroButtonOnScreen, ClickReachesTheOwnerOnlyWhileEnabled) {
    ASSERT_TRUE(Shows(kNormal, kNormal));
    SendMouse(MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE, ScreenCentre());
    button.EnableWindow(FALSE);
    const int ups = g_buttonUps;
    SendMouse(MOUSEEVENTF_LEFTDOWN);
    SendMouse(MOUSEEVENTF_LEFTUP);
    ASSERT_TRUE(PumpUntil([&] { return g_buttonUps == ups + 1; })) << "the click on the disabled button";
    EXPECT_EQ(0, owner.clicks);
    button.EnableWindow(TRUE);
    SendMouse(MOUSEEVENTF_LEFTDOWN);
    SendMouse(MOUSEEVENTF_LEFTUP);
    ASSERT_TRUE(PumpUntil([&] { return g_buttonUps == ups + 2 && owner.clicks > 0; })) << "the click on the enabled button";
    EXPECT_EQ(1, owner.clicks);
}

}  // namespace
