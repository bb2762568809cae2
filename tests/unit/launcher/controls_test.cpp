// The flat button, the progress text bar and the colours of the self-painting statics.
#include <gtest/gtest.h>

#include "flatbutton.h"
#include "paintedstatic.h"

namespace {

class ColouredStatic : public CPaintedStatic {
public:
    using CPaintedStatic::SolidCtlColor;

protected:
    void Paint(CDC& dc) override { (void)dc; }
};

COLORREF BrushColour(HBRUSH brush) {
    LOGBRUSH lb{};
    if (::GetObjectW(brush, sizeof(lb), &lb) != sizeof(lb)) return CLR_INVALID;
    return lb.lbColor;
}

// The reflected colouring answers every WM_CTLCOLORSTATIC: one brush while the background stays,
// a new one (and the old one deleted) when it changes.
TEST(PaintedStatic, SolidControlColourKeepsOneBrushPerBackground) {
    ColouredStatic control;
    CDC dc;
    ASSERT_TRUE(dc.CreateCompatibleDC(nullptr));
    HBRUSH first = control.SolidCtlColor(&dc, 0x010203, 0x112233);
    EXPECT_EQ(0x010203u, ::GetTextColor(dc));
    EXPECT_EQ(0x112233u, ::GetBkColor(dc));
    EXPECT_EQ(0x112233u, BrushColour(first));
    for (int i = 0; i < 100; ++i) EXPECT_EQ(first, control.SolidCtlColor(&dc, 0x445566, 0x112233));
    EXPECT_EQ(0x445566u, ::GetTextColor(dc));

    HBRUSH second = control.SolidCtlColor(&dc, 0, 0x778899);
    EXPECT_EQ(0x778899u, BrushColour(second));
    EXPECT_EQ(0u, ::GetObjectType(first)) << "the old brush was kept";
}

TEST(ScriptButton, GreyedAndInactiveStates) {
    scriptbtn b;
    b.m_tracking = 1;
    b.m_normalColour = 0x112233;
    b.m_hoverColour = 0x445566;

    b.SetEnable(0);
    EXPECT_EQ(0, b.m_tracking);
    EXPECT_EQ(0x00C8C8C8u, b.m_textColour);
    EXPECT_EQ(0x112233u, b.m_backColour);

    b.SetEnable(1);
    EXPECT_EQ(1, b.m_tracking);
    EXPECT_EQ(0u, b.m_textColour);

    b.SetInactive(1);
    EXPECT_EQ(0, b.m_tracking);
    EXPECT_EQ(0u, b.m_textColour);  // inactive keeps the enabled text colour
    b.SetInactive(0);
    EXPECT_EQ(1, b.m_tracking);

    b.Select();
    EXPECT_EQ(1, b.m_highlighted);
    EXPECT_EQ(0x445566u, b.m_backColour);
    b.Deselect();
    EXPECT_EQ(0, b.m_highlighted);
    EXPECT_EQ(0x112233u, b.m_backColour);

    b.SetColors(0x010101, 0x020202);
    EXPECT_EQ(0x010101u, b.m_backColour);
}

TEST(ProgressText, FilledWidth) {
    EXPECT_EQ(350, CProgressStr::FilledWidth(701, 2, 0, 4));
    EXPECT_EQ(0, CProgressStr::FilledWidth(701, 0, 0, 4));
    EXPECT_EQ(700, CProgressStr::FilledWidth(701, 4, 0, 4));
    EXPECT_EQ(0, CProgressStr::FilledWidth(701, 3, 5, 5));  // empty range
}

}  // namespace
