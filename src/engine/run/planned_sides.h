// The sides an output will have, known before any picture is decoded: from
// the sides and orientation its input's header declares, by the same rule
// the worker sizes it with. The dry run says them.
#pragma once

#include "engine/pixels/target_size.h"
#include "profiles/resize_profile.h"

#include <optional>
#include <string>

namespace scalora {

// The output's sides for `input` under `profile`; nothing when its header
// does not tell them (a HEIF file, an unreadable one) or the size gives none.
// Where the header holds no orientation, the picture is taken as stored.
std::optional<ImageSize> planned_sides(const SizeProfile& profile, const std::string& input);

// The most bytes each output of `profile` may take (MaxKB); 0 for none. The
// sides planned are then the largest an output gets.
std::int64_t planned_max_bytes(const SizeProfile& profile);

}  // namespace scalora
