// The run's progress bar: flat, in two colours, with the percentage in its middle.
#pragma once

#include "fw/controls.h"

class CXProgressCtrl : public CProgressCtrl {
public:
    COLORREF m_barColour = RGB(53, 214, 255);  // the share that is done
    COLORREF m_backColour = RGB(91, 91, 91);   // the rest
    COLORREF m_textColour = RGB(255, 255, 0);  // the percentage

    // What WM_PAINT draws: the bar for the position within lower to upper over rect, and the text
    // position x 100 / (upper - lower) "%" centred (in the DC's font).
    void PaintBar(CDC& dc, const CRect& rect, int position, int lower, int upper) const;

protected:
    BOOL OnEraseBkgnd(CDC* dc);
    void OnPaint();
    DECLARE_MESSAGE_MAP()
};
