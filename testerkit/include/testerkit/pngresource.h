// PNG resources of the running program as GDI+ images.
#pragma once

#include <windows.h>
#include <objidl.h>
#include <gdiplus.h>

#include <memory>

#include "testerkit/pictures.h"

// Deletes the image, then frees the memory block that its stream reads from (GDI+ may decode
// from it for as long as the image lives, so the block goes with the image, never before it).
struct PngImageDeleter {
    HGLOBAL block = nullptr;
    void operator()(Gdiplus::Image* image);
};

// A GDI+ image loaded from a PNG resource, owned together with its memory block. Draw it with
// Gdiplus::Graphics::DrawImage(image.get(), ...); it is freed when the owner resets it or goes,
// which must happen while GDI+ is still started (before GdiplusShutdown).
using PngImage = std::unique_ptr<Gdiplus::Image, PngImageDeleter>;

// Loads the PNG resource id of the given module (null: the program's resource module,
// AfxGetResourceHandle) into image: 1 on success, 0 when the resource is missing or does not
// load as a picture (image is then empty). The drive pictures load with their own ids.
// GDI+ is started for the process when no one has started it yet.
int LoadPngResource(PngImage& image, UINT id = IDR_PNG_BANNER, HMODULE module = nullptr);
