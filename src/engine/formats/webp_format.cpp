#include "engine/formats/webp_format.h"

#include <algorithm>

namespace scalora {

int webp_save_flags(std::optional<int> quality) {
    // The plugin takes the quality from the low bits of the flags; 0 there
    // would mean its own default of 75, not ours.
    return std::clamp(quality.value_or(default_webp_quality), 1, 100);
}

}  // namespace scalora
