/*
 * Loads pictures through GDI+ and keeps them as a GDI bitmap handle plus width and height, which
 * CImage owns and deletes in Destroy. Load and LoadFromResource both build a GDI+ bitmap, one from
 * a file path and the other from a stream over a copy of the resource bytes. Each hands that
 * bitmap to FromGdiplusBitmap, which converts it to an HBITMAP and disposes of the GDI+ object.
 * EnsureGdiplus starts GDI+ once per process on first use. GetPixel and Draw select the bitmap
 * into a temporary memory DC for each call.
 */
#include "fw/image.h"

#include <objidl.h>
#include <gdiplus.h>

#include <mutex>

namespace fw {
bool EnsureGdiplus() {
    // The static is initialised once, thread-safely by C++ rules; a failed startup is remembered
    // and never retried, and the token is not kept, so GDI+ stays started for the life of the
    // process.
    static bool ok = [] {
        ULONG_PTR token = 0;
        Gdiplus::GdiplusStartupInput input;
        return Gdiplus::GdiplusStartup(&token, &input, nullptr) == Gdiplus::Ok;
    }();
    return ok;
}
}  // namespace fw

HRESULT CImage::FromGdiplusBitmap(void* p) {
    auto* bitmap = static_cast<Gdiplus::GpBitmap*>(p);
    UINT w = 0, h = 0;
    Gdiplus::DllExports::GdipGetImageWidth(bitmap, &w);
    Gdiplus::DllExports::GdipGetImageHeight(bitmap, &h);
    HBITMAP hbm = nullptr;
    // The last argument is the ARGB background that transparent pixels are blended over.
    Gdiplus::GpStatus st = Gdiplus::DllExports::GdipCreateHBITMAPFromBitmap(bitmap, &hbm, 0xFF000000);
    // The GDI+ bitmap is disposed of on every path, so a caller gives up ownership of it by
    // calling this.
    Gdiplus::DllExports::GdipDisposeImage(bitmap);
    if (st != Gdiplus::Ok || !hbm) return E_FAIL;
    // The old bitmap is destroyed only once conversion has succeeded, so a failed load leaves the
    // previous image as it was.
    Destroy();
    m_hBitmap = hbm;
    m_width = static_cast<int>(w);
    m_height = static_cast<int>(h);
    return S_OK;
}

HRESULT CImage::Load(LPCWSTR path) {
    if (!path || !*path || !fw::EnsureGdiplus()) return E_FAIL;
    Gdiplus::GpBitmap* bitmap = nullptr;
    if (Gdiplus::DllExports::GdipCreateBitmapFromFile(path, &bitmap) != Gdiplus::Ok || !bitmap) return E_FAIL;
    return FromGdiplusBitmap(bitmap);
}

HRESULT CImage::LoadFromResource(HINSTANCE instance, UINT id, LPCWSTR type) {
    if (!fw::EnsureGdiplus()) return E_FAIL;
    HRSRC res = ::FindResourceW(instance, MAKEINTRESOURCEW(id), type);
    if (!res) return E_FAIL;
    DWORD size = ::SizeofResource(instance, res);
    const void* data = ::LockResource(::LoadResource(instance, res));
    if (!data || !size) return E_FAIL;
    // The bytes are copied into movable global memory because CreateStreamOnHGlobal takes an
    // HGLOBAL; with fDeleteOnRelease TRUE, releasing the stream frees that memory.
    HGLOBAL mem = ::GlobalAlloc(GMEM_MOVEABLE, size);
    if (!mem) return E_OUTOFMEMORY;
    void* dst = ::GlobalLock(mem);
    memcpy(dst, data, size);
    ::GlobalUnlock(mem);
    IStream* stream = nullptr;
    if (FAILED(::CreateStreamOnHGlobal(mem, TRUE, &stream))) {
        ::GlobalFree(mem);
        return E_FAIL;
    }
    Gdiplus::GpBitmap* bitmap = nullptr;
    Gdiplus::GpStatus st = Gdiplus::DllExports::GdipCreateBitmapFromStream(stream, &bitmap);
    HRESULT hr = (st == Gdiplus::Ok && bitmap) ? FromGdiplusBitmap(bitmap) : E_FAIL;
    // The stream is released only after conversion, because GDI+ may read from it for as long as
    // the bitmap made from it exists.
    stream->Release();
    return hr;
}

void CImage::Attach(HBITMAP bmp) {
    Destroy();
    m_hBitmap = bmp;
    BITMAP bm{};
    // GetObjectW reports a negative height for top-down DIBs, so the absolute value is stored; if
    // the query fails, both sizes stay 0 from Destroy.
    if (bmp && ::GetObjectW(bmp, sizeof(bm), &bm)) {
        m_width = bm.bmWidth;
        m_height = bm.bmHeight < 0 ? -bm.bmHeight : bm.bmHeight;
    }
}

// Gives ownership to the caller: the handle is cleared here but not deleted.
HBITMAP CImage::Detach() {
    HBITMAP h = m_hBitmap;
    m_hBitmap = nullptr;
    m_width = m_height = 0;
    return h;
}

void CImage::Destroy() {
    if (m_hBitmap) ::DeleteObject(m_hBitmap);
    m_hBitmap = nullptr;
    m_width = m_height = 0;
}

COLORREF CImage::GetPixel(int x, int y) const {
    // Coordinates outside the image return CLR_INVALID without any GDI call.
    if (!m_hBitmap || x < 0 || y < 0 || x >= m_width || y >= m_height) return CLR_INVALID;
    HDC mem = ::CreateCompatibleDC(nullptr);
    HGDIOBJ old = ::SelectObject(mem, m_hBitmap);
    COLORREF c = ::GetPixel(mem, x, y);
    ::SelectObject(mem, old);
    ::DeleteDC(mem);
    return c;
}

BOOL CImage::Draw(HDC dc, int x, int y) const {
    // Draws at natural size: a 32 × 20 image at (5, 5) becomes the rectangle 5, 5 to 37, 25.
    RECT r{x, y, x + m_width, y + m_height};
    return Draw(dc, r);
}

BOOL CImage::Draw(HDC dc, const RECT& dest) const {
    if (!m_hBitmap) return FALSE;
    HDC mem = ::CreateCompatibleDC(dc);
    HGDIOBJ old = ::SelectObject(mem, m_hBitmap);
    // HALFTONE gives smoother scaling; the caller's mode is restored after the blit, and the
    // memory DC gets its old bitmap back before deletion.
    int mode = ::SetStretchBltMode(dc, HALFTONE);
    BOOL ok = ::StretchBlt(dc, dest.left, dest.top, dest.right - dest.left, dest.bottom - dest.top, mem, 0, 0, m_width,
                           m_height, SRCCOPY);
    ::SetStretchBltMode(dc, mode);
    ::SelectObject(mem, old);
    ::DeleteDC(mem);
    return ok;
}
