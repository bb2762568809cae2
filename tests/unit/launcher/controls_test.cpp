// The flat button and the progress text bar.
#include <gtest/gtest.h>

#include "flatbutton.h"

namespace {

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
