// The skin of the caption-less windows: which picture a window takes, and the band that drags it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "resource.h"
#include "skinwindow.h"
#include "testkit/tempdir.h"

namespace {

using testkit::TempDir;

// A 24-bit BMP file of w x h pixels in one colour, with one pixel of another at (x, y).
std::string MakeBmp(int w, int h, COLORREF back, int x, int y, COLORREF spot) {
    // Each BMP row is padded to a multiple of four bytes: a width of 1000 gives 3000 bytes as is,
    // while a width of 5 gives 15 bytes, rounded up to 16.
    const int stride = (w * 3 + 3) & ~3;
    BITMAPFILEHEADER fh{};
    BITMAPINFOHEADER ih{};
    ih.biSize = sizeof(ih);
    ih.biWidth = w;
    ih.biHeight = h;
    ih.biPlanes = 1;
    ih.biBitCount = 24;
    ih.biSizeImage = static_cast<DWORD>(stride * h);
    // The standard 'BM' signature, read as a little-endian WORD.
    fh.bfType = 0x4D42;
    // A 24-bit BMP has no colour table, so the pixels start right after the two headers.
    fh.bfOffBits = sizeof(fh) + sizeof(ih);
    fh.bfSize = fh.bfOffBits + ih.biSizeImage;
    std::string bytes(reinterpret_cast<const char*>(&fh), sizeof(fh));
    bytes.append(reinterpret_cast<const char*>(&ih), sizeof(ih));
    std::string pixels(ih.biSizeImage, '\0');
    for (int row = 0; row < h; ++row) {
        for (int col = 0; col < w; ++col) {
            COLORREF c = (col == x && row == y) ? spot : back;
            // A positive biHeight stores rows bottom-up, so picture row y goes to file row h-1-y;
            // for h=520 and y=190 that is file row 329.
            char* px = &pixels[(h - 1 - row) * stride + col * 3];
            // A 24-bit BMP stores each pixel's bytes as blue, green, red.
            px[0] = static_cast<char>(GetBValue(c));
            px[1] = static_cast<char>(GetGValue(c));
            px[2] = static_cast<char>(GetRValue(c));
        }
    }
    return bytes + pixels;
}

CString WriteBytes(const TempDir& dir, const wchar_t* name, const std::string& bytes) {
    CString path = dir.path + name;
    // CREATE_ALWAYS overwrites a file of the same name left by an earlier case.
    HANDLE h = ::CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD done = 0;
    ::WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &done, nullptr);
    ::CloseHandle(h);
    return path;
}

CSize PictureSize(CBitmap& picture) {
    BITMAP bm{};
    picture.GetBitmap(&bm);
    return CSize(bm.bmWidth, bm.bmHeight);
}

TEST(WindowPicture, OnlyASkinOfTheDesignSizeReplacesTheBuiltInPicture) {
    TempDir dir;
    const COLORREF back = RGB(10, 20, 30), spot = RGB(200, 100, 50);
    CBitmap builtIn;
    ASSERT_TRUE(builtIn.LoadBitmap(IDB_BACKGROUND));
    const CSize builtInSize = PictureSize(builtIn);
    // The built-in pixel is read at the spot's own point, so a refused skin shows as this value
    // there and not as spot.
    const COLORREF builtInPixel = PicturePixel(builtIn, 35, 190);

    struct Case {
        const wchar_t* name;
        std::string bytes;  // empty: no file
        bool taken;
    };
    const Case cases[] = {
        {L"fits.bmp", MakeBmp(1000, 520, back, 35, 190, spot), true},
        {L"big.bmp", MakeBmp(1024, 768, back, 35, 190, spot), false},
        {L"short.bmp", MakeBmp(1000, 519, back, 35, 190, spot), false},
        {L"broken.bmp", "BM not a picture", false},
        {L"missing.bmp", "", false},
        {L"", "", false},  // no skin named
    };
    for (const Case& c : cases) {
        // With no bytes, a non-empty name gives a path to a file never written ("missing.bmp"),
        // and an empty name gives an empty path.
        CString path = c.bytes.empty() ? (*c.name ? dir.path + c.name : CString()) : WriteBytes(dir, c.name, c.bytes);
        CBitmap picture;
        EXPECT_EQ(c.taken, LoadWindowPicture(picture, IDB_BACKGROUND, path)) << c.name;
        if (c.taken) {
            // Only 1000 x 520 is taken; both 1024 x 768 and 1000 x 519 fall back to the built-in
            // picture.
            EXPECT_EQ(CSize(1000, 520), PictureSize(picture)) << c.name;
            EXPECT_EQ(spot, PicturePixel(picture, 35, 190)) << c.name;
            // The neighbour's check shows that the spot is found at exactly (35, 190), so the rows
            // were read in the order they were written.
            EXPECT_EQ(back, PicturePixel(picture, 36, 190)) << c.name;
        } else {
            EXPECT_EQ(builtInSize, PictureSize(picture)) << c.name;
            EXPECT_EQ(builtInPixel, PicturePixel(picture, 35, 190)) << c.name;
        }
    }
}

TEST(WindowPicture, PixelOutsideThePictureIsInvalid) {
    CBitmap picture;
    // An empty path returns false but still leaves the built-in picture loaded for the checks
    // below.
    ASSERT_TRUE(LoadWindowPicture(picture, IDB_BACKGROUND, CString()) == false);
    const CSize size = PictureSize(picture);
    EXPECT_EQ(CLR_INVALID, PicturePixel(picture, -1, 0));
    // size.cx and size.cy are one past the last pixel, so they count as outside.
    EXPECT_EQ(CLR_INVALID, PicturePixel(picture, size.cx, 0));
    EXPECT_EQ(CLR_INVALID, PicturePixel(picture, 0, size.cy));
    EXPECT_NE(CLR_INVALID, PicturePixel(picture, size.cx - 1, size.cy - 1));
    CBitmap none;
    // A CBitmap that holds no bitmap gives CLR_INVALID for any point.
    EXPECT_EQ(CLR_INVALID, PicturePixel(none, 0, 0));
}

// The drag band: above 90 design units and right of 100, and only where the point is in the
// client area; at 1.5 times the band grows with the picture.
TEST(CaptionBand, TopRightOfThePictureDragsTheWindow) {
    struct Case {
        double scale;
        int x, y;
        LRESULT hit, want;
    };
    // At 1.5 the limits become x > 150 and y < 135, so (151, 134) drags while (150, 40) and (500,
    // 135) stay client; HTCLOSE and HTNOWHERE come back unchanged.
    const Case cases[] = {
        {1.0, 101, 0, HTCLIENT, HTCAPTION},  {1.0, 999, 89, HTCLIENT, HTCAPTION}, {1.0, 100, 40, HTCLIENT, HTCLIENT},
        {1.0, 500, 90, HTCLIENT, HTCLIENT},  {1.0, 500, 40, HTCLOSE, HTCLOSE},    {1.0, 500, 40, HTNOWHERE, HTNOWHERE},
        {1.5, 151, 134, HTCLIENT, HTCAPTION}, {1.5, 150, 40, HTCLIENT, HTCLIENT}, {1.5, 500, 135, HTCLIENT, HTCLIENT},
    };
    for (const Case& c : cases) {
        DpiScaled scale;
        // Both axes get the same factor, so the band grows evenly.
        scale.m_scaleX = scale.m_scaleY = c.scale;
        EXPECT_EQ(c.want, CaptionBandHitTest(CPoint(c.x, c.y), c.hit, scale)) << c.scale << " at " << c.x << "," << c.y;
    }
}

}  // namespace
