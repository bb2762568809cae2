/*
 * Draws the degree slider's thumb and channel itself through custom-draw notifications reflected
 * back to the control, and keeps the control from erasing its own background.
 */
#include "degreeslider.h"

BEGIN_MESSAGE_MAP(CSliderControl, CSliderCtrl)
    ON_NOTIFY_REFLECT(NM_CUSTOMDRAW, OnCustomDraw)
    ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

COLORREF CSliderControl::ThumbColour(bool selected) const {
    COLORREF colour = selected ? m_thumbPressedColour : m_thumbColour;
    // A colour field of 0 falls back to the system colour, so pure black can never be chosen for
    // the thumb.
    if (colour == 0) colour = ::GetSysColor(selected ? COLOR_BTNHIGHLIGHT : COLOR_BTNFACE);
    return colour;
}

LRESULT CSliderControl::CustomDraw(const NMCUSTOMDRAW& draw) {
    CDC dc;
    // The DC is attached only for this drawing and detached before returning, so the CDC never
    // deletes a DC it does not own.
    dc.Attach(draw.hdc);
    LRESULT result = CDRF_DODEFAULT;
    if (draw.dwDrawStage == CDDS_PREPAINT) {
        // Asking for item notifications is what brings the later CDDS_ITEMPREPAINT calls for the
        // thumb and the channel.
        result = CDRF_NOTIFYITEMDRAW;
    } else if (draw.dwDrawStage == CDDS_ITEMPREPAINT) {
        if (draw.dwItemSpec == TBCD_THUMB) {
            CRect thumb;
            SendMessage(TBM_GETTHUMBRECT, 0, reinterpret_cast<LPARAM>(&thumb));
            const COLORREF colour = ThumbColour((draw.uItemState & CDIS_SELECTED) != 0);
            CBrush brush(colour);
            CPen pen(PS_SOLID, 1, colour);
            CBrush* oldBrush = dc.SelectObject(&brush);
            CPen* oldPen = dc.SelectObject(&pen);
            dc.Rectangle(&thumb);
            dc.SelectObject(oldPen);
            dc.SelectObject(oldBrush);
            result = CDRF_SKIPDEFAULT;
        } else if (draw.dwItemSpec == TBCD_CHANNEL) {
            dc.FillSolidRect(&draw.rc, kChannelColour);
            result = CDRF_SKIPDEFAULT;
        }
    }
    dc.Detach();
    return result;
}

void CSliderControl::OnCustomDraw(NMHDR* header, LRESULT* result) {
    *result = CustomDraw(*reinterpret_cast<NMCUSTOMDRAW*>(header));
}

BOOL CSliderControl::OnEraseBkgnd(CDC* dc) {
    (void)dc;
    return FALSE;
}
