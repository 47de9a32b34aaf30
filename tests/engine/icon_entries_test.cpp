// Icon files: the largest, deepest entry is the picture, and an entry's AND
// mask is its transparency. The icons are made byte by byte here, so that
// the directory can say other sizes than the entries hold.
#include "engine/formats/icon_entries.h"

#include "engine/formats/image_loading.h"
#include "profiles/resize_profile.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <vector>

namespace scalora {
namespace {

using testing::TempFolder;
using testing::write_file;

void put(std::string& bytes, std::size_t at, std::uint32_t value, int count) {
    for (int i = 0; i < count; ++i) bytes[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

// One entry stored as a bitmap: the colour of each pixel is palette index
// (x + y) % colours for 4 and 8 bits, blue-green-red (x*8, y*8, 200) for 24
// and 32 bits (with `alpha` at 32); the AND mask hides the left half.
std::string bitmap_entry(int side, unsigned bits, int alpha = 255) {
    std::string entry(40, '\0');
    put(entry, 0, 40, 4);
    put(entry, 4, static_cast<std::uint32_t>(side), 4);
    put(entry, 8, static_cast<std::uint32_t>(2 * side), 4);
    put(entry, 12, 1, 2);
    put(entry, 14, bits, 2);
    const unsigned colours = bits <= 8 ? 1u << bits : 0;
    for (unsigned i = 0; i < colours; ++i) {
        entry += static_cast<char>(i * 255 / (colours - 1));  // blue
        entry += static_cast<char>(255 - i * 255 / (colours - 1));
        entry += '\x40';
        entry += '\0';
    }
    const std::size_t row_bytes = (static_cast<std::size_t>(side) * bits + 31) / 32 * 4;
    for (int y = 0; y < side; ++y) {
        std::string row(row_bytes, '\0');
        for (int x = 0; x < side; ++x) {
            const unsigned index = static_cast<unsigned>(x + y) % (colours == 0 ? 1 : colours);
            if (bits == 4) {
                row[x / 2] = static_cast<char>(row[x / 2] | (x % 2 == 0 ? index << 4 : index));
            } else if (bits == 8) {
                row[x] = static_cast<char>(index);
            } else {
                const std::size_t at = static_cast<std::size_t>(x) * (bits / 8);
                row[at] = static_cast<char>(x * 8);
                row[at + 1] = static_cast<char>(y * 8);
                row[at + 2] = static_cast<char>(200);
                if (bits == 32) row[at + 3] = static_cast<char>(alpha);
            }
        }
        entry += row;
    }
    const std::size_t mask_bytes = (static_cast<std::size_t>(side) + 31) / 32 * 4;
    for (int y = 0; y < side; ++y) {
        std::string row(mask_bytes, '\0');
        for (int x = 0; x < side / 2; ++x) row[x / 8] = static_cast<char>(row[x / 8] | (0x80 >> (x % 8)));
        entry += row;
    }
    return entry;
}

// An icon file of the entries; the directory gives each entry `listed_side`
// and depth 0, as many files do, so only the entries' headers tell.
std::string icon_file(const std::vector<std::string>& entries, int listed_side = 16) {
    std::string file(6 + 16 * entries.size(), '\0');
    put(file, 2, 1, 2);
    put(file, 4, static_cast<std::uint32_t>(entries.size()), 2);
    std::size_t offset = file.size();
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const std::size_t at = 6 + 16 * i;
        file[at] = static_cast<char>(listed_side);
        file[at + 1] = static_cast<char>(listed_side);
        put(file, at + 4, 1, 2);
        put(file, at + 8, static_cast<std::uint32_t>(entries[i].size()), 4);
        put(file, at + 12, static_cast<std::uint32_t>(offset), 4);
        offset += entries[i].size();
    }
    for (const std::string& entry : entries) file += entry;
    return file;
}

std::string png_entry_header(std::uint32_t side, int depth, int colour_type) {
    std::string header("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16);
    for (const std::uint32_t value : {side, side}) {
        for (int shift = 24; shift >= 0; shift -= 8) header += static_cast<char>((value >> shift) & 0xFF);
    }
    header += static_cast<char>(depth);
    header += static_cast<char>(colour_type);
    return header + std::string(7, '\0');
}

TEST(IconEntries, TheLargestThenDeepestEntryIsChosen) {
    struct Case {
        const char* what;
        std::string file;
        std::optional<int> expected;
    };
    const std::vector<Case> cases = {
        {"one entry", icon_file({bitmap_entry(16, 4)}), 0},
        {"larger after smaller", icon_file({bitmap_entry(16, 4), bitmap_entry(32, 4)}), 1},
        {"deeper of one size", icon_file({bitmap_entry(32, 8), bitmap_entry(32, 32), bitmap_entry(32, 24)}), 1},
        {"larger beats deeper", icon_file({bitmap_entry(16, 32), bitmap_entry(24, 4)}), 1},
        {"the first of equals", icon_file({bitmap_entry(16, 8), bitmap_entry(16, 8)}), 0},
        {"a PNG entry of 256 pixels", icon_file({bitmap_entry(32, 32), png_entry_header(256, 8, 6)}), 1},
        {"PNG channels count: RGBA over RGB", icon_file({png_entry_header(48, 8, 6), png_entry_header(48, 8, 2)}), 0},
        {"an entry past the end", icon_file({bitmap_entry(16, 4)}).substr(0, 6 + 16 + 20), std::nullopt},
        {"no entries", std::string("\0\0\1\0\0\0", 6), std::nullopt},
        {"cut inside the directory", icon_file({bitmap_entry(16, 4)}).substr(0, 12), std::nullopt},
    };
    for (const Case& c : cases) {
        const std::optional<IconEntry> entry = best_icon_entry(c.file);
        ASSERT_EQ(entry.has_value(), c.expected.has_value()) << c.what;
        if (entry) {
            EXPECT_EQ(entry->index, *c.expected) << c.what;
        }
    }
}

unsigned alpha_at(FIBITMAP* bitmap, unsigned x, unsigned y_from_top) {
    const Bitmap full(FreeImage_ConvertTo32Bits(bitmap));
    return FreeImage_GetScanLine(
        full.get(), static_cast<int>(FreeImage_GetHeight(full.get()) - 1 - y_from_top))[4 * x + FI_RGBA_ALPHA];
}

// The AND mask hides the left half of every entry kind; a 32-bit entry
// carries its own alpha, which wins unless it is 0 everywhere.
TEST(IconEntries, TheAndMaskIsTheTransparency) {
    TempFolder folder;
    struct Case {
        unsigned bits;
        int alpha;  // of a 32-bit entry
    };
    for (const Case c : {Case{4, 0}, Case{8, 0}, Case{24, 0}, Case{32, 0}}) {
        SCOPED_TRACE(std::to_string(c.bits) + " bits");
        // A small 32-bit entry first, as icon makers write them.
        write_file(folder / "masked.ico", icon_file({bitmap_entry(16, 32), bitmap_entry(32, c.bits, c.alpha)}));
        const LoadedImage loaded = load_image((folder / "masked.ico").string(), format_code::ico);
        ASSERT_EQ(loaded.status, LoadStatus::ok);
        ASSERT_EQ(FreeImage_GetWidth(loaded.bitmap.get()), 32u);
        EXPECT_TRUE(FreeImage_IsTransparent(loaded.bitmap.get()));
        EXPECT_EQ(alpha_at(loaded.bitmap.get(), 3, 5), 0u) << "masked";
        EXPECT_EQ(alpha_at(loaded.bitmap.get(), 20, 5), 255u) << "shown";
    }

    write_file(folder / "own_alpha.ico", icon_file({bitmap_entry(32, 32, 200)}));
    const LoadedImage own = load_image((folder / "own_alpha.ico").string(), format_code::ico);
    ASSERT_EQ(own.status, LoadStatus::ok);
    EXPECT_EQ(alpha_at(own.bitmap.get(), 3, 5), 200u) << "the entry's own alpha, not the mask";
    EXPECT_EQ(alpha_at(own.bitmap.get(), 20, 5), 200u);
}

}  // namespace
}  // namespace scalora
