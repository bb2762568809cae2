// A drive tile (CDriveStatic): one listed drive in the tile area of the main window, with its
// selection box, drive-kind picture, tile text, details button, result badges and progress bar.
//
// Everything the tile shows is drawn into its own picture (a bitmap of the tile's size), which
// exists from the tile's creation on; painting copies the picture onto the screen. The drive
// workers draw badges, progress and the blinking selection into the picture from their threads:
// every drawing into the picture and every copy out of it holds the tile's lock, and a worker only
// marks the changed part for painting, which the user-interface thread then does.
#pragma once

#include <windows.h>

#include <mutex>

#include "core/tile_layout.h"
#include "fw/afx.h"
#include "testerkit/pngresource.h"

class CDriveStatic;
// What the details button runs (the rescan of the tile's drive with its details).
typedef void (*RescanCallback)(CDriveStatic* tile);

// Colours of a tile.
const COLORREF kTileBackground = 0x424242;
const COLORREF kTileFirstLine = 0xFFFFFF;
const COLORREF kTileOtherLines = 0xC8C8C8;
const COLORREF kSelectedFill = RGB(0x00, 0x80, 0x00);  // ARGB 0xFF008000
const COLORREF kDetailsFill = 0xED9564;
const COLORREF kDetailsFrame = 0xC8C8C8;
const COLORREF kDetailsFramePressed = 0xFFBF00;
const COLORREF kBadgeText = 0xFFFAFA;
const COLORREF kProgressDone = RGB(0x93, 0x70, 0xDB);  // ARGB 0xFF9370DB
const COLORREF kProgressRest = RGB(0x80, 0x80, 0x80);  // ARGB 0xFF808080
// Badge colours by colour index: green, orange, red, grey.
extern const COLORREF kBadgeColours[4];
// The text of the details button.
extern const wchar_t kDetailsButtonText[];
// The font of the tile texts, in tenths of a point.
const int kTileFontTenths = 100;

// The drive-kind picture of a kind: 130 hard disk, 131 SSD, 134 USB or SD, 133 any other.
UINT DriveKindPicture(BYTE kind);

class CDriveStatic : public CStatic {
public:
    CDriveStatic() = default;
    ~CDriveStatic() override;

    RescanCallback m_rescan = nullptr;
    BYTE driveNumber = 255;
    BYTE driveKind = 0;
    BYTE selected = 0;
    float maxSpeed = 0.0f;
    float minSpeed = 65535.0f;
    float avgSpeed = 0.0f;
    DWORD startTime = 0;
    DWORD endTime = 0;
    BYTE testState = 0xFF;  // 0xFF started or aborted, 1 running, 0 passed, 2 failed
    BYTE smartState = 0;    // 0 OK, bit 0 caution, bit 1 error
    BYTE fileResult = 0;
    BYTE failed = 0;
    // 1 when the last scan read the drive's S.M.A.R.T. attributes; without them smartState 0 is
    // no verdict, and the tile and the report say "N/A".
    BYTE smartRead = 0;
    int m_imageLoaded = 0;
    int m_compact = 0;      // the two-row layout: half as high, one text line

    // Creates the tile as a child of parent with the tile text as its window text, and its
    // picture with the background, details button, selection box and text drawn in.
    BOOL CreateTile(const CString& text, const CRect& rect, CWnd* parent, UINT id, int compact);
    // Loads the picture of the tile's drive kind and draws the tile again with it; 1 when loaded.
    int LoadTileImages();
    // v < 255 sets the selection (nothing when it is already v); 255 toggles it.
    void SetTileSelected(BYTE v);
    // A badge: without text by value and mode (0 the S.M.A.R.T. verdict, 1 the test result, any
    // other an empty grey badge); with a text that text in the value's colour.
    void SetTileResult(BYTE value, const wchar_t* text, int mode);
    // The progress bar with "<percent>%" and the text after a blank, when there is one.
    void SetTileProgress(int percent, const wchar_t* text);

    // Where the parts are, in tile coordinates (empty when not drawn).
    TileBox SelectionBoxArea() const { return m_selectionBox; }
    TileBox DetailsButtonArea() const { return m_detailsButton; }
    TileBox BadgeArea() const { return m_badge; }
    TileBox PictureArea() const { return m_pictureBox; }
    int CharWidth() const { return m_cw; }
    int LineHeight() const { return m_lh; }
    int TextLeft() const { return m_textLeft; }
    // A pixel of the tile's picture (what painting shows there).
    COLORREF PicturePixel(int x, int y);

protected:
    void OnPaint();
    BOOL OnEraseBkgnd(CDC* dc);
    void OnLButtonUp(UINT flags, CPoint point);
    void OnDestroy();
    DECLARE_MESSAGE_MAP()

private:
    // Drawing into the picture; the caller holds m_lock.
    void RenderTile();
    void DrawDetailsButton(COLORREF frame);
    void DrawSelectionInside();
    void DrawText();
    void DrawTextLine(const CString& line, int top, COLORREF colour, int right);
    // Marks a part of the tile for painting (from any thread).
    void ShowPart(const TileBox& box);

    TileBox m_selectionBox;
    TileBox m_detailsButton;
    TileBox m_badge;
    TileBox m_pictureBox;
    int m_cw = 8;
    int m_lh = 16;
    int m_textLeft = 5;
    int m_textTop = kTextTopMargin;
    int m_width = 0;
    int m_height = 0;
    std::mutex m_lock;
    // The bitmap outlives the device context it is selected into.
    CBitmap m_bitmap;
    CDC m_picture;
    HGDIOBJ m_oldBitmap = nullptr;
    HGDIOBJ m_oldFont = nullptr;
    PngImage m_kindImage;
};
