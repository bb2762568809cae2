/*
 * Flat owner-drawn button. SubclassOwnerDraw turns a dialog button into an owner-drawn one, so
 * Windows calls DrawItem, which paints the fill, frame and text from the member flags. The first
 * mouse move requests hover and leave notices. A hover after 10 ms sets m_hover and repaints, and
 * a leave clears m_hover and m_tracking, so the next move asks again.
 */
#include "testerkit/metrobutton.h"

#include <commctrl.h>

BEGIN_MESSAGE_MAP(CMetroButton, CButton)
    ON_WM_MOUSEMOVE()
    ON_WM_MOUSEHOVER()
    ON_WM_MOUSELEAVE()
END_MESSAGE_MAP()

BOOL CMetroButton::SubclassOwnerDraw(UINT id, CWnd* parent) {
    if (!SubclassDlgItem(id, parent)) return FALSE;
    // Clearing BS_TYPEMASK first leaves BS_OWNERDRAW as the only button type.
    ModifyStyle(BS_TYPEMASK, BS_OWNERDRAW);
    Invalidate();
    return TRUE;
}

void CMetroButton::DrawItem(LPDRAWITEMSTRUCT dis) {
    const UINT format = DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX;
    CString text;
    GetWindowText(text);
    CRect r(dis->rcItem);
    CDC dc;
    // Attached only for drawing and detached on both paths, so the CDC never deletes the system's
    // DC.
    dc.Attach(dis->hDC);
    if (dis->itemState & ODS_DISABLED) {
        dc.FillSolidRect(&r, m_disabledColour);
        dc.SetTextColor(kDisabledTextColour);
        dc.SetBkMode(TRANSPARENT);
        dc.DrawText(text, &r, format);
        dc.Detach();
        return;
    }
    // m_frame=1 gives a permanent frame plus the hover fill; m_hoverColours=1 gives the hover fill
    // and no frame; with neither set, the frame appears only while hovered.
    int frame = m_frame;
    if (!m_frame && !m_hoverColours) frame = m_hover;
    const bool hoverFill = m_hover == 1 && (m_frame || m_hoverColours);
    dc.FillSolidRect(&r, hoverFill ? m_hoverColour : m_normalColour);
    if (frame) ::FrameRect(dc, &r, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
    if (m_showText == 1) {
        dc.SetTextColor(m_textColour);
        dc.SetBkMode(TRANSPARENT);
        dc.DrawText(text, &r, format);
    }
    dc.Detach();
}

void CMetroButton::OnMouseMove(UINT flags, CPoint point) {
    if (!m_tracking) {
        TRACKMOUSEEVENT tme{};
        tme.cbSize = sizeof(tme);
        tme.dwFlags = TME_HOVER | TME_LEAVE;
        tme.hwndTrack = m_hWnd;
        tme.dwHoverTime = 10;
        // A failed request leaves m_tracking at 0, so the next move tries again.
        m_tracking = ::_TrackMouseEvent(&tme) ? 1 : 0;
    }
    CButton::OnMouseMove(flags, point);
}

void CMetroButton::OnMouseHover(UINT flags, CPoint point) {
    m_hover = 1;
    Invalidate(TRUE);
    CButton::OnMouseHover(flags, point);
}

void CMetroButton::OnMouseLeave() {
    m_tracking = 0;
    m_hover = 0;
    Invalidate(TRUE);
    CButton::OnMouseLeave();
}
