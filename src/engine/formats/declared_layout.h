// What the first bytes of a file declare, for the estimate of its job's
// memory: each format's home reads its own header (format_home.h), and
// those of the image library share the reading here.
#pragma once

#include "engine/formats/format_home.h"
#include "engine/pixels/bitmap.h"

#include <cstdint>
#include <optional>
#include <string>

namespace scalora {

// The layout the image library's header-only bitmap of `prefix` gives, read
// as `format`; `orientation` is what the format says of it.
std::optional<DeclaredLayout> library_declared_layout(const std::string& prefix, std::int16_t format,
                                                      std::optional<int> orientation);

// The same of a header-only bitmap read otherwise; nothing for null.
std::optional<DeclaredLayout> layout_of_header(const Bitmap& header, std::optional<int> orientation);

// The layout the format's home reads from `prefix`, the first bytes of the
// file at `path`; nothing when the home has no header reader or the header
// cannot be read.
std::optional<DeclaredLayout> declared_layout(const std::string& prefix, const std::string& path, std::int16_t format);

}  // namespace scalora
