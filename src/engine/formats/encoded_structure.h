// Whether an encoded file held in memory is whole: its structure, followed
// from its signature, holds every length it declares and reaches its end. A
// worker's answer is written only when it is. Nothing is decoded here, so
// damage inside data that declares no length of its own (a BMP's rows, a
// WebP's bitstream) goes unseen; a file cut short or with its end overwritten
// does not.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace scalora {

// For a JPEG, its markers up to the end-of-image marker that ends the bytes;
// a PNG, its chunks up to the IEND that ends them; a GIF, its blocks up to
// the trailer that ends them; a WebP, its RIFF chunks, which fill the length
// the RIFF header gives; a BMP, the file size its header gives and its rows;
// an icon, its images, the last of them ending the bytes; a TIFF, its chain
// of directories and every strip or tile they list. False for any other
// format.
bool encoded_is_whole(std::string_view bytes, std::int16_t format);

// The checks of each format, which their homes name.
bool jpeg_encoded_is_whole(std::string_view bytes);
bool png_encoded_is_whole(std::string_view bytes);
bool gif_encoded_is_whole(std::string_view bytes);
bool bmp_encoded_is_whole(std::string_view bytes);
bool tiff_encoded_is_whole(std::string_view bytes);
bool ico_encoded_is_whole(std::string_view bytes);
bool webp_encoded_is_whole(std::string_view bytes);

// The types of the top-level boxes of an ISO base media file (AVIF, a JPEG
// XL container), in order, when each states its size, lies within the
// bytes and the last one ends them; nothing otherwise.
std::optional<std::vector<std::string_view>> iso_box_types(std::string_view bytes);

}  // namespace scalora
