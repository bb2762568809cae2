// The hot spots of the main window: which entry of a table a client point falls in.
#include <gtest/gtest.h>

#include "hotspot.h"

namespace {

// Builds a DpiScaled with only the two scale factors set, so each row can give its scale inline.
DpiScaled Scale(double x, double y) {
    DpiScaled s;
    s.m_scaleX = x;
    s.m_scaleY = y;
    return s;
}

// At scale 1 the hits run x 29..99 and y 9..78, so the logo's bounds (28, 8) to (100, 79)
// themselves miss.
TEST(HitTestHotspot, TheLogoStrictlyInsideItsScaledBounds) {
    const struct {
        double scaleX, scaleY;
        int x, y, id;
    } cases[] = {
        {1.0, 1.0, 29, 9, 2},    {1.0, 1.0, 99, 78, 2},   {1.0, 1.0, 60, 40, 2},
        {1.0, 1.0, 28, 40, -1},  {1.0, 1.0, 100, 40, -1}, {1.0, 1.0, 60, 8, -1},  {1.0, 1.0, 60, 79, -1},
        {1.0, 1.0, 0, 0, -1},    {1.0, 1.0, 500, 300, -1},
        // 1.5 wide and 2 high: (42, 16) to (150, 158), bounds truncated and excluded.
        {1.5, 2.0, 42, 40, -1},  {1.5, 2.0, 43, 17, 2},   {1.5, 2.0, 149, 157, 2}, {1.5, 2.0, 150, 100, -1},
        {1.5, 2.0, 99, 158, -1}, {1.5, 2.0, 29, 9, -1},
    };
    // The streamed point and scale identify the failing row, since one TEST covers them all.
    for (const auto& c : cases)
        EXPECT_EQ(c.id, HitTestHotspot(c.x, c.y, kMainHotspots, Scale(c.scaleX, c.scaleY)))
            << c.x << "," << c.y << " at " << c.scaleX << " x " << c.scaleY;
}

TEST(HitTestHotspot, FirstEntryWinsAndTheEndEntryEndsTheTable) {
    // (20, 20) lies in both 7 and 8 and gets 7, so table order decides; the -1 entry stops the
    // search before the 1000-wide entry, so (500, 500) misses.
    const HOTSPOT table[] = {{0, 0, 50, 50, 7}, {10, 10, 100, 100, 8}, {0, 0, 0, 0, -1}, {0, 0, 1000, 1000, 9}};
    const DpiScaled one = Scale(1.0, 1.0);
    EXPECT_EQ(7, HitTestHotspot(20, 20, table, one));
    EXPECT_EQ(8, HitTestHotspot(60, 60, table, one));
    EXPECT_EQ(-1, HitTestHotspot(500, 500, table, one));
    // A table of only the end entry matches nothing, even inside its bounds.
    const HOTSPOT empty[] = {{0, 0, 1000, 1000, -1}};
    EXPECT_EQ(-1, HitTestHotspot(5, 5, empty, one));
}

}  // namespace
