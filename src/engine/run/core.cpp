/*
 * Fills the shared profile first, because the captions are computed from it.
 */
#include "engine/run/core.h"

namespace scalora {

void Core::get_size(std::string_view section) {
    load_profile(settings, section, new_size);
    captions = summary_captions(new_size);
}

}  // namespace scalora
