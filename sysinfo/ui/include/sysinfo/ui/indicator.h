// The main window's health indicators (battery, padlock, recovery area): small static controls
// that decide their state once when they are made, draw their own symbol and open a dialog when
// clicked. The main window makes each with CreateIndicator, the one operation they all add.
#pragma once

#include "fw/afx.h"

class CIndicator : public CStatic {
public:
    // Decides the indicator's state and creates its control at rect (parent client coordinates,
    // already scaled) on parent; non-zero on success. text and value are the indicator's own
    // setting, as each indicator says.
    virtual BOOL CreateIndicator(const CRect& rect, CWnd* parent, const CString& text, int value) = 0;

protected:
    // The control itself: no text, child, visible, notifying its clicks, simple.
    BOOL CreateIndicatorControl(const CRect& rect, CWnd* parent, UINT id);
};
