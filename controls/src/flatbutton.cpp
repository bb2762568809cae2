/*
 * Two self-drawn controls. scriptbtn is a flat static that acts as a button: mouse tracking swaps
 * its fill between the normal and hover colours, Select and Deselect do the same from the keyboard
 * and switch to the highlight frame, and m_tracking turns the hover response on or off.
 * CProgressStr draws its window text over the bar, painting the filled and empty parts in their
 * own colour pairs, so the text changes colour where the bar ends.
 */
#include "controls/flatbutton.h"

#include "common/fonts.h"

BEGIN_MESSAGE_MAP(scriptbtn, CPaintedStatic)
    ON_WM_MOUSEMOVE()
    ON_WM_MOUSEHOVER()
    ON_WM_MOUSELEAVE()
    ON_WM_CTLCOLOR_REFLECT()
END_MESSAGE_MAP()

BOOL scriptbtn::Create(LPCWSTR text, DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    CalcDpiScale(m_scalingMode);
    m_text = text;
    // Each pen is deleted before it is created again, so Create can run more than once on the same
    // object.
    m_framePen.DeleteObject();
    m_framePen.CreatePen(PS_SOLID, 2, 0x00FFFFFF);
    m_highlightPen.DeleteObject();
    m_highlightPen.CreatePen(PS_SOLID, 2, 0x00FF6464);
    return CStatic::Create(text, style, rect, parent, id);
}

void scriptbtn::SetEnable(int enable) {
    m_backColour = m_normalColour;
    if (enable == 1) {
        m_tracking = 1;
        m_textColour = m_enabledTextColour;
    } else {
        m_tracking = 0;
        m_textColour = m_disabledTextColour;
    }
    if (m_hWnd) ::InvalidateRect(m_hWnd, nullptr, FALSE);
}

void scriptbtn::SetColors(COLORREF normal, COLORREF hover) {
    m_normalColour = normal;
    m_hoverColour = hover;
    m_backColour = normal;
}

void scriptbtn::SetInactive(int inactive) {
    m_tracking = inactive ? 0 : 1;
    m_backColour = m_normalColour;
    if (m_hWnd) ::InvalidateRect(m_hWnd, nullptr, FALSE);
}

void scriptbtn::Select() {
    m_highlighted = 1;
    m_backColour = m_hoverColour;
    if (m_hWnd) Invalidate();
}

void scriptbtn::Deselect() {
    m_highlighted = 0;
    m_backColour = m_normalColour;
    if (m_hWnd) Invalidate();
}

void scriptbtn::OnMouseMove(UINT flags, CPoint point) {
    // Tracking is armed again on every move, and a hover time of 1 ms makes the hover message
    // arrive almost at once.
    if (m_tracking) {
        TRACKMOUSEEVENT tme{};
        tme.cbSize = sizeof(tme);
        tme.dwFlags = TME_HOVER | TME_LEAVE;
        tme.hwndTrack = m_hWnd;
        tme.dwHoverTime = 1;
        ::TrackMouseEvent(&tme);
    }
    CStatic::OnMouseMove(flags, point);
}

void scriptbtn::OnMouseHover(UINT flags, CPoint point) {
    if (m_tracking) {
        m_backColour = m_hoverColour;
        // m_hovering keeps repeated hover messages from repainting a button that already shows the
        // hover colour.
        if (!m_hovering) Invalidate(FALSE);
        m_hovering = 1;
    }
    CStatic::OnMouseHover(flags, point);
}

void scriptbtn::OnMouseLeave() {
    if (m_tracking) {
        m_backColour = m_normalColour;
        if (m_hovering) Invalidate(FALSE);
        m_hovering = 0;
    }
    CStatic::OnMouseLeave();
}

HBRUSH scriptbtn::CtlColor(CDC* dc, UINT ctlColor) {
    (void)ctlColor;
    return SolidCtlColor(dc, m_textColour, m_backColour);
}

void scriptbtn::Paint(CDC& dc) {
    CRect r;
    GetClientRect(&r);
    dc.FillSolidRect(&r, m_backColour);
    CBrush fill(m_backColour);
    CPen* oldPen = dc.SelectObject(m_highlighted ? &m_highlightPen : &m_framePen);
    CBrush* oldBrush = dc.SelectObject(&fill);
    dc.Rectangle(&r);
    dc.SetTextColor(m_textColour);
    dc.SetBkColor(m_backColour);
    CRect text = r;
    text.left += static_cast<int>(m_textIndent * m_scaleX);
    // The caption fits between its indent and the frame in the face actually selected.
    text.right -= 2;
    DrawSuiteText(dc, m_text, text, m_textFormat | DT_SINGLELINE, m_fontSize);
    dc.SelectObject(oldBrush);
    dc.SelectObject(oldPen);
}

BEGIN_MESSAGE_MAP(CProgressStr, CProgressCtrl)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_MESSAGE(WM_SETTEXT, OnSetText)
END_MESSAGE_MAP()

int CProgressStr::FilledWidth(int right, int pos, int lower, int upper) {
    if (upper == lower) return 0;
    // Rounds to the nearest pixel. With right 99, range 0 to 100 and position 50: 98 x 50 / 100 +
    // 0.5 = 49.5, giving 49. An empty range gives 0 instead of dividing by zero.
    return static_cast<int>(static_cast<double>(right - 1) * (pos - lower) / (upper - lower) + 0.5);
}

LRESULT CProgressStr::OnSetText(WPARAM wp, LPARAM lp) {
    LRESULT r = Default();
    (void)wp;
    (void)lp;
    // Default lets the control store the text, and the repaint is forced at once because a
    // progress bar does not show its text by itself.
    Invalidate(FALSE);
    UpdateWindow();
    return r;
}

BOOL CProgressStr::OnEraseBkgnd(CDC* dc) {
    (void)dc;
    // The paint covers the whole client area, so erasing first would only add flicker.
    return TRUE;
}

void CProgressStr::OnPaint() {
    CPaintDC dc(this);
    CString text;
    GetWindowText(text);
    PBRANGE range{};
    SendMessage(PBM_GETRANGE, FALSE, reinterpret_cast<LPARAM>(&range));
    CRect client;
    GetClientRect(&client);
    CRect textRect = client;
    textRect.DeflateRect(1, 1);
    int w = FilledWidth(textRect.right, GetPos(), range.iLow, range.iHigh);

    CFont* oldFont = dc.SelectObject(&FittingSuiteFont(text, textRect, DT_CENTER | DT_VCENTER | DT_SINGLELINE, 100));
    dc.SetBkMode(TRANSPARENT);

    CRgn done;
    // The filled part runs from x 1 to w + 1, inside the 1-pixel border. The rest is its
    // complement in the client area, so each text pass reaches only its own part.
    done.CreateRectRgn(1, 1, w + 1, textRect.bottom);
    dc.SelectClipRgn(&done);
    dc.FillSolidRect(&client, m_barColour);
    dc.SetTextColor(m_barTextColour);
    dc.DrawText(text, &textRect, DT_CENTER | DT_VCENTER | DT_SINGLELINE);

    CRgn rest;
    rest.CreateRectRgn(client.left, client.top, client.right, client.bottom);
    ::CombineRgn(rest, rest, done, RGN_DIFF);
    dc.SelectClipRgn(&rest);
    dc.FillSolidRect(&client, m_emptyColour);
    dc.SetTextColor(m_emptyTextColour);
    dc.DrawText(text, &textRect, DT_CENTER | DT_VCENTER | DT_SINGLELINE);

    dc.SelectClipRgn(nullptr);
    dc.SelectObject(oldFont);
}
