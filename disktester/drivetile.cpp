/*
 * Draws a drive tile into an off-screen memory DC (m_picture, backed by m_bitmap at the tile's
 * size) and copies that picture to the screen when painted. CreateTile measures the font, builds
 * the DC, places the details button and selection box, and has RenderTile draw the whole picture;
 * the later setters redraw only their own part. Every drawing into m_picture and OnPaint's copy
 * out of it hold m_lock, while ShowPart invalidates the part after the lock is released. Clicks on
 * the selection box toggle the selection, and the details button runs m_rescan on the
 * user-interface thread.
 */
#include "drivetile.h"

#include <gdiplus.h>

#include "common/fonts.h"
#include "runstate.h"
#include "settings.h"

const COLORREF kBadgeColours[4] = {0x21CD00, 0x006AFF, 0x0000C8, 0x424242};
const wchar_t kDetailsButtonText[] = L"詳細情報";

namespace {
CRect ToRect(const TileBox& b) { return CRect(b.left, b.top, b.Right(), b.Bottom()); }
// One centred line, with DT_NOPREFIX so an ampersand is drawn as itself.
const UINT kOneLine = DT_SINGLELINE | DT_NOPREFIX | DT_CENTER | DT_VCENTER;
}  // namespace

UINT DriveKindPicture(BYTE kind) {
    // Kinds 1, 2 and 5 have their own picture; every other kind, 0 included, gets the generic one.
    switch (kind) {
        case 1: return IDR_PNG_DRIVE_HDD;
        case 2: return IDR_PNG_DRIVE_SSD;
        case 5: return IDR_PNG_DRIVE_REMOVABLE;
        default: return IDR_PNG_DRIVE_OTHER;
    }
}

BEGIN_MESSAGE_MAP(CDriveStatic, CStatic)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_LBUTTONUP()
    ON_WM_DESTROY()
END_MESSAGE_MAP()

CDriveStatic::~CDriveStatic() {
    // The original bitmap and font go back into the DC before the members are destroyed, since GDI
    // cannot delete a bitmap still selected into a DC.
    if (m_picture.GetSafeHdc()) {
        if (m_oldFont) m_picture.SelectObject(m_oldFont);
        if (m_oldBitmap) m_picture.SelectObject(m_oldBitmap);
    }
}

BOOL CDriveStatic::CreateTile(const CString& text, const CRect& rect, CWnd* parent, UINT id, int compact) {
    m_compact = compact;
    if (!Create(text, WS_CHILD | WS_VISIBLE | SS_NOTIFY, rect, parent, id)) return FALSE;
    m_width = rect.Width();
    m_height = rect.Height();
    // The width and height of the digit 1 in the tile font set the character width and line
    // height; a zero measure keeps the defaults 8 and 16.
    CClientDC screen(this);
    CFont& font = SuiteFont(kTileFontTenths);
    HGDIOBJ old = screen.SelectObject(static_cast<HGDIOBJ>(font.m_hObject));
    CSize one = screen.GetTextExtent(L"1");
    screen.SelectObject(old);
    if (one.cx > 0) m_cw = one.cx;
    if (one.cy > 0) m_lh = one.cy;

    // The picture is built under the same lock that every later drawing takes.
    std::lock_guard<std::mutex> lock(m_lock);
    if (!m_picture.CreateCompatibleDC(&screen) || !m_bitmap.CreateCompatibleBitmap(&screen, m_width, m_height))
        return FALSE;
    m_oldBitmap = m_picture.SelectObject(static_cast<HGDIOBJ>(m_bitmap.m_hObject));
    m_oldFont = m_picture.SelectObject(static_cast<HGDIOBJ>(font.m_hObject));
    // Text is drawn without filling its background, over whatever the part already shows.
    m_picture.SetBkMode(TRANSPARENT);
    // The details button is placed once, when the tile is made: with administrator rights, while no
    // drive test runs, for a hard disk or an SSD.
    if (g_settings.isAdmin && g_runState.idle == 1 && (driveKind == 1 || driveKind == 2))
        m_detailsButton = DetailsButtonBox(m_width, m_height, m_cw, m_compact != 0);
    m_selectionBox = SelectionBox(m_height);
    RenderTile();
    return TRUE;
}

int CDriveStatic::LoadTileImages() {
    PngImage image;
    // The image is loaded outside the lock; only the swap and the redraw hold it, and the
    // invalidation comes after the lock is released.
    const int loaded = LoadPngResource(image, DriveKindPicture(driveKind));
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_kindImage = std::move(image);
        m_imageLoaded = loaded;
        RenderTile();
    }
    if (m_hWnd) Invalidate(FALSE);
    return loaded;
}

