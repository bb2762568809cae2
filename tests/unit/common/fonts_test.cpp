// The suite's fonts for captions that have to fit: measured with the face actually selected (the
// suite's own, or the one that stands in where it is missing: the test runs again in a Wine prefix
// without Meiryo), a caption keeps its size where it fits and takes the largest smaller one where
// it does not.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "common/fonts.h"
#include "testkit/captions.h"

namespace {

const wchar_t kCaption[] = L"Test Memory(Quick)";

// The size text needs in the font with DrawText's format (wrapped within width).
SIZE Needs(CFont& font, const wchar_t* text, UINT format, int width = 0) {
    HDC screen = ::GetDC(nullptr);
    HGDIOBJ old = ::SelectObject(screen, font.m_hObject);
    RECT r{0, 0, width, 0};
    ::DrawTextW(screen, text, -1, &r, format | DT_CALCRECT);
    ::SelectObject(screen, old);
    ::ReleaseDC(nullptr, screen);
    return SIZE{r.right - r.left, r.bottom - r.top};
}

LONG Height(CFont& font) {
    LOGFONTW lf{};
    font.GetLogFont(&lf);
    return lf.lfHeight < 0 ? -lf.lfHeight : lf.lfHeight;
}

// A window of this thread with controls to fit.
class CaptionsFit : public ::testing::Test {
protected:
    void SetUp() override {
        host = ::CreateWindowExW(0, L"Static", L"", WS_POPUP | WS_VISIBLE, 0, 0, 600, 300, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(nullptr, host);
    }
    void TearDown() override {
        for (auto& c : controls) c->Detach();
        ::DestroyWindow(host);
    }
    HWND Add(const wchar_t* cls, const wchar_t* text, DWORD style, int x, int y, int w, int h, int id) {
        HWND control = ::CreateWindowExW(0, cls, text, WS_CHILD | WS_VISIBLE | style, x, y, w, h, host,
                                         reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr, nullptr);
        controls.emplace_back(new CWnd);
        controls.back()->Attach(control);
        return control;
    }
    HWND host = nullptr;
    std::vector<std::unique_ptr<CWnd>> controls;
};

TEST_F(CaptionsFit, FittingFontKeepsTheSizeWhereTheCaptionFitsAndShrinksItWhereNot) {
    const UINT oneLine = DT_SINGLELINE | DT_CENTER | DT_VCENTER;
    CFont& full = SuiteFont(140);
    const SIZE need = Needs(full, kCaption, oneLine);
    ASSERT_GT(need.cx, 40);
    // Wide enough: the font itself. A line may stand out of its box by the face's leading.
    EXPECT_EQ(&full, &FittingSuiteFont(kCaption, RECT{0, 0, need.cx, need.cy / 2}, oneLine, 140));
    // Too narrow by a little: a smaller size of the same face, the largest that fits.
    const RECT narrow{0, 0, need.cx - 12, need.cy};
    CFont& smaller = FittingSuiteFont(kCaption, narrow, oneLine, 140);
    EXPECT_LT(Height(smaller), Height(full));
    EXPECT_LE(Needs(smaller, kCaption, oneLine).cx, narrow.right);
    int largest = 140;
    while (Needs(SuiteFont(largest), kCaption, oneLine).cx > narrow.right) largest -= 5;
    EXPECT_EQ(&SuiteFont(largest), &smaller) << "the largest size in half points that fits";
    LOGFONTW a{}, b{};
    full.GetLogFont(&a);
    smaller.GetLogFont(&b);
    EXPECT_STREQ(a.lfFaceName, b.lfFaceName);
    // Far too narrow: never below half the size.
    EXPECT_EQ(&SuiteFont(70), &FittingSuiteFont(kCaption, RECT{0, 0, 5, 5}, oneLine, 140));
    // Nothing to fit.
    EXPECT_EQ(&full, &FittingSuiteFont(L"", RECT{0, 0, 1, 1}, oneLine, 140));
}

TEST_F(CaptionsFit, WrappedCaptionsFitTheirLinesIntoTheHeight) {
    const wchar_t text[] = L"No error was found in the memory that was tested.";
    const UINT wrapped = DT_WORDBREAK | DT_LEFT;
    CFont& full = SuiteFont(120);
    const SIZE oneLine = Needs(full, text, DT_SINGLELINE);
    // Half the line's width and two lines' height fits; one line's height needs a smaller size.
    const RECT twoLines{0, 0, oneLine.cx / 2 + 20, oneLine.cy * 2};
    EXPECT_EQ(&full, &FittingSuiteFont(text, twoLines, wrapped, 120));
    const RECT lowBox{0, 0, oneLine.cx / 2 + 20, oneLine.cy * 3 / 2};
    CFont& smaller = FittingSuiteFont(text, lowBox, wrapped, 120);
    EXPECT_LT(Height(smaller), Height(full));
    const SIZE need = Needs(smaller, text, wrapped, lowBox.right);
    EXPECT_LE(need.cy, lowBox.bottom);
    EXPECT_LE(need.cx, lowBox.right);
}

// Buttons and statics each fit as they lay their text out; buttons that look alike share one size,
// the largest at which each caption fits; a caption that fits keeps its size.
TEST_F(CaptionsFit, ControlsTakeTheLargestSizeAtWhichTheirCaptionsFitAlike) {
    const SIZE need = Needs(SuiteFont(140), kCaption, DT_SINGLELINE);
    const SIZE shortNeed = Needs(SuiteFont(140), L"Test Memory", DT_SINGLELINE);
    ASSERT_LT(shortNeed.cx + 10, need.cx - 12);
    Add(L"Button", L"Test Memory", BS_OWNERDRAW, 10, 10, need.cx - 12, 50, 1);
    Add(L"Button", kCaption, BS_OWNERDRAW, 10, 70, need.cx - 12, 50, 2);
    Add(L"Button", kCaption, BS_PUSHBUTTON, 10, 130, need.cx, 50, 3);
    Add(L"Static", kCaption, SS_CENTER | SS_CENTERIMAGE, 10, 190, need.cx - 12, 50, 4);
    Add(L"Static", L"Ready", SS_CENTER | SS_CENTERIMAGE, 300, 10, need.cx, 50, 5);
    FitSuiteFont({controls[0].get(), controls[1].get()}, 140);
    FitSuiteFont(*controls[2], 140);
    FitSuiteFont(*controls[3], 140);
    FitSuiteFont(*controls[4], 140);
    EXPECT_EQ(std::vector<std::string>(), testkit::CutCaptions(host));
    EXPECT_EQ(controls[0]->GetFont()->m_hObject, controls[1]->GetFont()->m_hObject) << "alike";
    EXPECT_LT(Height(*controls[1]->GetFont()), Height(SuiteFont(140)));
    EXPECT_LT(Height(*controls[2]->GetFont()), Height(SuiteFont(140))) << "within the raised edge";
    EXPECT_EQ(SuiteFont(140).m_hObject, controls[4]->GetFont()->m_hObject) << "fits as it is";
}

// Drawn text takes the fitting size and leaves the device context's font as it was.
TEST_F(CaptionsFit, DrawnTextStaysWithinItsBox) {
    const SIZE need = Needs(SuiteFont(140), kCaption, DT_SINGLELINE);
    const int w = need.cx + 40, h = need.cy + 20;
    HDC screen = ::GetDC(nullptr);
    HDC memory = ::CreateCompatibleDC(screen);
    HBITMAP bitmap = ::CreateCompatibleBitmap(screen, w, h);
    HGDIOBJ oldBitmap = ::SelectObject(memory, bitmap);
    HGDIOBJ oldFont = ::SelectObject(memory, ::GetStockObject(DEFAULT_GUI_FONT));
    RECT all{0, 0, w, h};
    ::FillRect(memory, &all, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
    ::SetTextColor(memory, RGB(0, 0, 0));
    ::SetBkMode(memory, TRANSPARENT);
    // The box: 20 pixels in from each side, narrower than the caption at its own size.
    const RECT box{20, 10, 20 + need.cx - 20, 10 + need.cy};
    CDC dc;
    dc.Attach(memory);
    DrawSuiteText(dc, kCaption, box, DT_SINGLELINE | DT_CENTER | DT_VCENTER, 140);
    dc.Detach();
    EXPECT_EQ(::GetStockObject(DEFAULT_GUI_FONT), ::GetCurrentObject(memory, OBJ_FONT));
    int inside = 0, outside = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const bool ink = ::GetPixel(memory, x, y) != RGB(255, 255, 255);
            const bool within = x >= box.left && x < box.right;
            inside += ink && within;
            outside += ink && !within;
        }
    EXPECT_GT(inside, 50);
    EXPECT_EQ(0, outside) << "the caption ran out of its box";
    ::SelectObject(memory, oldFont);
    ::SelectObject(memory, oldBitmap);
    ::DeleteObject(bitmap);
    ::DeleteDC(memory);
    ::ReleaseDC(nullptr, screen);
}

}  // namespace
