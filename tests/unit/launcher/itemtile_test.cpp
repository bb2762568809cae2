// The test item tile: selection by click, its grid cell and its colours as painted.
#include <gtest/gtest.h>

#include "itemtile.h"

namespace {

TEST(TileClick, TogglesSelectionExceptUnavailableAndDuringARun) {
    struct {
        int runState;
        int from;
        int to;
    } cases[] = {
        {RUN_IDLE, ITEM_SELECTED, ITEM_NOT_SELECTED},
        {RUN_IDLE, ITEM_NOT_SELECTED, ITEM_SELECTED},
        {RUN_IDLE, ITEM_UNAVAILABLE, ITEM_UNAVAILABLE},
        {RUN_IDLE, ITEM_BREAK, ITEM_SELECTED},
        {RUN_IDLE, ITEM_PASS, ITEM_SELECTED},
        {RUN_IDLE, ITEM_FAIL, ITEM_SELECTED},
        {RUN_IDLE, ITEM_NO_INFORMATION, ITEM_SELECTED},
        // While a run is going on nothing changes.
        {RUN_RUNNING, ITEM_SELECTED, ITEM_SELECTED},
        {RUN_RUNNING, ITEM_NOT_SELECTED, ITEM_NOT_SELECTED},
        {RUN_RUNNING, ITEM_RUNNING, ITEM_RUNNING},
        // A break is requested: clicks work again.
        {RUN_BREAK_REQUESTED, ITEM_RUNNING, ITEM_SELECTED},
        {RUN_BREAK_REQUESTED, ITEM_SELECTED, ITEM_NOT_SELECTED},
    };
    for (const auto& c : cases) {
        int runState = c.runState;
        CStaticBtn tile;
        tile.m_pRunState = &runState;
        tile.m_state = c.from;
        tile.OnClicked();
        EXPECT_EQ(c.to, tile.m_state) << "run state " << c.runState << ", from " << c.from;
    }
}

TEST(TileClick, DoubleClickEndsWhereItStarted) {
    int runState = RUN_IDLE;
    CStaticBtn tile;
    tile.m_pRunState = &runState;
    tile.m_state = ITEM_NOT_SELECTED;
    tile.OnClicked();  // the click of the double click
    tile.OnClicked();  // and its double-click notification
    EXPECT_EQ(ITEM_NOT_SELECTED, tile.m_state);
}

TEST(TileGrid, FiveTilesToAColumn) {
    EXPECT_EQ(CRect(45, 180, 218, 238), ItemTileRect(0, 1.0, 1.0));
    EXPECT_EQ(CRect(45, 420, 218, 478), ItemTileRect(4, 1.0, 1.0));
    EXPECT_EQ(CRect(220, 300, 393, 358), ItemTileRect(7, 1.0, 1.0));
    EXPECT_EQ(CRect(745, 180, 918, 238), ItemTileRect(20, 1.0, 1.0));
    EXPECT_EQ(CRect(1095, 240, 1268, 298), ItemTileRect(31, 1.0, 1.0));  // beyond the design width
    // Each product is truncated on its own.
    EXPECT_EQ(CRect(274, 375, 490, 447), ItemTileRect(7, 1.25, 1.25));
}

// A tile whose painting the test can run into a bitmap of its own.
class PaintedTile : public CStaticBtn {
public:
    using CStaticBtn::Paint;
};

class TilePaint : public ::testing::Test {
protected:
    void SetUp() override {
        host.CreateEx(0, nullptr, L"tile host", WS_POPUP, CRect(0, 0, 400, 200), nullptr, 0);
        const DWORD style = WS_CHILD | WS_VISIBLE | SS_NOTIFY | SS_OWNERDRAW;
        ASSERT_TRUE(tile.CreateItem(L"Caption", L"module", style, 0, &host, 8000, &runState));
        CClientDC screen(nullptr);
        mem.CreateCompatibleDC(&screen);
        CRect r;
        tile.GetClientRect(&r);
        bitmap.CreateCompatibleBitmap(&screen, r.Width(), r.Height());
        old = mem.SelectObject(&bitmap);
    }
    void TearDown() override {
        mem.SelectObject(old);
        host.DestroyWindow();
    }
    COLORREF PaintAndRead(int x, int y) {
        tile.Paint(mem);
        return mem.GetPixel(x, y);
    }
    int runState = RUN_IDLE;
    CWnd host;
    PaintedTile tile;
    CDC mem;
    CBitmap bitmap;
    CBitmap* old = nullptr;
};

TEST_F(TilePaint, EveryStateHasItsColours) {
    struct {
        int state;
        COLORREF back;
        COLORREF text;
    } cases[] = {
        {0, 0x00DE9B21, 0x00000000}, {1, 0x00C8C8C8, 0x00646464}, {2, 0x00FF0064, 0x00000000},
        {4, 0x0000C8FF, 0x00000000}, {5, 0x0000C800, 0x00000000}, {6, 0x000000C8, 0x00000000},
        {7, 0x00D2D2D2, 0x00969696}, {9, 0x00B4A0C8, 0x00000000},
        {42, 0x00B4A0C8, 0x00000000},  // outside the table: as state 9
    };
    for (const auto& c : cases) {
        tile.m_state = c.state;
        EXPECT_EQ(c.back, PaintAndRead(5, 5)) << "state " << c.state;
        EXPECT_EQ(c.back, tile.m_backColour) << "state " << c.state;
        EXPECT_EQ(c.text, tile.m_textColour) << "state " << c.state;
    }
}

TEST_F(TilePaint, RunningTileBlinksWithTheTicks) {
    tile.m_state = ITEM_RUNNING;
    tile.m_ticks = 0;
    EXPECT_EQ(0x00FF0064u, PaintAndRead(5, 5));
    tile.m_ticks = 1;
    EXPECT_EQ(0x00DEE121u, PaintAndRead(5, 5));
    EXPECT_EQ(ITEM_RUNNING, tile.m_state);  // the blink phase is never stored
}

TEST_F(TilePaint, LightsInTheirColoursUpToTheLightCount) {
    tile.m_state = ITEM_PASS;
    tile.m_lightsOn = 1;
    tile.m_lightCount = 3;
    int lights[8] = {LIGHT_PASS, LIGHT_FAIL, LIGHT_NONE, LIGHT_PASS, 5, 5, 5, 5};
    memcpy(tile.m_lights, lights, sizeof(lights));
    EXPECT_EQ(0x0000FF00u, PaintAndRead(157, 7));
    EXPECT_EQ(0x000000FFu, PaintAndRead(157, 13));
    EXPECT_EQ(0x0000C800u, PaintAndRead(157, 19));  // no result yet: the back colour
    EXPECT_EQ(0x0000C800u, PaintAndRead(157, 25));  // beyond the light count: not drawn
    EXPECT_EQ(0x00969696u, PaintAndRead(150, 7));   // outline
    // While the item runs every light shows the back colour.
    tile.m_state = ITEM_RUNNING;
    EXPECT_EQ(0x00FF0064u, PaintAndRead(157, 7));
    tile.m_lightsOn = 0;
    tile.m_state = ITEM_PASS;
    EXPECT_EQ(0x0000C800u, PaintAndRead(157, 7));
}

TEST_F(TilePaint, FocusFrame) {
    tile.m_state = ITEM_SELECTED;
    EXPECT_EQ(0x00FFFFFFu, PaintAndRead(0, 30));
    tile.ShowFocus();
    EXPECT_EQ(0x00FF6464u, PaintAndRead(0, 30));
    tile.HideFocus();
    EXPECT_EQ(0x00FFFFFFu, PaintAndRead(0, 30));
}

}  // namespace
