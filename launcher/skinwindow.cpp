/*
 * Skins a caption-less window. LoadWindowPicture picks the built-in or skin bitmap,
 * FitWindowToPicture sizes and centres the window to it, CaptionBandHitTest makes the top band a
 * drag area, and DrawBackgroundPicture paints it. The picture must be loaded before fitting, and
 * the same DpiScaled factors drive both sizing and hit testing.
 */
#include "skinwindow.h"

#include <objidl.h>
#include <gdiplus.h>

#include "fw/image.h"

bool LoadWindowPicture(CBitmap& picture, UINT builtInId, const CString& skinPath) {
    picture.DeleteObject();
    // The built-in bitmap is loaded first, so every failed skin below leaves it in place.
    picture.LoadBitmap(builtInId);
    if (skinPath.IsEmpty()) return false;
    CImage skin;
    if (FAILED(skin.Load(skinPath))) return false;
    if (skin.GetWidth() != kSkinWidth || skin.GetHeight() != kSkinHeight) return false;
    // Detach hands the bitmap over, so the CImage no longer frees it.
    picture.Attach(skin.Detach());
    return true;
}

COLORREF PicturePixel(CBitmap& picture, int x, int y) {
    BITMAP bm{};
    if (!picture.m_hObject || !picture.GetBitmap(&bm)) return CLR_INVALID;
    if (x < 0 || y < 0 || x >= bm.bmWidth || y >= bm.bmHeight) return CLR_INVALID;
    CDC mem;
    // A null argument makes the memory DC compatible with the screen.
    mem.CreateCompatibleDC(nullptr);
    CBitmap* old = mem.SelectObject(&picture);
    COLORREF c = mem.GetPixel(x, y);
    mem.SelectObject(old);
    return c;
}

void RemoveCaption(CWnd& window) {
    // SWP_FRAMECHANGED makes the window recompute its frame without the caption; the second call
    // puts back the system menu and the minimize box.
    window.ModifyStyle(WS_CAPTION, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    window.ModifyStyle(0, WS_SYSMENU | WS_MINIMIZEBOX);
}

void FitWindowToPicture(CWnd& window, CBitmap& picture, const DpiScaled& scale) {
    BITMAP bm{};
    picture.GetBitmap(&bm);
    CRect outer, client;
    window.GetWindowRect(&outer);
    window.GetClientRect(&client);
    // The frame size (window minus client) is added to the scaled picture; at 1.5, a
    // 1000-pixel-wide picture needs a 1500-pixel client area.
    int w = static_cast<int>(bm.bmWidth * scale.m_scaleX) + outer.Width() - client.Width();
    int h = static_cast<int>(bm.bmHeight * scale.m_scaleY) + outer.Height() - client.Height();
    CRect desktop;
    ::GetWindowRect(::GetDesktopWindow(), &desktop);
    window.SetWindowPos(nullptr, (desktop.Width() - w) / 2, (desktop.Height() - h) / 2, w, h,
                        SWP_NOZORDER | SWP_NOOWNERZORDER | SWP_NOACTIVATE);
}

LRESULT CaptionBandHitTest(CPoint client, LRESULT hit, const DpiScaled& scale) {
    // At scale 1.0, a point with y below 90 and x above 100 drags the window; at 1.5 the limits
    // become 135 and 150.
    if (hit == HTCLIENT && client.y < scale.ScaleY(90) && client.x > scale.ScaleX(100)) return HTCAPTION;
    return hit;
}

void DrawBackgroundPicture(CDC& dc, CBitmap& picture, const CRect& to, bool smooth, int stretchMode) {
    BITMAP bm{};
    if (!picture.m_hObject || !picture.GetBitmap(&bm)) return;
    // Any GDI+ failure falls through to StretchBlt.
    if (smooth && fw::EnsureGdiplus()) {
        Gdiplus::GpBitmap* image = nullptr;
        Gdiplus::GpGraphics* graphics = nullptr;
        bool drawn = false;
        if (Gdiplus::DllExports::GdipCreateBitmapFromHBITMAP(picture, nullptr, &image) == Gdiplus::Ok &&
            Gdiplus::DllExports::GdipCreateFromHDC(dc, &graphics) == Gdiplus::Ok) {
            Gdiplus::DllExports::GdipSetInterpolationMode(graphics, Gdiplus::InterpolationModeHighQualityBicubic);
            drawn = Gdiplus::DllExports::GdipDrawImageRectI(graphics, image, to.left, to.top, to.Width(), to.Height()) ==
                    Gdiplus::Ok;
        }
        if (graphics) Gdiplus::DllExports::GdipDeleteGraphics(graphics);
        if (image) Gdiplus::DllExports::GdipDisposeImage(image);
        if (drawn) return;
    }
    CDC mem;
    mem.CreateCompatibleDC(&dc);
    CBitmap* old = mem.SelectObject(&picture);
    dc.SetStretchBltMode(stretchMode);
    ::SetBrushOrgEx(dc, 0, 0, nullptr);
    dc.StretchBlt(to.left, to.top, to.Width(), to.Height(), &mem, 0, 0, bm.bmWidth, bm.bmHeight, SRCCOPY);
    mem.SelectObject(old);
}