void CDriveStatic::RenderTile() {
    if (!m_picture.GetSafeHdc()) return;
    // A full redraw paints the background over the whole tile, so badges and a progress bar drawn
    // earlier are gone until they are set again.
    CRect all(0, 0, m_width, m_height);
    m_picture.FillSolidRect(&all, kTileBackground);
    if (!m_detailsButton.Empty()) DrawDetailsButton(kDetailsFrame);

    // The selection box: a white frame of 3 pixels inside the box, the tile's grey within.
    CPen pen(PS_INSIDEFRAME, 3, RGB(255, 255, 255));
    CBrush fill(kTileBackground);
    HGDIOBJ oldPen = m_picture.SelectObject(static_cast<HGDIOBJ>(pen.m_hObject));
    HGDIOBJ oldBrush = m_picture.SelectObject(static_cast<HGDIOBJ>(fill.m_hObject));
    m_picture.Rectangle(m_selectionBox.left, m_selectionBox.top, m_selectionBox.Right(), m_selectionBox.Bottom());
    // The old pen and brush go back before pen and fill are destroyed at the end of this function.
    m_picture.SelectObject(oldBrush);
    m_picture.SelectObject(oldPen);
    if (selected) DrawSelectionInside();
    // The text margin is first taken with no picture, and is taken again below when the kind image
    // is drawn.
    m_textLeft = TextLeftMargin(m_height, m_cw, nullptr);

    m_pictureBox = TileBox();
    if (m_imageLoaded && m_kindImage) {
        m_pictureBox = PictureBox(m_height, m_cw, static_cast<int>(m_kindImage->GetWidth()),
                                  static_cast<int>(m_kindImage->GetHeight()));
        Gdiplus::Graphics graphics(m_picture.GetSafeHdc());
        // The image is scaled into the picture box with bicubic sampling, pixel centres offset by
        // half a pixel.
        graphics.SetInterpolationMode(Gdiplus::InterpolationModeHighQualityBicubic);
        graphics.SetPixelOffsetMode(Gdiplus::PixelOffsetModeHalf);
        graphics.DrawImage(m_kindImage.get(), Gdiplus::Rect(m_pictureBox.left, m_pictureBox.top, m_pictureBox.width,
                                                            m_pictureBox.height));
        m_textLeft = TextLeftMargin(m_height, m_cw, &m_pictureBox);
    }
    DrawText();
}

void CDriveStatic::DrawDetailsButton(COLORREF frame) {
    // frame is kDetailsFrame normally and kDetailsFramePressed while the button's rescan runs.
    CRect r = ToRect(m_detailsButton);
    m_picture.FillSolidRect(&r, kDetailsFill);
    CBrush frameBrush(frame);
    m_picture.FrameRect(&r, &frameBrush);
    m_picture.SetTextColor(RGB(255, 255, 255));
    m_picture.DrawText(kDetailsButtonText, &r, kOneLine);
}

void CDriveStatic::DrawSelectionInside() {
    CRect r = ToRect(SelectionBoxInside(m_height));
    m_picture.FillSolidRect(&r, selected ? kSelectedFill : kTileBackground);
}

void CDriveStatic::DrawTextLine(const CString& line, int top, COLORREF colour, int right) {
    CRect r(m_textLeft, top, right, top + m_lh);
    // A line with no room (right at or left of the text margin) is skipped; a long one ends in an
    // ellipsis.
    if (r.IsRectEmpty()) return;
    m_picture.SetTextColor(colour);
    m_picture.DrawText(line, &r, DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS | DT_LEFT | DT_TOP);
}

void CDriveStatic::DrawText() {
    CString text;
    GetWindowText(text);
    CStringArray lines;
    int start = 0;
    // Splitting on newlines always yields at least one line, so lines[0] exists even for an empty
    // text; "A\nB" gives "A" and "B".
    for (;;) {
        int end = text.Find(L'\n', start);
        lines.Add(end < 0 ? text.Mid(start) : text.Mid(start, end - start));
        if (end < 0) break;
        start = end + 1;
    }
    // Texts stop short of the details button and of the badges at the right.
    int right = m_width - 6 * m_cw;
    if (!m_detailsButton.Empty()) right = m_detailsButton.left;
    right -= m_cw;
    // The compact tile shows the first two lines joined by a blank on one row; any later lines are
    // dropped.
    if (m_compact) {
        CString line = lines[0];
        if (lines.GetSize() > 1) line += L" " + lines[1];
        DrawTextLine(line, m_textTop, kTileFirstLine, right);
        return;
    }
    DrawTextLine(lines[0], m_textTop, kTileFirstLine, right);
    for (INT_PTR i = 1; i < lines.GetSize(); ++i)
        DrawTextLine(lines[i], m_textTop + static_cast<int>(i) * m_lh, kTileOtherLines, right);
}

void CDriveStatic::ShowPart(const TileBox& box) {
    if (!m_hWnd) return;
    CRect r = ToRect(box);
    ::InvalidateRect(m_hWnd, &r, FALSE);
}

