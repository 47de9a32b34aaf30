#include "engine/formats/tiff_profile.h"

#include "engine/formats/tiff_directories.h"

#include <cstdint>
#include <cstring>
#include <fstream>
#include <optional>

namespace scalora {

namespace {

constexpr std::uint16_t icc_profile_tag = 34675;
constexpr std::uint16_t byte_type = 1;
constexpr std::uint16_t undefined_type = 7;

}  // namespace

std::vector<std::string> tiff_page_profiles(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return tiff_page_profiles(file);
}

std::vector<std::string> tiff_page_profiles(std::istream& file) {
    std::vector<std::string> profiles;
    const std::size_t count = walk_tiff_pages(file, [&](TiffReader& reader, std::size_t page, const TiffEntry& entry) {
        if (profiles.size() <= page) profiles.resize(page + 1);
        if (entry.tag != icc_profile_tag || (entry.type != undefined_type && entry.type != byte_type)) return;
        // Up to four bytes are held in the entry; more are elsewhere.
        std::uint64_t offset = entry.value_field;
        if (entry.count > 4) {
            const std::optional<std::uint32_t> elsewhere = reader.read_32();
            if (!elsewhere) return;
            offset = *elsewhere;
        }
        if (std::optional<std::string> bytes = reader.read_bytes(offset, entry.count))
            profiles[page] = std::move(*bytes);
    });
    profiles.resize(count);
    return profiles;
}

void mend_tiff_profile(FIBITMAP* page, const std::string& profile) {
    if (page == nullptr) return;
    const FIICCPROFILE* decoded = FreeImage_GetICCProfile(page);
    if (decoded == nullptr || decoded->data == nullptr || decoded->size <= 0) return;
    const WORD flags = decoded->flags;  // whether the pixels were kept in CMYK
    FreeImage_DestroyICCProfile(page);
    if (profile.empty()) return;
    // The library copies the bytes; it only lacks const on its parameter.
    FIICCPROFILE* mended =
        FreeImage_CreateICCProfile(page, const_cast<char*>(profile.data()), static_cast<long>(profile.size()));
    if (mended != nullptr) mended->flags = flags;
}

}  // namespace scalora
