// The drive tile: its picture from the moment it exists, its parts where the layout puts them, the
// selection box and the details button under the mouse, badges and progress as drawn, and drawing
// from a worker thread while the window paints.
#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <thread>

#include "drivetile.h"
#include "runstate.h"
#include "settings.h"
#include "testkit/pump.h"

namespace {

// The size of every full tile in these tests; Make halves the height for a compact tile, so a
// compact one here is 50 pixels high.
const int kTileWidth = 565;
const int kTileHeight = 100;

// Each test starts with an administrator, an idle run state and a visible 700 by 500 popup as
// parent. TearDown restores both globals so a test that changes them cannot affect the next one.
class Tile : public ::testing::Test {
protected:
    void SetUp() override {
        g_settings = DISKTEST_SETTINGS();
        g_settings.isAdmin = true;
        g_runState.idle = 1;
        ASSERT_TRUE(host.CreateEx(0, nullptr, L"tile host", WS_POPUP | WS_VISIBLE, CRect(0, 0, 700, 500), nullptr, 0));
    }
    void TearDown() override {
        host.DestroyWindow();
        g_settings = DISKTEST_SETTINGS();
        g_runState.idle = 1;
    }
    // A tile of the given kind at the top of the host, created as the main window creates it.
    void Make(CDriveStatic& tile, BYTE kind, int compact = 0, const wchar_t* text = L"#1   3 GB\nMODEL\nSERIAL\n( )") {
        // Number and kind are set before CreateTile, so creation already sees them.
        tile.driveNumber = 1;
        tile.driveKind = kind;
        ASSERT_TRUE(tile.CreateTile(text, CRect(10, 10, 10 + kTileWidth, 10 + kTileHeight / (compact ? 2 : 1)), &host,
                                    8176, compact));
    }
    // The message is sent, so the tile has handled the click before Click returns. The tile reacts
    // to the button's release, and no button-down is sent before it.
    void Click(CDriveStatic& tile, int x, int y) { tile.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(x, y)); }
    // Samples the middle column a quarter of the way down a box. For example, a box at left 30,
    // width 20, top 33 and height 20 gives the pixel at (40, 38).
    static COLORREF Centre(CDriveStatic& tile, const TileBox& b) {
        return tile.PicturePixel(b.left + b.width / 2, b.top + b.height / 4);
    }
    CWnd host;
};

// Kinds 1, 2 and 5 each get their own picture, and every other kind tried here (0, 3 and 255)
// falls back to the same one.
TEST(TilePictures, ByDriveKind) {
    EXPECT_EQ(130u, DriveKindPicture(1));
    EXPECT_EQ(131u, DriveKindPicture(2));
    EXPECT_EQ(134u, DriveKindPicture(5));
    EXPECT_EQ(133u, DriveKindPicture(0));
    EXPECT_EQ(133u, DriveKindPicture(3));
    EXPECT_EQ(133u, DriveKindPicture(255));
}

// PicturePixel reads the tile's own picture rather than the screen, so a pixel can be checked with
// no paint having run. The worker is joined before any read, so its drawing is finished.
TEST_F(Tile, PictureExistsFromCreationAndAWorkerCanDrawBeforeTheFirstPaint) {
    CDriveStatic tile;
    Make(tile, 1);
    EXPECT_EQ(kTileBackground, tile.PicturePixel(kTileWidth - 2, 2)) << "drawn at creation, before any paint";
    std::thread worker([&] { tile.SetTileProgress(50, L"(12.5MB/s)"); });
    worker.join();
    TileBox bar = ProgressBarBox(kTileWidth, kTileHeight, tile.CharWidth(), tile.LineHeight(), false);
    // At 50 % the bar's left end has the done colour and its right end the rest colour.
    EXPECT_EQ(kProgressDone, tile.PicturePixel(bar.left + 1, bar.top + 1));
    EXPECT_EQ(kProgressRest, tile.PicturePixel(bar.Right() - 2, bar.top + 1));
}

