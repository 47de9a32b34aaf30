/*
 * Tells the size a picture declares from the first part of its file, without decoding pixels.
 * declared_layout passes the prefix to the function in the format's home; that function may use
 * library_declared_layout, which has FreeImage load only the header and layout_of_header turn it
 * into a layout. Whatever cannot be told comes back as nullopt.
 */
#include "engine/formats/declared_layout.h"

#include "engine/formats/image_library.h"
#include "engine/pixels/bitmap.h"

#include <algorithm>

namespace scalora {

namespace {

// The library's header-only bitmap of a file's first part.
Bitmap header_of(const std::string& prefix, std::int16_t format) {
    // FreeImage wraps these bytes without copying them, so prefix must outlive the stream.
    FIMEMORY* memory = FreeImage_OpenMemory(reinterpret_cast<BYTE*>(const_cast<char*>(prefix.data())),
                                            static_cast<DWORD>(prefix.size()));
    if (memory == nullptr) return nullptr;
    Bitmap header(FreeImage_LoadFromMemory(library_format(format), memory, FIF_LOAD_NOPIXELS));
    FreeImage_CloseMemory(memory);
    return header;
}

}  // namespace

std::optional<DeclaredLayout> library_declared_layout(const std::string& prefix, std::int16_t format,
                                                      std::optional<int> orientation) {
    // A plugin without header-only loading would ignore FIF_LOAD_NOPIXELS and decode the pixels.
    if (!FreeImage_FIFSupportsNoPixels(library_format(format))) return std::nullopt;
    quiet_image_library();
    return layout_of_header(header_of(prefix, format), orientation);
}

std::optional<DeclaredLayout> layout_of_header(const Bitmap& header, std::optional<int> orientation) {
    if (!header) return std::nullopt;
    // Deeper pixels than the working 4 bytes keep their own depth.
    const std::int64_t bytes = (static_cast<std::int64_t>(FreeImage_GetBPP(header.get())) + 7) / 8;
    DeclaredLayout layout;
    // Clamped while still unsigned: a declared width of 4000000000 would turn negative as int32,
    // but becomes largest_side + 1, still above the limit.
    layout.size = {static_cast<std::int32_t>(std::min<unsigned>(FreeImage_GetWidth(header.get()), largest_side + 1)),
                   static_cast<std::int32_t>(std::min<unsigned>(FreeImage_GetHeight(header.get()), largest_side + 1))};
    // The default is the floor: 48 bits give 6 bytes.
    layout.bytes_per_pixel = std::max(layout.bytes_per_pixel, bytes);
    layout.orientation = orientation;
    return layout;
}

std::optional<DeclaredLayout> declared_layout(const std::string& prefix, const std::string& path, std::int16_t format) {
    const FormatHome* home = format_home(format);
    if (home == nullptr || home->declared_layout == nullptr) return std::nullopt;
    return home->declared_layout(prefix, path);
}

}  // namespace scalora
