// What a file declares against what its bytes can carry. A decoder sizes its
// work by the header: a PNG of a few dozen bytes that declares gigabytes of
// pixels has its bitmap allocated and cleared before its data is found
// missing, and a TIFF of thousands of tiny pages is walked page by page,
// each walk from the first page. Such files are refused from their header,
// before any of that work.
#pragma once

#include "engine/pixels/target_size.h"

#include <cstddef>
#include <optional>
#include <string_view>

namespace scalora {

// The most pages or frames the program reads from one file.
inline constexpr std::size_t largest_page_count = 1000;

// Deflate packs at most 1032 bytes into one: a PNG's compressed data can
// stand for no more rows than that.
inline constexpr std::uint64_t deflate_largest_ratio = 1032;

// The sides a PNG's header declares when its rows, as the decoder takes
// them in, are more than all of the file's bytes could inflate to; nothing
// for a PNG within bounds and for anything else.
std::optional<ImageSize> png_declared_beyond(std::string_view content);

}  // namespace scalora
