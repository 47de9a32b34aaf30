#include "engine/formats/content_format.h"

#include "engine/pixels/bitmap.h"
#include "engine/formats/format_home.h"
#include "engine/formats/jxl_decoder.h"
#include "profiles/image_formats.h"

#include <libheif/heif.h>

#include <fstream>
#include <sys/stat.h>
#include <vector>

namespace scalora {

namespace {

// The file type box of a HEIF file, and a JPEG XL signature, are at its start and short.
constexpr std::size_t leading_bytes = 4096;

std::vector<std::uint8_t> read_start(const std::string& path) {
    std::vector<std::uint8_t> start(leading_bytes);
    std::ifstream file(path, std::ios::binary);
    file.read(reinterpret_cast<char*>(start.data()), static_cast<std::streamsize>(start.size()));
    start.resize(static_cast<std::size_t>(file.gcount()));
    return start;
}

bool is_avif(const std::vector<std::uint8_t>& start) {
    const int length = static_cast<int>(start.size());
    const heif_brand2 main = heif_read_main_brand(start.data(), length);
    return main == heif_fourcc_to_brand("avif") || main == heif_fourcc_to_brand("avis") ||
           heif_has_compatible_brand(start.data(), length, "avif") == 1;
}

}  // namespace

std::int16_t content_format(const std::string& path, std::int16_t named) {
    // Only regular files are looked into: a FIFO would keep the reader
    // waiting. The decoder then refuses whatever is not one.
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) return named;
    const std::vector<std::uint8_t> start = read_start(path);
    // Any brand of the HEIF container goes to libheif, which decides
    // whether it can read the file.
    if (start.size() >= 12 && heif_check_filetype(start.data(), static_cast<int>(start.size())) != heif_filetype_no) {
        return is_avif(start) ? format_code::avif : format_code::heif;
    }
    if (is_jxl_signature(start)) return format_code::jxl;
    const FREE_IMAGE_FORMAT library = FreeImage_GetFileType(path.c_str(), 0);
    const FormatHome* home = library == FIF_UNKNOWN ? nullptr : format_home(static_cast<std::int16_t>(library));
    return home != nullptr && home->decoder == Decoder::image_library ? home->code : named;
}

}  // namespace scalora
