// A static control that paints itself wholly: the same drawing for WM_PAINT and for an owner-drawn
// WM_DRAWITEM, and no background erasing (the paint covers everything, so nothing flickers).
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
    DECLARE_MESSAGE_MAP()
};
