// BMP: saved with the library's defaults; its header read by the library,
// and it never carries an orientation.
#include "engine/formats/declared_layout.h"
#include "engine/formats/encoded_header.h"
#include "engine/formats/encoded_structure.h"
#include "engine/formats/format_home.h"

namespace scalora {

namespace {

std::optional<DeclaredLayout> bmp_declared_layout(const std::string& prefix, const std::string&) {
    return library_declared_layout(prefix, format_code::bmp, 1);
}

}  // namespace

extern const FormatHome bmp_home{
    .code = format_code::bmp,
    .name = "BMP",
    .holds = {.alpha = true, .animation = false, .profile = false, .metadata = false},
    .declared_layout = bmp_declared_layout,
    .declares_decoded_sides = true,
    .encoded_sides = bmp_encoded_sides,
    .encoded_is_whole = bmp_encoded_is_whole,
};

}  // namespace scalora
