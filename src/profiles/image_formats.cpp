/*
 * Lookups over one constant table that match a file name's ending, a library code or a format word
 * to a row. Each lookup walks the rows in order and the first match wins. The pointers and the
 * span handed out refer to the table itself, so they stay valid for the whole run and nobody frees
 * them.
 */
#include "profiles/image_formats.h"

#include <array>

namespace scalora {

namespace {

// Endings must be in lower case with their dot, since only the file name is lowered before
// comparing. Slots left over in a row are empty and match nothing.
constexpr std::array<ImageFormat, 10> rows{{
    {format_code::jpeg, "jpg", {".jpg", ".jpeg", ".jpe", ".jfif"}, "*.jpg *.jpe *.jfif", true, true},
    {format_code::gif, "gif", {".gif", ""}, "*.gif", true, true},
    {format_code::ico, "ico", {".ico", ""}, "", true, true},
    {format_code::png, "png", {".png", ""}, "*.png", true, true},
    {format_code::tiff, "tiff", {".tiff", ".tif"}, "*.tif *.tiff", true, true},
    {format_code::bmp, "bmp", {".bmp", ""}, "*.bmp", true, true},
    {format_code::webp, "webp", {".webp", ""}, "*.webp", true, true},
    // Read only: under "Same Format" its outputs are JPEGs.
    {format_code::heif, "heic", {".heic", ".heif", ".hif"}, "*.heic *.heif *.hif", true, false},
    {format_code::avif, "avif", {".avif", ""}, "*.avif", true, true},
    {format_code::jxl, "jxl", {".jxl", ""}, "*.jxl", true, true},
}};

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool ends_with_lower(std::string_view name, std::string_view ending) {
    // Without the empty check, an unused slot would match every name when the length asked for is
    // 0.
    if (ending.empty() || name.size() < ending.size()) return false;
    const std::string_view tail = name.substr(name.size() - ending.size());
    for (std::size_t i = 0; i < tail.size(); ++i) {
        if (lower(tail[i]) != ending[i]) return false;
    }
    return true;
}

}  // namespace

const ImageFormat* format_of_ending(std::string_view name, std::size_t length) {
    for (const ImageFormat& format : rows) {
        for (std::string_view ending : format.endings) {
            if (ending.size() == length && ends_with_lower(name, ending)) return &format;
        }
    }
    return nullptr;
}

std::span<const ImageFormat> image_formats() { return rows; }

const ImageFormat* format_of_code(std::int16_t code) {
    for (const ImageFormat& format : rows) {
        if (format.code == code) return &format;
    }
    return nullptr;
}

const ImageFormat* format_of_name(std::string_view name) {
    // For "a.JPEG" the last four characters are "JPEG", which lack the dot and match no row, so
    // the second call finds ".jpeg".
    if (const ImageFormat* format = format_of_ending(name, 4)) return format;
    return format_of_ending(name, 5);
}

std::optional<std::int16_t> format_code_of_word(std::string_view word) {
    for (const ImageFormat& format : rows) {
        if (format.word == word && format.can_be_written) return format.code;
    }
    return std::nullopt;
}

std::string image_dialog_filter() {
    std::string patterns;
    for (const ImageFormat& format : rows) {
        // Skipping rows without patterns keeps doubled blanks out of the list.
        if (format.dialog_patterns.empty()) continue;
        if (!patterns.empty()) patterns += ' ';
        patterns += format.dialog_patterns;
    }
    std::string upper_patterns = patterns;
    // The blanks, dots and asterisks pass through unchanged, so "*.gif *.png" becomes "*.GIF
    // *.PNG".
    for (char& c : upper_patterns) c = upper(c);
    return "Image files (" + patterns + " " + upper_patterns + ")";
}

}  // namespace scalora
