// The main window's layout rules.
#include <gtest/gtest.h>

#include "maindlg.h"

namespace {

TEST(DarkenColour, EachChannelStopsAtZero) {
    EXPECT_EQ(0xEBBE6Eu, DarkenColour(0xF5C878, 0x0A0A0A));
    EXPECT_EQ(0x000500u, DarkenColour(0x050F05, 0x0A0A0A));  // no borrow into the next channel
    EXPECT_EQ(0u, DarkenColour(0, 0x080808));
}

TEST(MenuButtons, CountStopsAtTheFirstEmptyCommand) {
    CString none[8];
    EXPECT_EQ(0, CountMenuCommands(none));
    CString all[8] = {L"a", L"b", L"c", L"d", L"e", L"f", L"g", L"h"};
    EXPECT_EQ(8, CountMenuCommands(all));
    CString gap[8] = {L"internal", L"b", L"", L"d", L"e", L"f", L"g", L"h"};
    EXPECT_EQ(2, CountMenuCommands(gap));
}

TEST(MenuButtonRect, LayoutByButtonCount) {
    struct Case {
        int index, count;
        CRect rect;
    };
    const Case cases[] = {
        {0, 1, CRect(35, 190, 335, 343)},   // one button: row height 155
        {0, 3, CRect(35, 190, 335, 498)},   // three: the first spans two rows
        {1, 3, CRect(337, 190, 637, 343)},
        {2, 3, CRect(337, 345, 637, 498)},
        {0, 4, CRect(35, 190, 335, 343)},   // four: two rows of two
        {3, 4, CRect(337, 345, 637, 498)},
        {7, 8, CRect(337, 421, 637, 496)},  // eight: row height 77
        {4, 8, CRect(35, 344, 335, 419)},
    };
    for (const auto& c : cases) {
        CRect r = MenuButtonRect(c.index, c.count);
        EXPECT_EQ(c.rect, r) << c.index << " of " << c.count << ": " << r.left << "," << r.top << "," << r.right << ","
                             << r.bottom;
    }
}

}  // namespace
