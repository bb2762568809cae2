/*
 * Computes the rectangles of a tile list from the tile size and the character width cw: where each
 * tile sits, and where its selection square, picture, details button, badge and progress bar go
 * inside it. BadgeFor and BadgeColourForValue choose a badge's visibility, text and colour from a
 * value and a mode.
 */
#include "core/tile_layout.h"

TileBox TileBoxAt(const TileBox& area, int index) {
    TileBox b = area;
    // Tiles stack downward with a 2-pixel gap: with height 60, tile 2 starts 124 below the area
    // top.
    b.top = area.top + (area.height + 2) * index;
    return b;
}

TileBox SelectionBox(int tileHeight) {
    // A square a third of the tile height on each side, 5 from the left and one side down.
    const int side = tileHeight / 3;
    return TileBox{5, side, side, side};
}

TileBox SelectionBoxInside(int tileHeight) {
    TileBox b = SelectionBox(tileHeight);
    return TileBox{b.left + 3, b.top + 3, b.width - 6, b.height - 6};
}

TileBox DetailsButtonBox(int tileWidth, int tileHeight, int cw, bool compact) {
    TileBox b;
    b.width = 12 * cw;
    b.height = (compact ? 3 : 4) * cw;
    b.left = tileWidth - 20 * cw;
    // Spare height is divided by 3 when compact, lifting the button above centre, and by 2
    // otherwise, centring it.
    b.top = (tileHeight - b.height) / (compact ? 3 : 2);
    return b;
}

TileBox PictureBox(int tileHeight, int cw, int imageWidth, int imageHeight) {
    TileBox b;
    b.height = tileHeight * 6 / 10;
    // Width keeps the image's aspect ratio: a tile 100 high with a 200 by 100 image gives a 120 by
    // 60 box at top 12; a zero image height gives width 0.
    b.width = imageHeight > 0 ? b.height * imageWidth / imageHeight : 0;
    b.left = tileHeight / 3 + 2 * cw;
    b.top = b.height / 5;
    return b;
}

int TextLeftMargin(int tileHeight, int cw, const TileBox* picture) {
    if (picture) return cw + picture->left + picture->width;
    return 5 + cw + SelectionBox(tileHeight).width;
}

TileBox BadgeBox(int tileWidth, int tileHeight, int cw, int mode) {
    TileBox b;
    b.width = 5 * cw;
    b.height = 3 * cw;
    b.left = tileWidth - cw - b.width;
    b.top = mode == 0 ? 3 : tileHeight - 3 - b.height;
    return b;
}

TileBox ProgressBarBox(int tileWidth, int tileHeight, int cw, int lh, bool compact) {
    TileBox b;
    b.left = (compact ? 8 : 6) * cw;
    // Margins are equal on both sides less one cw, with 13 more cw held back on the right when
    // compact.
    b.width = tileWidth - 2 * b.left - cw - (compact ? 13 * cw : 0);
    b.height = lh + 4;
    b.top = tileHeight - 3 - b.height;
    return b;
}

int ProgressDoneWidth(int percent, int barWidth) {
    if (percent < 0) percent = 0;
    if (percent > 100) percent = 100;
    // Example: 50 percent of a 300-wide bar is 150; values outside 0 to 100 are clamped first.
    return percent * barWidth / 100;
}

BadgeLook BadgeFor(int value, int mode) {
    BadgeLook look;
    // Mode 0 hides the badge for 0, shows "!" in colour 1 for 1, and shows "ERR" for any other
    // value, in colour 2 from 2 upward and colour 1 below 0.
    if (mode == 0) {
        if (value == 0) return look;
        look.shown = true;
        look.colour = value >= 2 ? 2 : 1;
        look.text = value == 1 ? L"!" : L"ERR";
        return look;
    }
    if (mode == 1) {
        // Mode 1 shows only 0 as "PASS" and 2 as "Fail", using the value as the colour.
        if (value != 0 && value != 2) return look;
        look.shown = true;
        look.colour = value;
        look.text = value == 0 ? L"PASS" : L"Fail";
        return look;
    }
    // Any other mode shows the badge in colour 3 with the default text.
    look.shown = true;
    look.colour = 3;
    return look;
}

// Values outside 0 to 3 all map to 3.
int BadgeColourForValue(int value) { return value >= 0 && value <= 3 ? value : 3; }
