// Pictures loaded through GDI+ into a 32-bit DIB section.
#pragma once

#include <windows.h>

#include "fw/strings.h"

class CImage {
public:
    CImage() = default;
    CImage(const CImage&) = delete;
    CImage& operator=(const CImage&) = delete;
    ~CImage() { Destroy(); }

    // Any format GDI+ reads (BMP, PNG, JPEG, GIF). S_OK or an error HRESULT.
    HRESULT Load(LPCWSTR path);
    // A picture stored as a resource of the given type ("PNG") in this program.
    HRESULT LoadFromResource(HINSTANCE instance, UINT id, LPCWSTR type);
    void Attach(HBITMAP bmp);
    HBITMAP Detach();
    void Destroy();
    bool IsNull() const { return m_hBitmap == nullptr; }
    int GetWidth() const { return m_width; }
    int GetHeight() const { return m_height; }
    // Colour of a pixel as COLORREF; CLR_INVALID outside the picture.
    COLORREF GetPixel(int x, int y) const;
    BOOL Draw(HDC dc, int x, int y) const;
    BOOL Draw(HDC dc, const RECT& dest) const;
    operator HBITMAP() const { return m_hBitmap; }

private:
    HRESULT FromGdiplusBitmap(void* bitmap);
    HBITMAP m_hBitmap = nullptr;
    int m_width = 0;
    int m_height = 0;
};

namespace fw {
// Starts GDI+ once for the process.
bool EnsureGdiplus();
}
