// The sides an image file declares, read from its header without decoding
// its pixels, so that a small file that claims huge sides can be refused
// before anything is allocated for them.
#pragma once

#include "engine/pixels/target_size.h"

#include <cstdint>
#include <istream>
#include <optional>
#include <string>
#include <string_view>

namespace scalora {

// Whether the header of the format can be read alone.
bool can_read_declared_size(std::int16_t format);

// The declared sides, or nothing when the file cannot be read as an image of
// the given format (a GIF whose first image's data ends early cannot). For a
// GIF they are the larger of its logical screen and its first frame; for a
// JPEG those of its frame header.
std::optional<ImageSize> read_declared_size(const std::string& path, std::int16_t format);

// The declared sides and, for a JPEG, the orientation its Exif gives (1
// otherwise), from one reading of the header.
struct DeclaredHeader {
    ImageSize size;
    int orientation = 1;
};
// `content` is the whole file, or its first part where the header lies.
std::optional<DeclaredHeader> read_declared_header(std::string_view content, std::int16_t format);

// What a JPEG's header declares: its frame (a progressive JPEG is decoded
// from every coefficient of the picture at once, whatever the scale it is
// decoded at) and its Exif segment, before or after the frame header, as
// long as it comes before the first scan.
struct JpegFrame {
    ImageSize size;
    int components = 0;
    bool progressive = false;
    std::string exif_block;  // the first APP1 segment that holds Exif, "Exif\0\0" included; empty when none
    int orientation = 1;     // what that Exif says, 1 to 8; 1 without one
};
std::optional<JpegFrame> read_jpeg_frame(const std::string& path);
std::optional<JpegFrame> read_jpeg_frame(std::istream& file);

// The declared sides read from the first bytes of a file alone: what does
// not lie within them is not read (nothing then). For a JPEG, the sides of
// its frame header.
std::optional<ImageSize> read_declared_size_in(const std::string& bytes, std::int16_t format);

}  // namespace scalora
