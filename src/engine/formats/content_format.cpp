#include "engine/formats/content_format.h"

#include "engine/pixels/bitmap.h"
#include "engine/formats/format_home.h"
#include "engine/formats/jxl_decoder.h"
#include "profiles/image_formats.h"

#include <libheif/heif.h>

#include <algorithm>
#include <string_view>
#include <vector>

namespace scalora {

namespace {

// The file type box of a HEIF file, and a JPEG XL signature, are at its start and short.
constexpr std::size_t leading_bytes = 4096;

std::vector<std::uint8_t> start_of(std::string_view content) {
    const std::string_view start = content.substr(0, leading_bytes);
    return {start.begin(), start.end()};
}

bool is_avif(const std::vector<std::uint8_t>& start) {
    const int length = static_cast<int>(start.size());
    const heif_brand2 main = heif_read_main_brand(start.data(), length);
    return main == heif_fourcc_to_brand("avif") || main == heif_fourcc_to_brand("avis") ||
           heif_has_compatible_brand(start.data(), length, "avif") == 1;
}

// A file type box whose main brand libheif takes for a HEIF or AVIF file,
// as it tells them (whether it can read the file or not).
bool has_heif_brand(const std::vector<std::uint8_t>& start) {
    if (start.size() < 12 || !std::equal(start.begin() + 4, start.begin() + 8, "ftyp")) return false;
    const std::string_view brand(reinterpret_cast<const char*>(start.data()) + 8, 4);
    constexpr std::string_view brands[] = {"heic", "heix", "avif", "hevc", "hevx", "heim",
                                           "heis", "hevm", "hevs", "msf1", "avis", "mif1"};
    return std::find(std::begin(brands), std::end(brands), brand) != std::end(brands);
}

}  // namespace

bool is_codec_content(std::string_view content) {
    const std::vector<std::uint8_t> start = start_of(content);
    return has_heif_brand(start) || is_jxl_signature(start);
}

std::int16_t content_format(std::string_view content, std::int16_t named) {
    const std::vector<std::uint8_t> start = start_of(content);
    // Any brand of the HEIF container goes to libheif, which decides
    // whether it can read the file; told without loading libheif for
    // every other file.
    if (has_heif_brand(start)) {
        return is_avif(start) ? format_code::avif : format_code::heif;
    }
    if (is_jxl_signature(start)) return format_code::jxl;
    const MemoryStream memory(FreeImage_OpenMemory(reinterpret_cast<BYTE*>(const_cast<char*>(content.data())),
                                                   static_cast<DWORD>(content.size())));
    const FREE_IMAGE_FORMAT library = memory ? FreeImage_GetFileTypeFromMemory(memory.get(), 0) : FIF_UNKNOWN;
    const FormatHome* home = library == FIF_UNKNOWN ? nullptr : format_home(static_cast<std::int16_t>(library));
    return home != nullptr && home->decoder == Decoder::image_library ? home->code : named;
}

}  // namespace scalora
