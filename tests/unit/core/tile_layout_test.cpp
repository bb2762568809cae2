// Where a drive tile puts its parts, from the tile's size and its font's "1" (cw, lh).
#include <gtest/gtest.h>

#include "core/tile_layout.h"

namespace {

// Each field is checked on its own, so a failure names which of left, top, width or height
// differs, with the label in the message.
void ExpectBox(const TileBox& b, int left, int top, int width, int height, const char* what) {
    EXPECT_EQ(left, b.left) << what;
    EXPECT_EQ(top, b.top) << what;
    EXPECT_EQ(width, b.width) << what;
    EXPECT_EQ(height, b.height) << what;
}

// Tile n sits at area.top + n * 112 (height 110 plus the gap), e.g. the second at 130 + 112 = 242;
// left, width and height stay the area's.
TEST(TileLayout, TilesStackWithTwoPixelsBetween) {
    const TileBox area{20, 130, 600, 110};
    ExpectBox(TileBoxAt(area, 0), 20, 130, 600, 110, "first");
    ExpectBox(TileBoxAt(area, 1), 20, 242, 600, 110, "second");
    ExpectBox(TileBoxAt(area, 7), 20, 130 + 7 * 112, 600, 110, "eighth");
    EXPECT_EQ(8176, kFirstTileId);
}

// Both side and top come out as height / 3 in whole pixels: 110 gives 36, 55 gives 18. The inside
// is 3 pixels in from each edge.
TEST(TileLayout, SelectionBoxAndItsInside) {
    ExpectBox(SelectionBox(110), 5, 36, 36, 36, "110 high");
    ExpectBox(SelectionBoxInside(110), 8, 39, 30, 30, "inside");
    ExpectBox(SelectionBox(55), 5, 18, 18, 18, "compact");
    EXPECT_TRUE(SelectionBox(110).Contains(5, 36));
    // The right edge 5 + 36 = 41 and the bottom edge 36 + 36 = 72 lie outside the box.
    EXPECT_FALSE(SelectionBox(110).Contains(41, 36)) << "half-open";
    EXPECT_FALSE(SelectionBox(110).Contains(5, 72));
}

TEST(TileLayout, DetailsButton) {
    // The button starts 160 pixels from the right. It is centred at full height, (110 - 32) / 2 =
    // 39, and set at a third of the spare height when compact, (55 - 24) / 3 = 10.
    ExpectBox(DetailsButtonBox(600, 110, 8, false), 600 - 160, (110 - 32) / 2, 96, 32, "full");
    ExpectBox(DetailsButtonBox(600, 55, 8, true), 600 - 160, (55 - 24) / 3, 96, 24, "compact");
}

TEST(TileLayout, PictureKeepsItsAspectAndMovesTheText) {
    TileBox p = PictureBox(110, 8, 64, 64);
    ExpectBox(p, 110 / 3 + 16, 66 / 5, 66, 66, "square picture");
    EXPECT_EQ(8 + p.left + p.width, TextLeftMargin(110, 8, &p));
    // A 128 x 64 picture fitted to a 100-high tile becomes 120 x 60, keeping its 2:1 shape.
    ExpectBox(PictureBox(100, 8, 128, 64), 33 + 16, 12, 120, 60, "wide picture");
    EXPECT_EQ(0, PictureBox(100, 8, 64, 0).width);
    EXPECT_EQ(5 + 8 + 36, TextLeftMargin(110, 8, nullptr)) << "without picture: right of the selection box";
}

TEST(TileLayout, BadgesTopForSmartBottomForTheTest) {
    ExpectBox(BadgeBox(600, 110, 8, 0), 600 - 8 - 40, 3, 40, 24, "S.M.A.R.T.");
    // Modes 1 and 2 share the bottom slot, 110 - 3 - 24 = 83 from the top.
    ExpectBox(BadgeBox(600, 110, 8, 1), 600 - 8 - 40, 110 - 3 - 24, 40, 24, "test");
    ExpectBox(BadgeBox(600, 110, 8, 2), 600 - 8 - 40, 110 - 3 - 24, 40, 24, "running");
}

TEST(TileLayout, ProgressBar) {
    ExpectBox(ProgressBarBox(600, 110, 8, 16, false), 48, 110 - 3 - 20, 600 - 96 - 8, 20, "full");
    ExpectBox(ProgressBarBox(600, 55, 8, 16, true), 64, 55 - 3 - 20, 600 - 128 - 8 - 104, 20, "compact");
    EXPECT_EQ(0, ProgressDoneWidth(0, 400));
    EXPECT_EQ(200, ProgressDoneWidth(50, 400));
    // The done width rounds down: 98 % of 401 is 392.98, which gives 392.
    EXPECT_EQ(392, ProgressDoneWidth(98, 401));
    EXPECT_EQ(400, ProgressDoneWidth(100, 400));
    EXPECT_EQ(400, ProgressDoneWidth(250, 400));
    EXPECT_EQ(0, ProgressDoneWidth(-5, 400));
}

TEST(TileLayout, BadgeTextsAndColours) {
    const struct {
        int value, mode;
        bool shown;
        int colour;
        const wchar_t* text;
    } cases[] = {
        {0, 0, false, 3, L""},   {1, 0, true, 1, L"!"},    {2, 0, true, 2, L"ERR"},  {3, 0, true, 2, L"ERR"},
        {255, 0, true, 2, L"ERR"},
        {0, 1, true, 0, L"PASS"}, {2, 1, true, 2, L"Fail"}, {1, 1, false, 3, L""},   {0xFF, 1, false, 3, L""},
        {3, 2, true, 3, L""},    {0, 7, true, 3, L""},
    };
    for (const auto& c : cases) {
        BadgeLook look = BadgeFor(c.value, c.mode);
        EXPECT_EQ(c.shown, look.shown) << c.value << "/" << c.mode;
        // Colour and text are only compared for shown badges.
        if (c.shown) {
            EXPECT_EQ(c.colour, look.colour) << c.value << "/" << c.mode;
            EXPECT_EQ(std::wstring(c.text), look.text) << c.value << "/" << c.mode;
        }
    }
    EXPECT_EQ(0, BadgeColourForValue(0));
    EXPECT_EQ(3, BadgeColourForValue(3));
    // Values outside those checked, above or below, fall to colour 3.
    EXPECT_EQ(3, BadgeColourForValue(9));
    EXPECT_EQ(3, BadgeColourForValue(-1));
}

}  // namespace
