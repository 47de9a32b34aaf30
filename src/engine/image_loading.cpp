#include "engine/image_loading.h"

#include "engine/image_header.h"
#include "engine/image_library.h"
#include "engine/target_size.h"

namespace scalora {

namespace {

// More pixels than this are refused even when each side fits: such an image
// would need gigabytes before the first rescale.
constexpr std::uint64_t largest_pixel_count = 268'435'456;

bool exceeds_largest_side(unsigned width, unsigned height) {
    return width > static_cast<unsigned>(largest_side) || height > static_cast<unsigned>(largest_side) ||
           std::uint64_t{width} * height > largest_pixel_count;
}

// Only the format that the name promises is decoded: a file whose content
// says it is something else is not handed to that other decoder.
bool signature_agrees(const std::string& path, std::int16_t format) {
    return FreeImage_GetFileType(path.c_str(), 0) == library_format(format);
}

}  // namespace

LoadedImage load_image(const std::string& path, std::int16_t format) {
    quiet_image_library();
    if (!signature_agrees(path, format)) return {LoadStatus::unreadable, nullptr};
    if (can_read_declared_size(format)) {
        const std::optional<ImageSize> declared = read_declared_size(path, format);
        if (!declared) return {LoadStatus::unreadable, nullptr};
        if (exceeds_largest_side(declared->width, declared->height)) return {LoadStatus::too_large, nullptr};
    }
    const LibraryMessageWatch messages;
    Bitmap bitmap(FreeImage_Load(library_format(format), path.c_str(), 0));
    // A bitmap the library complained about while decoding is not trusted.
    if (!bitmap || !FreeImage_HasPixels(bitmap.get()) || messages.heard_any()) return {LoadStatus::unreadable, nullptr};
    // A header may not tell the whole truth; the decoded sides decide.
    if (exceeds_largest_side(FreeImage_GetWidth(bitmap.get()), FreeImage_GetHeight(bitmap.get()))) {
        return {LoadStatus::too_large, nullptr};
    }
    return {LoadStatus::ok, std::move(bitmap)};
}

}  // namespace scalora
