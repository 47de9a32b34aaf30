/*
 * Collects the ICC profile bytes of each TIFF page by walking its directories, and attaches one
 * such profile to a decoded bitmap. The result is indexed by page in chain order, and a page
 * without a readable profile keeps empty bytes.
 */
#include "engine/formats/tiff_profile.h"

#include "engine/formats/tiff_directories.h"

namespace scalora {

namespace {

constexpr std::uint16_t icc_profile_tag = 34675;
constexpr std::uint16_t byte_type = 1;
constexpr std::uint16_t undefined_type = 7;

}  // namespace

std::vector<TiffPageProfile> read_tiff_page_profiles(std::istream& file) {
    std::vector<TiffPageProfile> pages;
    const std::size_t count = walk_tiff_pages(file, [&](TiffReader& reader, std::size_t page, const TiffEntry& entry) {
        if (pages.size() <= page) pages.resize(page + 1);
        if (entry.tag != icc_profile_tag) return;
        // The count is the four bytes before the value field: 104 for an entry at 100. It is noted
        // before the type is checked, so a profile entry of another type is recorded too.
        pages[page].count_field = entry.value_field - 4;
        if (entry.type != undefined_type && entry.type != byte_type) return;
        // Up to four bytes are held in the entry; more are elsewhere.
        std::uint64_t offset = entry.value_field;
        if (entry.count > 4) {
            // The walk leaves the reader at the value field, so this reads the offset stored
            // there.
            const std::optional<std::uint32_t> elsewhere = reader.read_32();
            if (!elsewhere) return;
            offset = *elsewhere;
        }
        if (std::optional<std::string> bytes = reader.read_bytes(offset, entry.count)) pages[page].bytes = *bytes;
    });
    // Drops a last page whose directory broke off part way, and adds empty records for directories
    // without entries, which the visitor never saw.
    pages.resize(count);
    return pages;
}

void attach_tiff_profile(FIBITMAP* page, const std::string& profile) {
    // Bytes 16 to 19 of an ICC profile name its colour space, so anything shorter than 20 cannot
    // be judged.
    if (page == nullptr || profile.size() < 20) return;
    const bool cmyk_profile = profile.compare(16, 4, "CMYK") == 0;
    const bool cmyk_pixels = FreeImage_GetColorType(page) == FIC_CMYK;
    if (cmyk_profile && !cmyk_pixels) return;
    // The library copies the bytes; it only lacks const on its parameter.
    FIICCPROFILE* attached =
        FreeImage_CreateICCProfile(page, const_cast<char*>(profile.data()), static_cast<long>(profile.size()));
    if (attached != nullptr && cmyk_pixels) attached->flags |= FIICC_COLOR_IS_CMYK;
}

}  // namespace scalora
