// The test-degree slider: a flat thumb (dark grey at rest, cyan while held) on a snow-white
// channel, drawn through custom draw.
#pragma once

#include "fw/controls.h"

class CSliderControl : public CSliderCtrl {
public:
    // 0 stands for the system's colour (button face; button highlight while held).
    COLORREF m_thumbColour = 0;
    COLORREF m_thumbPressedColour = 0;
    static constexpr COLORREF kChannelColour = RGB(255, 250, 250);

    // The answer to one custom-draw notification, drawing the thumb or the channel on its DC.
    LRESULT CustomDraw(const NMCUSTOMDRAW& draw);
    // The thumb's colour for its state.
    COLORREF ThumbColour(bool selected) const;

protected:
    void OnCustomDraw(NMHDR* header, LRESULT* result);
    BOOL OnEraseBkgnd(CDC* dc);
    DECLARE_MESSAGE_MAP()
};
