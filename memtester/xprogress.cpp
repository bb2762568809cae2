/*
 * A flat progress bar that draws itself. Erasing is skipped, and WM_PAINT reads the control's
 * range and position. PaintBar then fills the done share and the rest in two colours and writes
 * the percentage over them.
 */
#include "xprogress.h"

BEGIN_MESSAGE_MAP(CXProgressCtrl, CProgressCtrl)
    ON_WM_ERASEBKGND()
    ON_WM_PAINT()
END_MESSAGE_MAP()

BOOL CXProgressCtrl::OnEraseBkgnd(CDC* dc) {
    (void)dc;
    // The paint handler covers the whole client area.
    return TRUE;
}

void CXProgressCtrl::PaintBar(CDC& dc, const CRect& rect, int position, int lower, int upper) const {
    const int range = upper - lower;
    CString text;
    // Position 30 in 0 to 60 reads 50%; an empty range reads 0%.
    text.Format(L"%d%%", range != 0 ? position * 100 / range : 0);
    CSize size = dc.GetTextExtent(text);
    const int x = (rect.right - size.cx - rect.left) / 2;
    const int y = (rect.bottom - size.cy - rect.top) / 2;
    dc.SetBkMode(TRANSPARENT);
    // The split scales the width by position over range: 120 pixels, 0 to 60, position 30 splits
    // at 60.
    const int split =
        range != 0 ? static_cast<int>(static_cast<double>(rect.right - rect.left) / range * position) : rect.left;
    CRect done(rect.left, rect.top, split, rect.bottom);
    CRect rest(split, rect.top, rect.right, rect.bottom);
    {
        CBrush brush(m_barColour);
        dc.FillRect(&done, &brush);
    }
    {
        CBrush brush(m_backColour);
        dc.FillRect(&rest, &brush);
    }
    dc.SetTextColor(m_textColour);
    dc.TextOut(x, y, text);
}

void CXProgressCtrl::OnPaint() {
    CPaintDC dc(this);
    PBRANGE range{};
    // PBRANGE receives both limits of the range.
    SendMessage(PBM_GETRANGE, FALSE, reinterpret_cast<LPARAM>(&range));
    CRect rect;
    GetClientRect(&rect);
    PaintBar(dc, rect, GetPos(), range.iLow, range.iHigh);
}
