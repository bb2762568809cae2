// Two small custom controls: the flat push button (scriptbtn) and the progress bar that draws
// its own text over the bar (CProgressStr).
#pragma once

#include "common/dpiscale.h"
#include "fw/afx.h"
#include "controls/paintedstatic.h"

class scriptbtn : public CPaintedStatic, public DpiScaled {
public:
    int m_tracking = 0;
    UINT m_textFormat = DT_VCENTER;  // 4: vertically centred, left-aligned
    int m_textIndent = 50;
    COLORREF m_textColour = 0x00000000;
    COLORREF m_enabledTextColour = 0x00000000;
    COLORREF m_disabledTextColour = 0x00C8C8C8;
    COLORREF m_backColour = 0x00E5B868;
    COLORREF m_hoverColour = 0x00FFB868;
    COLORREF m_normalColour = 0x00E5B868;
    int m_fontSize = 140;
    CString m_text;
    int m_hovering = 0;
    CPen m_framePen;
    CPen m_highlightPen;
    int m_highlighted = 0;
    int m_scalingMode = 1;

    // Computes the scale, keeps the text, makes the pens and creates the static control.
    virtual BOOL Create(LPCWSTR text, DWORD style, const RECT& rect, CWnd* parent, UINT id);
    void SetEnable(int enable);
    void SetColors(COLORREF normal, COLORREF hover);
    void SetInactive(int inactive);
    void Select();
    void Deselect();

protected:
    void OnMouseMove(UINT flags, CPoint point);
    void OnMouseHover(UINT flags, CPoint point);
    void OnMouseLeave();
    HBRUSH CtlColor(CDC* dc, UINT ctlColor);
    void Paint(CDC& dc) override;
    DECLARE_MESSAGE_MAP()
};

class CProgressStr : public CProgressCtrl {
public:
    COLORREF m_emptyTextColour = 0x007D7D7D;
    COLORREF m_barTextColour = 0x00FFFFFF;
    COLORREF m_barColour = 0x0025B006;
    COLORREF m_emptyColour = 0x00E6E6E6;

    // Width of the filled part for a text rectangle whose right edge is right.
    static int FilledWidth(int right, int pos, int lower, int upper);

protected:
    void OnPaint();
    BOOL OnEraseBkgnd(CDC* dc);
    LRESULT OnSetText(WPARAM wp, LPARAM lp);
    DECLARE_MESSAGE_MAP()
};
