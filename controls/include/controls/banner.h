// The verdict banner: a framed panel with one line of centred text.
#pragma once

#include "common/dpiscale.h"
#include "fw/afx.h"

// A static control that also carries the DpiScaled factors, so its layout can use ScaleX and
// ScaleY once CalcDpiScale has run.
class CStaticRegion : public CStatic, public DpiScaled {
public:
    CString m_text;
    // COLORREF is 0x00BBGGRR, so 0xC8C8C8 is a light grey with equal parts; the text and frame
    // default to black.
    COLORREF m_backColour = 0xC8C8C8;
    COLORREF m_textColour = 0;
    COLORREF m_frameColour = 0;
    int m_fontSize = 140;
    int m_scalingMode = 1;

    virtual BOOL Create(LPCWSTR text, DWORD style, const RECT& rect, CWnd* parent, UINT id);
    void SetText(const CString& text, COLORREF textColour, COLORREF backColour, COLORREF frameColour);
    void Show() { ShowWindow(SW_SHOW); }
    void Hide() { ShowWindow(SW_HIDE); }

protected:
    void OnPaint();
    DECLARE_MESSAGE_MAP()
};
