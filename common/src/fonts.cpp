#include "common/fonts.h"

#include <algorithm>
#include <map>
#include <memory>

const wchar_t kSuiteFontFace[] = L"Meiryo";

CFont& SuiteFont(int pointTenths) {
    static std::map<int, std::unique_ptr<CFont>> fonts;
    std::unique_ptr<CFont>& font = fonts[pointTenths];
    if (!font) {
        font.reset(new CFont);
        font->CreatePointFont(pointTenths, kSuiteFontFace);
    }
    return *font;
}

namespace {

// Whether text drawn with the font and format fits box (measured on the screen, whose resolution
// the windows' device contexts share): one line its width, wrapped lines also its height (a line's
// own height includes the face's leading, which may stand out of a box without cutting a glyph).
bool Fits(CFont& font, const wchar_t* text, const RECT& box, UINT format) {
    const int width = box.right - box.left, height = box.bottom - box.top;
    HDC screen = ::GetDC(nullptr);
    HGDIOBJ old = ::SelectObject(screen, font.m_hObject);
    RECT need{0, 0, (format & DT_SINGLELINE) ? 0 : width, 0};
    ::DrawTextW(screen, text, -1, &need, (format & ~(DT_VCENTER | DT_BOTTOM)) | DT_CALCRECT);
    ::SelectObject(screen, old);
    ::ReleaseDC(nullptr, screen);
    return need.right - need.left <= width && ((format & DT_SINGLELINE) || need.bottom - need.top <= height);
}

// The size of FittingSuiteFont, in tenths of a point.
int FittingSize(const wchar_t* text, const RECT& box, UINT format, int pointTenths) {
    const int smallest = pointTenths / 2;
    int size = pointTenths;
    while (size - 5 >= smallest && text && *text && !Fits(SuiteFont(size), text, box, format)) size -= 5;
    return size;
}

}  // namespace

CFont& FittingSuiteFont(const wchar_t* text, const RECT& box, UINT format, int pointTenths) {
    return SuiteFont(FittingSize(text, box, format, pointTenths));
}

int DrawSuiteText(CDC& dc, const wchar_t* text, const RECT& rect, UINT format, int pointTenths) {
    HGDIOBJ old = ::SelectObject(dc.m_hDC, FittingSuiteFont(text, rect, format, pointTenths).m_hObject);
    RECT r = rect;
    const int height = ::DrawTextW(dc.m_hDC, text, -1, &r, format);
    ::SelectObject(dc.m_hDC, old);
    return height;
}

namespace {

// The box in which a static control or a button lays out its text, and how.
UINT CaptionLayout(CWnd& control, RECT& box) {
    control.GetClientRect(&box);
    wchar_t cls[16] = {};
    ::GetClassNameW(control.m_hWnd, cls, 16);
    const DWORD style = control.GetStyle();
    UINT format = DT_EXPANDTABS;
    if (_wcsicmp(cls, L"Button") == 0) {
        // Push buttons lay the text out within their raised edge; the suite's own (owner-drawn)
        // ones over the whole button.
        if ((style & BS_TYPEMASK) != BS_OWNERDRAW) ::InflateRect(&box, -3, -3);
        return format | ((style & BS_MULTILINE) ? DT_WORDBREAK : DT_SINGLELINE);
    }
    const DWORD type = style & SS_TYPEMASK;
    const bool oneLine = type == SS_SIMPLE || type == SS_LEFTNOWORDWRAP || (style & SS_CENTERIMAGE);
    if (style & SS_NOPREFIX) format |= DT_NOPREFIX;
    return format | (oneLine ? DT_SINGLELINE : DT_WORDBREAK);
}

// The size (tenths of a point) of FittingSuiteFont for the control's present text.
int FittingSize(CWnd& control, int pointTenths) {
    CString text;
    control.GetWindowText(text);
    RECT box{};
    const UINT format = CaptionLayout(control, box);
    return FittingSize(text, box, format, pointTenths);
}

}  // namespace

void FitSuiteFont(CWnd& control, int pointTenths, BOOL redraw) { FitSuiteFont({&control}, pointTenths, redraw); }

void FitSuiteFont(std::initializer_list<CWnd*> controls, int pointTenths, BOOL redraw) {
    int size = pointTenths;
    for (CWnd* control : controls) size = std::min(size, FittingSize(*control, pointTenths));
    for (CWnd* control : controls) control->SetFont(&SuiteFont(size), redraw);
}
