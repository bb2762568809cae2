// Where a drive tile of the disk tester puts its parts, from the tile's size and the size of its
// font's "1" (cw wide, lh high). All boxes are in tile coordinates and half-open (a point on the
// right or bottom edge is outside). No Windows header.
#pragma once

#include <string>

struct TileBox {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    int Right() const { return left + width; }
    int Bottom() const { return top + height; }
    bool Contains(int x, int y) const { return x >= left && x < left + width && y >= top && y < top + height; }
    bool Empty() const { return width <= 0 || height <= 0; }
};

// Tile index of the tile area: the tiles stack downwards with 2 pixels between them.
TileBox TileBoxAt(const TileBox& area, int index);
// Id of tile index.
constexpr int kFirstTileId = 8176;

// The selection box: a square of a third of the tile's height, 5 pixels from the left, a side's
// length from the top. Its inside, which shows the selection, is 3 pixels in from its edge.
TileBox SelectionBox(int tileHeight);
TileBox SelectionBoxInside(int tileHeight);

// The details button: 12 cw wide, 4 cw high (3 cw when compact), its left edge 20 cw from the
// tile's right edge, its top at a half (a third when compact) of the height the button leaves.
TileBox DetailsButtonBox(int tileWidth, int tileHeight, int cw, bool compact);

// The drive-kind picture: six tenths of the tile's height high, as wide as its aspect ratio gives,
// left at a third of the tile's height plus 2 cw, top at a fifth of its own height.
TileBox PictureBox(int tileHeight, int cw, int imageWidth, int imageHeight);

// Where the tile text starts: left of it the selection box, then the picture when there is one.
int TextLeftMargin(int tileHeight, int cw, const TileBox* picture);
constexpr int kTextTopMargin = 5;

// The result badge: 5 cw wide, 3 cw high, cw from the tile's right edge; 3 pixels below the top for
// the S.M.A.R.T. badge (mode 0), 3 pixels above the bottom for the others.
TileBox BadgeBox(int tileWidth, int tileHeight, int cw, int mode);

// The progress bar: lh + 4 high, 3 pixels above the bottom; from 6 cw (8 cw when compact) to cw
// short of the mirrored left edge (13 cw shorter still when compact).
TileBox ProgressBarBox(int tileWidth, int tileHeight, int cw, int lh, bool compact);
// Width of the done part of a bar (percent taken between 0 and 100).
int ProgressDoneWidth(int percent, int barWidth);

// What a badge without its own text shows, by value and mode: mode 0 (S.M.A.R.T.) nothing for 0,
// "!" for 1, "ERR" for 2 or more; mode 1 (test) "PASS" for 0, "Fail" for 2, nothing otherwise; any
// other mode an empty badge. Colour index: 0 green, 1 orange, 2 red, 3 grey.
struct BadgeLook {
    bool shown = false;
    int colour = 3;
    std::wstring text;
};
BadgeLook BadgeFor(int value, int mode);
// The colour of a badge with a text of its own: the value's colour (values past 3 grey).
int BadgeColourForValue(int value);
