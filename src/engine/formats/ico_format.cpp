// ICO: saved with the library's defaults. Its worker reads its largest
// image, so the sides its header gives are not those decoded; its
// directory holds each side in one byte, 0 for 256 and more.
#include "engine/formats/declared_layout.h"
#include "engine/formats/encoded_header.h"
#include "engine/formats/encoded_structure.h"
#include "engine/formats/format_home.h"

namespace scalora {

namespace {

std::optional<DeclaredLayout> ico_declared_layout(const std::string& prefix, const std::string&) {
    return library_declared_layout(prefix, format_code::ico, std::nullopt);
}

}  // namespace

extern const FormatHome ico_home{
    .code = format_code::ico,
    .name = "ICO",
    .holds = {.alpha = true, .animation = false, .profile = false, .metadata = false},
    .declared_layout = ico_declared_layout,
    .encoded_sides = ico_encoded_sides,
    .encoded_is_whole = ico_encoded_is_whole,
    .largest_declared_side = 255,
};

}  // namespace scalora