void CDriveStatic::SetTileSelected(BYTE v) {
    {
        std::lock_guard<std::mutex> lock(m_lock);
        // A value already set returns without redrawing or invalidating; 255 toggles between 0 and
        // 1, any non-zero value counting as selected.
        if (v < 255) {
            if (selected == v) return;
            selected = v;
        } else {
            selected = selected ? 0 : 1;
        }
        if (m_picture.GetSafeHdc()) DrawSelectionInside();
    }
    ShowPart(SelectionBoxInside(m_height));
}

void CDriveStatic::SetTileResult(BYTE value, const wchar_t* text, int mode) {
    BadgeLook look;
    // A given text draws the badge without touching smartState or testState.
    if (text) {
        look.shown = true;
        look.colour = BadgeColourForValue(value);
        look.text = text;
    } else {
        // Modes 0 and 1 store the value in the tile's state even when BadgeFor shows nothing;
        // other modes store nothing.
        if (mode == 0) smartState = value;
        else if (mode == 1) testState = value;
        look = BadgeFor(value, mode);
        if (!look.shown) return;
    }
    TileBox box;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        // The badge box depends on the mode, so each mode has its own place; m_badge keeps the
        // last box drawn.
        box = BadgeBox(m_width, m_height, m_cw, mode);
        m_badge = box;
        // Without a picture the box is still remembered, but nothing is drawn or invalidated.
        if (!m_picture.GetSafeHdc()) return;
        CRect r = ToRect(box);
        m_picture.FillSolidRect(&r, kBadgeColours[look.colour]);
        m_picture.SetTextColor(kBadgeText);
        m_picture.DrawText(CString(look.text), &r, kOneLine);
    }
    ShowPart(box);
}

void CDriveStatic::SetTileProgress(int percent, const wchar_t* text) {
    TileBox bar;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        bar = ProgressBarBox(m_width, m_height, m_cw, m_lh, m_compact != 0);
        if (!m_picture.GetSafeHdc() || bar.Empty()) return;
        // The filled part and the rest are drawn separately, then the label over the whole bar: 40
        // with text "x" reads "40% x".
        const int done = ProgressDoneWidth(percent, bar.width);
        CRect doneRect(bar.left, bar.top, bar.left + done, bar.Bottom());
        CRect restRect(bar.left + done, bar.top, bar.Right(), bar.Bottom());
        m_picture.FillSolidRect(&doneRect, kProgressDone);
        m_picture.FillSolidRect(&restRect, kProgressRest);
        CString label;
        if (text) label.Format(L"%d%% %s", percent, text);
        else label.Format(L"%d%%", percent);
        CRect all = ToRect(bar);
        m_picture.SetTextColor(kBadgeText);
        m_picture.DrawText(label, &all, kOneLine);
    }
    ShowPart(bar);
}

COLORREF CDriveStatic::PicturePixel(int x, int y) {
    std::lock_guard<std::mutex> lock(m_lock);
    // CLR_INVALID when the tile has no picture yet.
    return m_picture.GetSafeHdc() ? m_picture.GetPixel(x, y) : CLR_INVALID;
}

void CDriveStatic::OnPaint() {
    CPaintDC dc(this);
    // The lock keeps a worker from drawing into the picture halfway through the copy.
    std::lock_guard<std::mutex> lock(m_lock);
    if (m_picture.GetSafeHdc()) dc.BitBlt(0, 0, m_width, m_height, &m_picture, 0, 0, SRCCOPY);
}

BOOL CDriveStatic::OnEraseBkgnd(CDC* dc) {
    (void)dc;
    return TRUE;  // the picture covers the whole tile
}

void CDriveStatic::OnLButtonUp(UINT flags, CPoint point) {
    (void)flags;
    if (m_selectionBox.Contains(point.x, point.y)) {
        SetTileSelected(255);
        return;
    }
    // The button only acts between runs (idle 1) and when a rescan callback is set.
    if (m_detailsButton.Contains(point.x, point.y) && g_runState.idle == 1 && m_rescan) {
        {
            std::lock_guard<std::mutex> lock(m_lock);
            DrawDetailsButton(kDetailsFramePressed);
        }
        ShowPart(m_detailsButton);
        // UpdateWindow paints the pressed frame now, before the rescan occupies this thread.
        UpdateWindow();
        m_rescan(this);
        {
            std::lock_guard<std::mutex> lock(m_lock);
            DrawDetailsButton(kDetailsFrame);
        }
        ShowPart(m_detailsButton);
    }
}

void CDriveStatic::OnDestroy() {
    // The parent paints its own background again where the tile was.
    CWnd* parent = GetParent();
    if (parent && parent->m_hWnd) {
        CRect r;
        GetWindowRect(&r);
        parent->ScreenToClient(&r);
        // TRUE has the parent erase its background there before painting.
        parent->InvalidateRect(&r, TRUE);
    }
    CStatic::OnDestroy();
}
