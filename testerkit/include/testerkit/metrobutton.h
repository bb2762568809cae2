// The testers' flat push button: one solid fill, white text, and a white frame (or a lighter
// fill) while the mouse rests on it.
#pragma once

#include "fw/controls.h"

class CMetroButton : public CButton {
public:
    // Text colour of a disabled button, on its disabled fill.
    static constexpr COLORREF kDisabledTextColour = RGB(131, 131, 131);

    COLORREF m_normalColour = RGB(66, 66, 66);      // 0x424242
    COLORREF m_hoverColour = RGB(164, 173, 186);    // 0xBAADA4
    COLORREF m_disabledColour = RGB(160, 160, 160);  // 0xA0A0A0, the fill of a disabled button
    int m_tracking = 0;                             // 1 while a hover/leave request is pending
    COLORREF m_textColour = RGB(255, 255, 255);
    int m_frame = 0;        // 1: the white frame at all times (and the hover fill while hovered)
    int m_showText = 1;     // 0: no text
    int m_hoverColours = 0;  // 1: the hover fill instead of the frame while hovered
    int m_hover = 0;        // 1 while the mouse rests on the button

    // Makes the dialog's button id owner-drawn and routes its messages through this object.
    BOOL SubclassOwnerDraw(UINT id, CWnd* parent);

    void DrawItem(LPDRAWITEMSTRUCT dis) override;

protected:
    void OnMouseMove(UINT flags, CPoint point);
    void OnMouseHover(UINT flags, CPoint point);
    void OnMouseLeave();
    DECLARE_MESSAGE_MAP()
};
