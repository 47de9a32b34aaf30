// Animated GIFs and TIFF files of several pages, made by the tests with the
// image library's multi-page writer, and what such files hold.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

namespace scalora::testing {

struct Colour {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    bool operator==(const Colour&) const = default;
};

// One frame of a solid colour. A GIF frame may cover only part of the
// canvas; `left` and `top` place it there.
struct FrameLook {
    int width = 0;
    int height = 0;
    Colour colour;
    int delay_ms = 0;  // GIF only; stored in hundredths of a second
    int left = 0;
    int top = 0;
    bool right_half_transparent = false;  // GIF only: the right half holds the transparent index
};

// Writes the frames as a GIF (on a canvas of `screen_width` x `screen_height`,
// played `plays` times, 0 for ever) or as the pages of a TIFF, by the file
// name's ending. Throws when the library refuses.
void write_frames(const std::filesystem::path& file, const std::vector<FrameLook>& frames, int screen_width = 0,
                  int screen_height = 0, int plays = 0);

struct FrameInfo {
    int width = 0;
    int height = 0;
    std::optional<int> delay_ms;  // a GIF frame's delay
    bool operator==(const FrameInfo&) const = default;
};

// Each frame or page of the file as stored; empty when it cannot be read.
std::vector<FrameInfo> read_frames(const std::filesystem::path& file);

// How often a GIF plays (0: for ever), as its first frame says.
std::optional<int> gif_plays(const std::filesystem::path& file);

// The colour a viewer shows at (x, y), counted from the top left, in frame
// `index` of a GIF (played onto its canvas), page `index` of a TIFF, or the
// one picture (index 0) of another format.
std::optional<Colour> shown_colour(const std::filesystem::path& file, int index, int x, int y);

// The opacity a viewer shows there, 0 to 255, in the same pictures.
std::optional<int> shown_alpha(const std::filesystem::path& file, int index, int x, int y);

}  // namespace scalora::testing
