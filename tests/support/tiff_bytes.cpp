/*
 * Builds a TIFF in one string, front to back, and patches earlier bytes once their value is known.
 * A page adds its samples, then the tag values too long for a directory entry, then the directory
 * that points back at both. The header and each directory end in a four-byte link that starts as
 * zero and is overwritten when a following page has its directory, so the last link stays zero and
 * ends the chain.
 */
#include "support/tiff_bytes.h"

#include <utility>

namespace scalora::testing {

namespace {

// Appends the low byte first, as the "II" mark promises: 0x0102 becomes 02 01. Bits above the
// sixteenth are dropped.
void put_16(std::string& out, std::uint32_t value) {
    out += static_cast<char>(value & 0xFF);
    out += static_cast<char>((value >> 8) & 0xFF);
}

void put_32(std::string& out, std::uint32_t value) {
    put_16(out, value & 0xFFFF);
    put_16(out, value >> 16);
}

struct Entry {
    std::uint16_t tag;
    std::uint16_t type;  // 3 short, 4 long
    std::vector<std::uint32_t> values;
};

}  // namespace

std::string tiff_file(const std::vector<TiffPage>& pages) {
    std::string file = "II";
    put_16(file, 42);
    const std::size_t first_offset_at = file.size();
    put_32(file, 0);
    // Starts at the header's link, at byte 4, and moves to the end of each directory once that is
    // written.
    std::size_t link_at = first_offset_at;  // where the offset of the next directory goes
    for (const TiffPage& page : pages) {
        const auto spp = static_cast<std::uint32_t>(page.samples_per_pixel);
        const std::uint32_t strip = static_cast<std::uint32_t>(file.size());
        file += page.samples;
        // TIFF directories must begin at an even offset. The header, the values and the
        // directories have even lengths, so samples of odd length are what needs a padding byte.
        if (file.size() % 2 != 0) file += '\0';
        const std::vector<std::uint32_t> bits(spp, static_cast<std::uint32_t>(page.bits_per_sample));
        // Sample format 3 is floating point and 1 is unsigned integer, given once for each sample
        // of a pixel.
        const std::vector<std::uint32_t> formats(spp, page.bits_per_sample == 32 ? 3u : 1u);
        std::vector<Entry> entries = {
            {256, 4, {static_cast<std::uint32_t>(page.width)}},
            {257, 4, {static_cast<std::uint32_t>(page.height)}},
            {258, 3, bits},
            {259, 3, {1}},  // no compression
            {262, 3, {2}},  // RGB
            {273, 4, {strip}},
            {277, 3, {spp}},
            {278, 4, {static_cast<std::uint32_t>(page.height)}},
            {279, 4, {static_cast<std::uint32_t>(page.samples.size())}},
            {284, 3, {1}},  // contiguous samples
        };
        // The entries of a directory must stand in ascending tag order, so 338 goes in here,
        // between 284 and 339.
        if (spp == 4) entries.push_back({338, 3, {static_cast<std::uint32_t>(page.extra_sample)}});
        entries.push_back({339, 3, formats});

        // Values that do not fit in an entry go before the directory.
        std::vector<std::uint32_t> value_offsets;
        for (const Entry& entry : entries) {
            // Three shorts for RGB take 6 bytes and go outside the entry; a single short or long
            // fits in its four bytes.
            const std::size_t size = entry.values.size() * (entry.type == 3 ? 2 : 4);
            if (size <= 4) {
                // Zero marks a value kept in the entry. It cannot be a real offset, since the
                // header takes the first 8 bytes.
                value_offsets.push_back(0);
                continue;
            }
            value_offsets.push_back(static_cast<std::uint32_t>(file.size()));
            for (const std::uint32_t value : entry.values) entry.type == 3 ? put_16(file, value) : put_32(file, value);
        }
        const auto directory = static_cast<std::uint32_t>(file.size());
        std::string link;
        put_32(link, directory);
        // Replaces four bytes by four, so the offsets already handed out stay right.
        file.replace(link_at, 4, link);
        put_16(file, static_cast<std::uint32_t>(entries.size()));
        for (std::size_t i = 0; i < entries.size(); ++i) {
            const Entry& entry = entries[i];
            put_16(file, entry.tag);
            put_16(file, entry.type);
            put_32(file, static_cast<std::uint32_t>(entry.values.size()));
            if (value_offsets[i] != 0) {
                put_32(file, value_offsets[i]);
            } else if (entry.type == 3) {
                // A short fills the first two bytes of the four-byte field; the second short or a
                // zero fills the rest.
                put_16(file, entry.values[0]);
                put_16(file, entry.values.size() > 1 ? entry.values[1] : 0);
            } else {
                put_32(file, entry.values[0]);
            }
        }
        link_at = file.size();
        put_32(file, 0);
    }
    return file;
}

}  // namespace scalora::testing
