// Reading HEIF files (HEIC photographs of phones, and .heif) and AVIF files
// through libheif, which FreeImage cannot. The result is a bitmap like any
// FreeImage decoder's, so everything after loading stays the same: 8 bits
// per channel RGB, or RGBA when the image has alpha, turned and mirrored as
// the file says, with its Exif and ICC profile attached as a JPEG's are.
#pragma once

#include "engine/formats/image_loading.h"
#include "engine/records/image_size.h"
#include "profiles/image_formats.h"

#include <cstdint>
#include <span>
#include <string>

namespace scalora {

// Whether the format table gives the format to this decoder rather than to
// FreeImage (format_code::heif and format_code::avif).
bool is_heif_format(std::int16_t format);

// How a HEIF picture is read for a resize.
struct HeifReading {
    // The sizing rules of the output; with them, a thumbnail stored in the
    // file is decoded instead of the picture when it holds the target.
    const SizingRules* rules = nullptr;
    // The size shrinks in steps: a picture averaged down as it is decoded
    // keeps more room for them.
    bool multi_step = false;
    // How many threads libheif may decode a grid's tiles on; 0 decodes them
    // in the caller's thread, as when every core has a job of its own.
    int threads = 0;
    // The rules of the picture's further outputs, whose targets the decode
    // holds too.
    std::span<const SizingRules> further_rules;
};

// Reads the primary image of the file's content in memory. Whatever its
// brands, libheif decides whether it can read it; its sides are checked
// against the program's limits before anything is decoded, and a file that
// libheif finds damaged, or cut short, is refused. When a stored thumbnail
// is decoded instead, the full size is still the picture's, and its colour
// profile and metadata go with the thumbnail's pixels. With sizing rules, a
// picture without alpha far larger than its target is averaged down by a
// whole factor as it leaves the decoder, keeping at least twice the target
// (three times for steps), as a JPEG's reduced decode does.
LoadedImage decode_heif_image(std::span<const std::uint8_t> content, std::int16_t format, HeifReading reading = {});

}  // namespace scalora
