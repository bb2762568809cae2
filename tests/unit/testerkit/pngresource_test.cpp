// PNG resources of the running program as GDI+ images: the testers' pictures, a picture of known
// colours, and what a missing or broken resource gives.
#include <gtest/gtest.h>

#include <cstring>

#include "fw/gdi.h"
#include "testerkit/pngresource.h"

namespace {

const UINT kSixColours = 200;   // 3 x 2 pixels (testerkit_tests.rc)
const UINT kNotAPicture = 201;  // type PNG, but no picture in it

// Width and height as the IHDR chunk of the resource's own bytes gives them.
bool PngHeaderSize(UINT id, UINT* width, UINT* height) {
    HMODULE self = ::GetModuleHandleW(nullptr);
    HRSRC res = ::FindResourceW(self, MAKEINTRESOURCEW(id), L"PNG");
    if (!res || ::SizeofResource(self, res) < 24) return false;
    const auto* b = static_cast<const unsigned char*>(::LockResource(::LoadResource(self, res)));
    if (!b || std::memcmp(b + 12, "IHDR", 4) != 0) return false;
    auto be32 = [](const unsigned char* p) { return UINT(p[0]) << 24 | UINT(p[1]) << 16 | UINT(p[2]) << 8 | UINT(p[3]); };
    *width = be32(b + 16);
    *height = be32(b + 20);
    return true;
}

TEST(PngResource, EveryPictureOfTheTestersLoadsAtTheSizeOfItsPng) {
    for (UINT id : {IDR_PNG_BANNER, IDR_PNG_DRIVE_HDD, IDR_PNG_DRIVE_SSD, IDR_PNG_DRIVE_OTHER, IDR_PNG_DRIVE_REMOVABLE}) {
        UINT width = 0, height = 0;
        ASSERT_TRUE(PngHeaderSize(id, &width, &height)) << "resource " << id;
        PngImage image;
        ASSERT_EQ(1, LoadPngResource(image, id)) << "resource " << id;
        ASSERT_TRUE(image) << "resource " << id;
        EXPECT_EQ(width, image->GetWidth()) << "resource " << id;
        EXPECT_EQ(height, image->GetHeight()) << "resource " << id;
    }
}

TEST(PngResource, TheBannerIsLoadedWhenNoIdIsGiven) {
    UINT width = 0, height = 0;
    ASSERT_TRUE(PngHeaderSize(IDR_PNG_BANNER, &width, &height));
    PngImage image;
    ASSERT_EQ(1, LoadPngResource(image));
    EXPECT_EQ(width, image->GetWidth());
    EXPECT_EQ(height, image->GetHeight());
}

// The image still reads its stream when it is drawn, after the loader has returned: the memory
// block behind the stream must live as long as the image.
TEST(PngResource, DrawsTheColoursOfThePngAfterLoading) {
    PngImage image;
    ASSERT_EQ(1, LoadPngResource(image, kSixColours));
    PngImage owner = std::move(image);  // the block goes with the image to its new owner
    ASSERT_TRUE(owner);
    EXPECT_FALSE(image);

    CClientDC screen(nullptr);
    CDC mem;
    ASSERT_TRUE(mem.CreateCompatibleDC(&screen));
    CBitmap bitmap;
    ASSERT_TRUE(bitmap.CreateCompatibleBitmap(&screen, 30, 20));
    CBitmap* old = mem.SelectObject(&bitmap);
    {
        Gdiplus::Graphics g(mem.GetSafeHdc());
        g.SetInterpolationMode(Gdiplus::InterpolationModeNearestNeighbor);
        g.SetPixelOffsetMode(Gdiplus::PixelOffsetModeHalf);
        ASSERT_EQ(Gdiplus::Ok, g.DrawImage(owner.get(), Gdiplus::Rect(0, 0, 30, 20), 0, 0, 3, 2, Gdiplus::UnitPixel));
    }
    const COLORREF expected[2][3] = {{RGB(255, 0, 0), RGB(0, 128, 0), RGB(0, 0, 255)},
                                     {RGB(255, 255, 255), RGB(0, 0, 0), RGB(255, 200, 0)}};
    for (int row = 0; row < 2; ++row) {
        for (int col = 0; col < 3; ++col) {
            EXPECT_EQ(expected[row][col], mem.GetPixel(col * 10 + 5, row * 10 + 5)) << "pixel " << col << "," << row;
        }
    }
    mem.SelectObject(old);
}

TEST(PngResource, MissingOrBrokenResourceGivesZeroAndNoImage) {
    struct {
        const char* what;
        UINT id;
        HMODULE module;
    } cases[] = {
        {"missing id", 4242, nullptr},
        {"not a picture", kNotAPicture, nullptr},
        {"module without pictures", IDR_PNG_BANNER, ::GetModuleHandleW(L"kernel32.dll")},
    };
    for (const auto& c : cases) {
        PngImage image;
        ASSERT_EQ(1, LoadPngResource(image, IDR_PNG_DRIVE_HDD));
        EXPECT_EQ(0, LoadPngResource(image, c.id, c.module)) << c.what;
        EXPECT_FALSE(image) << c.what << ": the image held before is gone, none in its place";
    }
}

}  // namespace