TEST_F(Tile, PartsWhereTheLayoutPutsThem) {
    CDriveStatic tile;
    Make(tile, 2);
    // LoadTileImages returns 1 when the kind's picture has loaded.
    ASSERT_EQ(1, tile.LoadTileImages());
    const int cw = tile.CharWidth();
    EXPECT_GT(cw, 3);
    EXPECT_GT(tile.LineHeight(), cw);
    const TileBox box = tile.SelectionBoxArea();
    EXPECT_EQ(SelectionBox(kTileHeight).left, box.left);
    // The selection box sits a third of the way down: 100 / 3 = 33.
    EXPECT_EQ(kTileHeight / 3, box.top);
    EXPECT_EQ(RGB(255, 255, 255), tile.PicturePixel(box.left, box.top + box.height / 2)) << "white frame";
    // An unselected box is white at its edge and tile background inside.
    EXPECT_EQ(kTileBackground, tile.PicturePixel(box.left + box.width / 2, box.top + box.height / 2));
    const TileBox button = tile.DetailsButtonArea();
    // The button ends eight character widths before the tile's right edge. With a width of 8, it
    // starts at 565 - 160 = 405, is 96 wide and ends at 501.
    EXPECT_EQ(kTileWidth - 20 * cw, button.left);
    EXPECT_EQ(12 * cw, button.width);
    EXPECT_EQ(kDetailsFrame, tile.PicturePixel(button.left, button.top + 2));
    EXPECT_EQ(kDetailsFill, tile.PicturePixel(button.left + 2, button.top + 2));
    const TileBox picture = tile.PictureArea();
    // The picture's height is 60 % of the tile's, and text starts one character width after the
    // picture's right edge.
    EXPECT_EQ(kTileHeight * 6 / 10, picture.height);
    EXPECT_EQ(picture.height, picture.width) << "the pictures are square";
    EXPECT_EQ(cw + picture.left + picture.width, tile.TextLeft());
    EXPECT_NE(kTileBackground, tile.PicturePixel(picture.left + picture.width / 2, picture.top + picture.height / 2));
}

TEST_F(Tile, EveryKindLoadsItsPicture) {
    for (BYTE kind : {0, 1, 2, 5}) {
        CDriveStatic tile;
        Make(tile, kind);
        EXPECT_EQ(1, tile.LoadTileImages()) << int(kind);
        EXPECT_EQ(1, tile.m_imageLoaded);
        EXPECT_FALSE(tile.PictureArea().Empty());
        tile.DestroyWindow();
    }
}

TEST_F(Tile, DetailsButtonOnlyForAnAdministratorsDiskWhileIdle) {
    // The button appears only when all three conditions hold: an administrator, an idle run and a
    // kind of 1 or 2. Each case takes away exactly one of them.
    const struct {
        bool admin;
        BYTE idle;
        BYTE kind;
        bool button;
    } cases[] = {{true, 1, 1, true},  {true, 1, 2, true},   {true, 1, 5, false}, {true, 1, 0, false},
                 {false, 1, 1, false}, {true, 0, 1, false}};
    for (const auto& c : cases) {
        g_settings.isAdmin = c.admin;
        g_runState.idle = c.idle;
        CDriveStatic tile;
        Make(tile, c.kind);
        EXPECT_EQ(c.button, !tile.DetailsButtonArea().Empty()) << c.admin << int(c.idle) << int(c.kind);
        tile.DestroyWindow();
    }
}

