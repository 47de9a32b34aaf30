// Ownership of FreeImage's handles: every bitmap, multi-page bitmap and memory
// stream is held by a std::unique_ptr whose deleter releases it, so no path
// frees by hand and none frees twice.
#pragma once

#include <FreeImage.h>

#include <cstdint>
#include <memory>

namespace scalora {

struct BitmapUnload {
    void operator()(FIBITMAP* bitmap) const { FreeImage_Unload(bitmap); }
};
using Bitmap = std::unique_ptr<FIBITMAP, BitmapUnload>;

struct MemoryClose {
    void operator()(FIMEMORY* memory) const { FreeImage_CloseMemory(memory); }
};
using MemoryStream = std::unique_ptr<FIMEMORY, MemoryClose>;

// A multi-page bitmap. One opened on a memory stream must be closed before
// the stream, so it is declared after it.
struct MultiBitmapClose {
    void operator()(FIMULTIBITMAP* pages) const { FreeImage_CloseMultiBitmap(pages, 0); }
};
using MultiBitmap = std::unique_ptr<FIMULTIBITMAP, MultiBitmapClose>;

// The library's own type for one of our 16-bit format codes.
inline FREE_IMAGE_FORMAT library_format(std::int16_t code) { return static_cast<FREE_IMAGE_FORMAT>(code); }

}  // namespace scalora
