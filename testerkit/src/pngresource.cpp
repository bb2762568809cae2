/*
 * Loads a PNG resource into a GDI+ image. The resource bytes are copied into a GMEM_FIXED block,
 * wrapped in a stream that does not own the block, and decoded with Image::FromStream. On success
 * the block passes to the PngImageDeleter inside the PngImage, which deletes the image before
 * freeing the block. On any failure GlobalBlock frees the block and image stays empty.
 */
#include "testerkit/pngresource.h"

#include <cstring>

#include "fw/app.h"
#include "fw/image.h"

namespace {
// The block until the image owns it.
struct GlobalBlock {
    HGLOBAL h = nullptr;
    ~GlobalBlock() {
        if (h) ::GlobalFree(h);
    }
    HGLOBAL Release() {
        HGLOBAL r = h;
        h = nullptr;
        return r;
    }
};
struct StreamRelease {
    void operator()(IStream* s) const { s->Release(); }
};
}  // namespace

void PngImageDeleter::operator()(Gdiplus::Image* image) {
    std::default_delete<Gdiplus::Image>()(image);
    if (block) ::GlobalFree(block);
    block = nullptr;
}

int LoadPngResource(PngImage& image, UINT id, HMODULE module) {
    // Emptied first, so every failing return leaves image empty.
    image.reset();
    if (!fw::EnsureGdiplus()) return 0;
    if (!module) module = AfxGetResourceHandle();
    HRSRC res = ::FindResourceW(module, MAKEINTRESOURCEW(id), L"PNG");
    if (!res) return 0;
    HGLOBAL loaded = ::LoadResource(module, res);
    const void* bytes = loaded ? ::LockResource(loaded) : nullptr;
    const DWORD size = ::SizeofResource(module, res);
    if (!bytes || size == 0) return 0;

    // Destroyed in reverse order on every early return: image, stream, block.
    GlobalBlock block{::GlobalAlloc(GMEM_FIXED, size)};
    if (!block.h) return 0;
    void* copy = ::GlobalLock(block.h);
    if (!copy) return 0;
    std::memcpy(copy, bytes, size);
    IStream* raw = nullptr;
    // FALSE keeps the block's ownership out of the stream, so releasing the stream leaves the
    // block for GlobalBlock or the deleter to free.
    const HRESULT hr = ::CreateStreamOnHGlobal(block.h, FALSE, &raw);
    std::unique_ptr<IStream, StreamRelease> stream(SUCCEEDED(hr) ? raw : nullptr);
    std::unique_ptr<Gdiplus::Image> picture(stream ? Gdiplus::Image::FromStream(stream.get()) : nullptr);
    ::GlobalUnlock(block.h);
    if (!picture || picture->GetLastStatus() != Gdiplus::Ok) return 0;
    stream.reset();
    // block.Release hands the block to the deleter, so ~GlobalBlock no longer frees it.
    image = PngImage(picture.release(), PngImageDeleter{block.Release()});
    return 1;
}
