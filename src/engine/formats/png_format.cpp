// PNG: saved with the library's defaults; its header read by the library,
// its orientation from its Exif chunk (png_exif).
#include "engine/formats/declared_layout.h"
#include "engine/formats/encoded_header.h"
#include "engine/formats/encoded_structure.h"
#include "engine/formats/format_home.h"
#include "engine/formats/png_exif.h"

namespace scalora {

namespace {

std::optional<DeclaredLayout> png_declared_layout(const std::string& prefix, const std::string&) {
    return library_declared_layout(prefix, format_code::png, png_declared_orientation(prefix));
}

}  // namespace

extern const FormatHome png_home{
    .code = format_code::png,
    .name = "PNG",
    .holds = {.alpha = true, .animation = false, .profile = true, .metadata = true},
    .declared_layout = png_declared_layout,
    .declares_decoded_sides = true,
    .encoded_sides = png_encoded_sides,
    .encoded_is_whole = png_encoded_is_whole,
};

}  // namespace scalora
