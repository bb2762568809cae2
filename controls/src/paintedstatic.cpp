/*
 * Sends both WM_PAINT and owner-draw requests to the one virtual Paint and skips erasing.
 * SolidCtlColor sets the colours and returns a brush that is kept until the background colour
 * changes.
 */
#include "controls/paintedstatic.h"

BEGIN_MESSAGE_MAP(CPaintedStatic, CStatic)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

void CPaintedStatic::OnPaint() {
    CPaintDC dc(this);
    Paint(dc);
}

void CPaintedStatic::DrawItem(LPDRAWITEMSTRUCT dis) {
    CDC dc;
    dc.Attach(dis->hDC);
    Paint(dc);
    dc.Detach();
}

BOOL CPaintedStatic::OnEraseBkgnd(CDC* dc) {
    (void)dc;
    return TRUE;
}

HBRUSH CPaintedStatic::SolidCtlColor(CDC* dc, COLORREF text, COLORREF back) {
    dc->SetTextColor(text);
    dc->SetBkColor(back);
    if (!m_ctlBrush.m_hObject || m_ctlBrushColour != back) {
        m_ctlBrush.CreateSolidBrush(back);
        m_ctlBrushColour = back;
    }
    return m_ctlBrush;
}
