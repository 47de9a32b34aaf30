// The image formats the program reads and writes as a person names them, in
// one table: a format's endings, its format word, its library code and its
// file-dialog patterns, and whether a size may write it. Everything else a
// format is, its reading, saving and what its files can hold, is its home
// in engine/formats/ (format_home.h), which the engine asks; a new format
// is one row here and one home there.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace scalora {

// FreeImage's FREE_IMAGE_FORMAT codes of the formats the program handles;
// kept here as plain numbers so that nothing outside the engine needs FreeImage.
namespace format_code {
inline constexpr std::int16_t bmp = 0;
inline constexpr std::int16_t ico = 1;
inline constexpr std::int16_t jpeg = 2;
inline constexpr std::int16_t png = 13;
inline constexpr std::int16_t tiff = 18;
inline constexpr std::int16_t gif = 25;
inline constexpr std::int16_t webp = 35;  // FIF_WEBP
// The library has no codes for HEIF, AVIF and JPEG XL. Its own end below 100 (and
// plugins registered at run time take the next free ones), so these start
// far above and can never be taken for one of the library's.
inline constexpr std::int16_t heif = 1000;  // .heic, .heif, .hif: HEVC-coded HEIF
inline constexpr std::int16_t avif = 1001;  // .avif: AV1-coded HEIF
inline constexpr std::int16_t jxl = 1002;   // .jxl: JPEG XL
inline constexpr std::int16_t none = -1;
}  // namespace format_code

// The output format word that keeps each input's own format.
inline constexpr std::string_view same_format = "Same Format";

struct ImageFormat {
    std::int16_t code;                 // the library's format code
    std::string_view word;             // the format word of a size ("jpg"), compared exactly
    std::string_view endings[4];       // file-name endings, compared in lower case; "" for none
    std::string_view dialog_patterns;  // the patterns of the image file dialog, blank-separated ("" for none)
    bool in_folder_runs;               // a folder run resizes files with these endings
    bool can_be_written;               // a size may write this format; "Same Format" writes the others as JPEG
};

// The rows, in the order the size editor offers the format words.
std::span<const ImageFormat> image_formats();

// The row of a library code, or null.
const ImageFormat* format_of_code(std::int16_t code);

// The row one of whose endings of exactly `length` characters ends `name`
// (compared in lower case), or null.
const ImageFormat* format_of_ending(std::string_view name, std::size_t length);

// The row whose ending `name` ends with: an ending of 4 characters is tried
// before one of 5. Null for any other name.
const ImageFormat* format_of_name(std::string_view name);

// The format code of an output format word, compared exactly ("jpg", "ico",
// "gif", "bmp", "png", "tiff", "webp", "avif", "jxl"); nothing for any other word, and
// nothing for a format that cannot be written.
std::optional<std::int16_t> format_code_of_word(std::string_view word);

// The filter of the file dialog that chooses images: every row's patterns,
// then the same in upper case, since file names here are case-sensitive.
std::string image_dialog_filter();

}  // namespace scalora
