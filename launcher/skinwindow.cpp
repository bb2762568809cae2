#include "skinwindow.h"

#include <objidl.h>
#include <gdiplus.h>

#include "fw/image.h"

void DrawBackgroundPicture(CDC& dc, CBitmap& picture, const CRect& to, bool smooth, int stretchMode) {
    BITMAP bm{};
    if (!picture.m_hObject || !picture.GetBitmap(&bm)) return;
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
