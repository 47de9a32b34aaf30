/*
 * Walks the directories of a TIFF and notes, from the extra samples entry of each page, whether
 * the first extra sample is associated alpha.
 */
#include "engine/formats/tiff_alpha.h"

#include "engine/formats/memory_streambuf.h"
#include "engine/formats/tiff_directories.h"

#include <cstdint>
#include <istream>
#include <optional>

namespace scalora {

namespace {

constexpr std::uint16_t extra_samples_tag = 338;
constexpr std::uint16_t associated_alpha = 1;
constexpr std::uint16_t short_type = 3;

}  // namespace

std::vector<bool> tiff_pages_with_associated_alpha(std::string_view content) {
    MemoryStreambuf buffer(content);
    std::istream file(&buffer);
    return tiff_pages_with_associated_alpha(file);
}

std::vector<bool> tiff_pages_with_associated_alpha(std::istream& file) {
    std::vector<bool> pages;
    const std::size_t count = walk_tiff_pages(file, [&](TiffReader& reader, std::size_t page, const TiffEntry& entry) {
        // A page gets its place, as false, at its first entry of whatever tag, so one without
        // extra samples still counts.
        if (pages.size() <= page) pages.resize(page + 1, false);
        if (entry.tag != extra_samples_tag || entry.type != short_type || entry.count < 1) return;
        // Up to two values are held in the entry; more are elsewhere.
        if (entry.count > 2) {
            // With three or more values the entry holds an offset to them instead, so the reader
            // moves there before the first is read.
            const std::optional<std::uint32_t> values = reader.read_32();
            if (!values || !reader.seek(*values)) return;
        }
        const std::optional<std::uint16_t> first = reader.read_16();
        if (first) pages[page] = *first == associated_alpha;
    });
    // The walk's own count settles the length of the answer.
    pages.resize(count, false);
    return pages;
}

}  // namespace scalora
