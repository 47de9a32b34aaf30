// A HEIC picture stored as phones store their photographs: a grid of square
// HEVC tiles, each an item of its own, joined by a derived "grid" item that is
// the primary image. libheif 1.15 does not write grids, so the file is put
// together here around tiles that libheif encodes one by one.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace scalora::testing {

// The file content of a `width` by `height` picture in tiles of `tile` by
// `tile` pixels; those of the last column and row reach past the picture and
// are cut by the grid. The pixels are a smooth gradient (red grows to the
// right, green downwards, blue along the diagonal), so a tile out of place
// shows as a step.
std::string encode_heif_grid(int width, int height, int tile);

// The red, green and blue of the picture's pixel at `x`, `y`, written to `rgb`.
using GridPixels = std::function<void(int x, int y, std::uint8_t* rgb)>;

// The same grid of the given pixels, coded at `quality` (0 to 100) with the
// x265 `preset` named: phone-like photographs for timing the decoder.
std::string encode_heif_grid(int width, int height, int tile, const GridPixels& pixels, int quality,
                             const char* preset);

}  // namespace scalora::testing
