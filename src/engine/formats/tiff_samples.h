// Every sample of a TIFF page as stored, read through libtiff strip by strip
// or tile by tile, in one plane or in several: libtiff undoes the compression
// and the predictor, this unpacks samples of any width up to 16 bits, which
// its RGBA reader cannot give (16 bits, signed samples, CMYK and Lab values
// before any conversion).
#pragma once

#include "engine/formats/tiff_library.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace scalora {

struct TiffSamples {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    int channels = 0;                   // samples a pixel
    int bits = 0;                       // each sample's width, 1 to 16
    std::vector<std::uint16_t> values;  // row after row, a pixel's samples together, as stored (signed ones too)

    std::uint16_t at(std::size_t pixel, int channel) const {
        return values[pixel * static_cast<std::size_t>(channels) + static_cast<std::size_t>(channel)];
    }
};

// The current page's samples; nothing, with the cause, when libtiff cannot
// decode them or the page is not of integer samples of 1 to 16 bits.
std::optional<TiffSamples> read_tiff_samples(LibtiffFile& file, const TiffPageFacts& facts, std::string& cause);

}  // namespace scalora
