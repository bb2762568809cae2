/*
 * Draws a static control as a filled box with a 2-pixel frame and one centred line of text in the
 * suite font. SetText keeps the text and colours and repaints, and Create also computes the DPI
 * scale for the control's scaling mode.
 */
#include "controls/banner.h"

#include "common/fonts.h"

BEGIN_MESSAGE_MAP(CStaticRegion, CStatic)
    ON_WM_PAINT()
END_MESSAGE_MAP()

BOOL CStaticRegion::Create(LPCWSTR text, DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    m_text = text;
    CalcDpiScale(m_scalingMode);
    return CStatic::Create(text, style, rect, parent, id);
}

void CStaticRegion::SetText(const CString& text, COLORREF textColour, COLORREF backColour, COLORREF frameColour) {
    m_text = text;
    m_textColour = textColour;
    m_backColour = backColour;
    m_frameColour = frameColour;
    // Before the window exists, the values are only stored and appear at its first paint.
    if (m_hWnd) Invalidate(FALSE);
}

void CStaticRegion::OnPaint() {
    CPaintDC dc(this);
    CRect r;
    GetClientRect(&r);
    CBrush brush(m_backColour);
    CPen pen(PS_SOLID, 2, m_frameColour);
    CBrush* oldBrush = dc.SelectObject(&brush);
    CPen* oldPen = dc.SelectObject(&pen);
    dc.FillRect(&r, &brush);
    dc.Rectangle(&r);
    dc.SelectObject(oldBrush);
    dc.SelectObject(oldPen);

    CFont* oldFont = dc.SelectObject(&SuiteFont(m_fontSize));
    dc.SetTextColor(m_textColour);
    dc.SetBkColor(m_backColour);
    dc.DrawText(m_text, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    dc.SelectObject(oldFont);
}