TEST_F(Tile, SelectionBoxTogglesAndTwoClicksLeaveItUnselected) {
    CDriveStatic tile;
    Make(tile, 1);
    const TileBox inside = SelectionBoxInside(kTileHeight);
    const TileBox box = tile.SelectionBoxArea();
    // Clicks near the top-left and bottom-right corners both land inside the box, so together they
    // toggle it on and then off again.
    Click(tile, box.left + 1, box.top + 1);
    EXPECT_EQ(1, tile.selected);
    EXPECT_EQ(kSelectedFill, Centre(tile, inside));
    Click(tile, box.Right() - 1, box.Bottom() - 1);
    EXPECT_EQ(0, tile.selected);
    EXPECT_EQ(kTileBackground, Centre(tile, inside));
    // Right() itself lies outside the box, so this click changes nothing.
    Click(tile, box.Right(), box.top + 1);  // just outside: half-open
    EXPECT_EQ(0, tile.selected);
    // A value of 1 sets the box rather than toggling it, so repeating it keeps it selected. A
    // value of 255 toggles it, taking it from 1 to 0.
    tile.SetTileSelected(1);
    tile.SetTileSelected(1);
    EXPECT_EQ(1, tile.selected);
    tile.SetTileSelected(255);
    EXPECT_EQ(0, tile.selected);
}

// Stands in as the rescan, counting its calls in fileResult so the test can see how often the
// button ran it.
void CountRescan(CDriveStatic* tile) { ++tile->fileResult; }

TEST_F(Tile, DetailsButtonRunsTheRescanOnlyWhileNoTestRuns) {
    CDriveStatic tile;
    tile.m_rescan = CountRescan;
    Make(tile, 1);
    const TileBox button = tile.DetailsButtonArea();
    ASSERT_FALSE(button.Empty());
    Click(tile, button.left + 1, button.top + 1);
    EXPECT_EQ(1, tile.fileResult);
    // After the click the button is drawn with its frame again.
    EXPECT_EQ(kDetailsFrame, tile.PicturePixel(button.left, button.top + 2)) << "the frame is back";
    // An idle value of 0 means a drive test is running, so the click is ignored.
    g_runState.idle = 0;
    Click(tile, button.left + 1, button.top + 1);
    EXPECT_EQ(1, tile.fileResult) << "a drive test runs";
    g_runState.idle = 1;
    Click(tile, button.Right(), button.top + 1);
    EXPECT_EQ(1, tile.fileResult) << "outside the button";
    EXPECT_EQ(0, tile.selected);
}

// In mode 0 the top badge is drawn and smartState is set; in modes 1 and 2 the bottom badge is
// drawn, and mode 1 sets testState. Values 0, 2 and 3 pick colours 0, 2 and 2 without text.
TEST_F(Tile, BadgesByModeAndValue) {
    CDriveStatic tile;
    Make(tile, 1);
    const int cw = tile.CharWidth();
    const TileBox top = BadgeBox(kTileWidth, kTileHeight, cw, 0);
    const TileBox bottom = BadgeBox(kTileWidth, kTileHeight, cw, 1);
    tile.SetTileResult(3, nullptr, 0);
    EXPECT_EQ(3, tile.smartState);
    EXPECT_EQ(kBadgeColours[2], tile.PicturePixel(top.left + 1, top.top + 1)) << "ERR in red";
    tile.SetTileResult(1, nullptr, 1);
    EXPECT_EQ(1, tile.testState);
    EXPECT_EQ(kTileBackground, tile.PicturePixel(bottom.left + 1, bottom.top + 1)) << "mode 1 with 1 shows nothing";
    tile.SetTileResult(0, nullptr, 1);
    EXPECT_EQ(kBadgeColours[0], tile.PicturePixel(bottom.left + 1, bottom.top + 1)) << "PASS in green";
    tile.SetTileResult(2, nullptr, 1);
    EXPECT_EQ(kBadgeColours[2], tile.PicturePixel(bottom.left + 1, bottom.top + 1)) << "Fail in red";
    // An empty text in mode 2 still draws a badge, in colour 3.
    tile.SetTileResult(3, L"", 2);
    EXPECT_EQ(kBadgeColours[3], tile.PicturePixel(bottom.left + 1, bottom.top + 1)) << "an empty grey badge";
    tile.SetTileResult(1, L"!", 0);
    EXPECT_EQ(kBadgeColours[1], tile.PicturePixel(top.left + 1, top.top + 1)) << "a text in the value's colour";
    EXPECT_EQ(3, tile.smartState) << "a badge with its own text sets no state";
}

