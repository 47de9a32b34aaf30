// Uncompressed RGB and RGBA TIFF files put together byte by byte, for what
// the image library's writer cannot store: associated alpha.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace scalora::testing {

struct TiffPage {
    int width = 0;
    int height = 0;
    int samples_per_pixel = 3;  // 3: RGB; 4: RGB and an extra sample
    int bits_per_sample = 8;    // 8 or 16 unsigned, 32 floating point
    int extra_sample = 0;       // ExtraSamples: 1 associated alpha, 2 unassociated
    std::string samples;        // the pixels as stored, little-endian, row after row
};

// The pages as a little-endian TIFF, each one strip.
std::string tiff_file(const std::vector<TiffPage>& pages);

}  // namespace scalora::testing
