#include "engine/image_loading.h"

#include "engine/image_header.h"
#include "engine/image_library.h"
#include "engine/target_size.h"

namespace scalora {

namespace {

bool exceeds_largest_side(unsigned width, unsigned height) {
    return width > static_cast<unsigned>(largest_side) || height > static_cast<unsigned>(largest_side);
}

}  // namespace

LoadedImage load_image(const std::string& path, std::int16_t format) {
    quiet_image_library();
    if (can_read_declared_size(format)) {
        const std::optional<ImageSize> declared = read_declared_size(path, format);
        if (!declared) return {LoadStatus::unreadable, nullptr};
        if (exceeds_largest_side(declared->width, declared->height)) return {LoadStatus::too_large, nullptr};
    }
    Bitmap bitmap(FreeImage_Load(library_format(format), path.c_str(), 0));
    if (!bitmap || !FreeImage_HasPixels(bitmap.get())) return {LoadStatus::unreadable, nullptr};
    // A header may not tell the whole truth; the decoded sides decide.
    if (exceeds_largest_side(FreeImage_GetWidth(bitmap.get()), FreeImage_GetHeight(bitmap.get()))) {
        return {LoadStatus::too_large, nullptr};
    }
    return {LoadStatus::ok, std::move(bitmap)};
}

}  // namespace scalora
