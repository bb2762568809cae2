// A static control that paints itself wholly: the same drawing for WM_PAINT and for an owner-drawn
// WM_DRAWITEM, and no background erasing (the paint covers everything, so nothing flickers). Its
// reflected WM_CTLCOLORSTATIC gets solid colours from SolidCtlColor.
#pragma once

#include "fw/afx.h"

class CPaintedStatic : public CStatic {
public:
    void DrawItem(LPDRAWITEMSTRUCT dis) override;

protected:
    // Draws the whole control into dc.
    virtual void Paint(CDC& dc) = 0;
    void OnPaint();
    BOOL OnEraseBkgnd(CDC* dc);
    // The answer to a reflected WM_CTLCOLORSTATIC: text and background colours on dc and a solid
    // brush of the background, which is made again only when that colour changes.
    HBRUSH SolidCtlColor(CDC* dc, COLORREF text, COLORREF back);
    DECLARE_MESSAGE_MAP()

private:
    CBrush m_ctlBrush;
    COLORREF m_ctlBrushColour = CLR_INVALID;
};