TEST_F(Tile, CompactTileShowsOneLine) {
    CDriveStatic full;
    Make(full, 1, 0);
    CDriveStatic compact;
    compact.driveNumber = 2;
    compact.driveKind = 1;
    // Built directly at y 200 with a height of 50 and compact set to 1, so it lies clear of the
    // full tile.
    ASSERT_TRUE(compact.CreateTile(L"#2   3 GB\nMODEL\nSERIAL\n( )", CRect(10, 200, 10 + kTileWidth, 250), &host, 8177, 1));
    // Below the first line a full tile has text, a compact one none.
    auto inkBelowFirstLine = [](CDriveStatic& t, int height) {
        int ink = 0;
        // Scanning starts 5 pixels plus one line below the top and stops 2 pixels above the
        // bottom, over the first 60 pixels of text.
        for (int y = 5 + t.LineHeight(); y < height - 2; ++y)
            for (int x = t.TextLeft(); x < t.TextLeft() + 60; ++x)
                if (t.PicturePixel(x, y) != kTileBackground) ++ink;
        return ink;
    };
    EXPECT_GT(inkBelowFirstLine(full, kTileHeight), 0);
    EXPECT_EQ(0, inkBelowFirstLine(compact, 50));
    // A compact tile's button takes its height from the compact layout.
    EXPECT_EQ(DetailsButtonBox(kTileWidth, 50, compact.CharWidth(), true).height, compact.DetailsButtonArea().height);
}

// The worker draws while the window thread paints: both hold the tile's lock, neither waits forever.
TEST_F(Tile, WorkerDrawsWhileTheWindowPaints) {
    CDriveStatic tile;
    Make(tile, 1);
    tile.LoadTileImages();
    std::atomic<bool> done{false};
    // The worker runs 101 rounds of progress, toggle and result while the window thread keeps
    // redrawing. Values i % 3 and modes i % 2 cover badges 0 to 2 in the top and bottom places.
    std::thread worker([&] {
        for (int i = 0; i <= 100; ++i) {
            tile.SetTileProgress(i, nullptr);
            tile.SetTileSelected(255);
            tile.SetTileResult(static_cast<BYTE>(i % 3), nullptr, i % 2);
        }
        // done is set only after the last round, so the pump stops only once every draw has been
        // made.
        done = true;
    });
    int paints = 0;
    EXPECT_TRUE(testkit::PumpUntil(
        [&] {
            tile.RedrawWindow();
            ++paints;
            return done.load();
        },
        30000));
    // The worker is joined before the pixels are read, so its drawing is finished.
    worker.join();
    TileBox bar = ProgressBarBox(kTileWidth, kTileHeight, tile.CharWidth(), tile.LineHeight(), false);
    EXPECT_EQ(kProgressDone, tile.PicturePixel(bar.Right() - 2, bar.top + 1)) << "100 %";
    // Starting unselected, 101 toggles (an odd number) leave the box selected.
    EXPECT_EQ(1, tile.selected) << "101 toggles";
    EXPECT_GT(paints, 0);
}

TEST_F(Tile, DestroyedTileLeavesItsPlaceToTheParent) {
    CDriveStatic tile;
    Make(tile, 1);
    // UpdateWindow empties the host's update region first, so after the tile is destroyed that
    // region comes only from the tile's place, which runs from x 10 to x 575.
    host.UpdateWindow();
    tile.DestroyWindow();
    RECT update{};
    EXPECT_TRUE(::GetUpdateRect(host.m_hWnd, &update, FALSE));
    EXPECT_EQ(10, update.left);
    EXPECT_EQ(10 + kTileWidth, update.right);
}

}  // namespace
