// HEIC and AVIF pictures made by the tests with libheif's own encoders
// (x265 and aom), small and with what a phone would put in them: turns and
// mirroring, an alpha channel, 10 or 12 bits, Exif and a colour profile.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace scalora::testing {

enum class HeifCoding { hevc, av1 };

// Four quarters of plain colour as the picture is seen: red at the top
// left, green at the top right, blue at the bottom left, white at the
// bottom right. Stored turned and mirrored as `orientation` (an Exif
// orientation, 1 to 8) says, so that a decoder that applies the file's
// transforms gives back these quarters.
struct HeifPicture {
    HeifCoding coding = HeifCoding::hevc;
    int width = 64;  // as seen
    int height = 48;
    int bit_depth = 8;   // 8, 10 or 12
    bool alpha = false;  // the left half transparent
    int orientation = 1;
    std::string exif{};            // a TIFF structure, or empty
    std::string icc_profile{};     // or empty
    bool noisy = false;            // noise over the quarters, so that most of the file is coded pixels
    int thumbnail_box = 0;         // a stored thumbnail that fits a square of this side; 0: none
    bool black_thumbnail = false;  // the thumbnail all black, so that a test can tell it was decoded
};

// The file content.
std::string encode_heif_picture(const HeifPicture& picture);

void write_heif_picture(const std::filesystem::path& file, const HeifPicture& picture);

// A small Exif TIFF structure holding a Make tag with `make` and an
// Orientation tag with `orientation`.
std::string exif_with_orientation(const std::string& make, int orientation);

// The Orientation tag of an Exif TIFF structure; 0 when it has none.
int orientation_of_exif(const std::string& tiff);

struct Rgb {
    int red = 0;
    int green = 0;
    int blue = 0;
};
inline constexpr Rgb quarter_colours[4] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}};

}  // namespace scalora::testing

namespace scalora::testing {

// A property of an image item in a HEIF file: its box type and payload.
struct HeifProperty {
    std::string type;
    std::string payload;
};

// A turn anticlockwise by `quarters` quarter turns ("irot").
HeifProperty heif_rotation(int quarters);
// A mirroring about the vertical axis (0: left and right swap) or the
// horizontal one (1: top and bottom swap) ("imir").
HeifProperty heif_mirroring(int axis);
// A crop to width by height, its centre `x_offset` and `y_offset` (each a
// numerator over 2, so that half pixels can be said) from the image's centre
// ("clap").
HeifProperty heif_crop(int width, int height, int x_offset_halves = 0, int y_offset_halves = 0);

// Where added properties go among the primary image's associations: after
// the ones it has, as libheif writes them, or before them all, so that they
// come before its size (ispe), as some writers list them.
enum class PropertyPlace { after_existing, before_existing };

// Which images get the added properties: the primary one alone, or its
// alpha plane too, as libheif's encoder gives that plane the picture's turns.
enum class PropertyOwners { primary, primary_and_alpha };

// The content of a file libheif wrote (meta box before the media data) with
// `properties` added, in order, to the primary image's, so that a decoder
// applies them after the ones it has. The media data's offsets are moved by
// the bytes added.
// The primary picture as libheif itself decodes it, turns, mirrorings and
// crop applied: 8-bit RGBA rows from the top, four bytes a pixel.
struct RgbaPixels {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;
};
RgbaPixels decode_as_libheif_does(const std::string& content);

std::string with_primary_properties(const std::string& content, const std::vector<HeifProperty>& properties,
                                    PropertyPlace place = PropertyPlace::after_existing,
                                    PropertyOwners owners = PropertyOwners::primary);

}  // namespace scalora::testing
