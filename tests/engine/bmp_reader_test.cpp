// The program's own reader of uncompressed BMP files: every Windows header
// (40 bytes, V2, V3, V4, V5), channel masks honoured or refused, a 32-bit
// file whose fourth byte is 0 everywhere taken as opaque, rows stored from
// the top down, and an embedded colour profile handed on. Files are made
// byte by byte here, and by ImageMagick, whose reading is the reference.
#include "engine/formats/bmp_reader.h"

#include "engine/photo/colour_profile.h"
#include "engine/pipeline/prepare_image.h"
#include "engine/formats/image_loading.h"
#include "engine_images.h"
#include "profiles/resize_profile.h"
#include "support/run_program.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace scalora {
namespace {

using testing::read_file;
using testing::TempFolder;
using testing::write_file;

// The tests that call make() need ImageMagick at this path, as make() asserts that each run ends
// with status 0.
const std::filesystem::path imagemagick = "/usr/bin/convert";
const std::filesystem::path wide_gamut_profile = "/usr/share/color/icc/ghostscript/a98.icc";
const std::filesystem::path srgb_profile = "/usr/share/color/icc/ghostscript/srgb.icc";

// Writes the low byte first, as BMP fields are stored. The string must already reach to at +
// bytes, since indexing does not lengthen it, and `bytes` may be 4 at most, the width of the
// value.
void put(std::string& file, std::size_t at, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) file[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

// For example, le(0x7E00, 2) gives the bytes 00 7E.
std::string le(std::uint32_t value, int bytes) {
    std::string text(static_cast<std::size_t>(bytes), '\0');
    put(text, 0, value, bytes);
    return text;
}

// A BMP file as the fields say. `masks` go into a header of 52 bytes or
// more, else behind the 40-byte one; each row of `rows` is padded to 4 bytes.
struct BmpFile {
    std::uint32_t info_size = 40;
    unsigned bits = 24;
    std::uint32_t compression = 0;
    std::int32_t width = 1;
    std::int32_t height = 1;  // negative: rows from the top down
    std::vector<std::uint32_t> masks;
    std::string palette;            // blue, green, red, spare for each colour
    std::vector<std::string> rows;  // in the file's order
    std::string profile;            // embedded behind the pixels, in a V5 header

    // Puts the parts together as header, masks behind the header, palette, pixels, profile, and
    // works out the offsets from their real lengths. Nothing checks that the fields agree with
    // each other, which lets the refusal tests describe impossible files. The header must have at
    // least 40 bytes for the fields set here, and 124 when there is a profile.
    std::string bytes() const {
        // 14 bytes of file header come before the info header. All starts as 0, so fields that are
        // not set below, such as the resolution, read as 0.
        std::string header(14 + info_size, '\0');
        header[0] = 'B';
        header[1] = 'M';
        put(header, 14, info_size, 4);
        // The casts keep the two's complement bits: a height of -2 is stored as FE FF FF FF.
        put(header, 18, static_cast<std::uint32_t>(width), 4);
        put(header, 22, static_cast<std::uint32_t>(height), 4);
        put(header, 26, 1, 2);
        put(header, 28, bits, 2);
        put(header, 30, compression, 4);
        // A palette entry takes 4 bytes, so 8 bytes count as 2 colours; without a palette the
        // count is 0.
        put(header, 46, static_cast<std::uint32_t>(palette.size() / 4), 4);
        std::string after_header;
        for (std::size_t i = 0; i < masks.size(); ++i) {
            // Offset 54 is 14 + 40, right behind the fields of the plain header. A 52-byte header
            // ends at 66 and holds three masks; a fourth needs at least 56 bytes.
            if (info_size >= 52) {
                put(header, 54 + 4 * i, masks[i], 4);
            } else {
                after_header += le(masks[i], 4);
            }
        }
        std::string pixels;
        // The outer remainder turns a padding of 4 into none: a row of 3 bytes gets 1 more, one of
        // 2 gets 2, and one of 4 stays as it is.
        for (const std::string& row : rows) pixels += row + std::string((4 - row.size() % 4) % 4, '\0');
        // With a 40-byte header and three masks behind it, the pixels start at 14 + 40 + 12 = 66.
        const std::uint32_t pixels_start =
            static_cast<std::uint32_t>(header.size() + after_header.size() + palette.size());
        if (!profile.empty()) {
            put(header, 14 + 56, 0x4D424544, 4);  // 'MBED'
            // The profile's offset counts from the info header, not from the start of the file,
            // hence the 14 taken off. One 24-bit pixel behind a V5 header starts at 138 and fills
            // 4 bytes, so the field holds 142 - 14 = 128.
            put(header, 14 + 112, pixels_start + static_cast<std::uint32_t>(pixels.size()) - 14, 4);
            put(header, 14 + 116, static_cast<std::uint32_t>(profile.size()), 4);
        }
        put(header, 10, pixels_start, 4);
        std::string file = header + after_header + palette + pixels + profile;
        // The file size can be set only now that all the parts are joined.
        put(file, 2, static_cast<std::uint32_t>(file.size()), 4);
        return file;
    }
};

BmpFile bmp_file(std::uint32_t info_size, unsigned bits, std::uint32_t compression, std::int32_t width,
                 std::int32_t height) {
    BmpFile file;
    file.info_size = info_size;
    file.bits = bits;
    file.compression = compression;
    file.width = width;
    file.height = height;
    return file;
}

struct Rgba {
    int red, green, blue, alpha;
    bool operator==(const Rgba&) const = default;
};

// GoogleTest prints colours with this when a comparison fails; otherwise it would show the raw
// bytes of the struct.
std::ostream& operator<<(std::ostream& out, const Rgba& c) {
    return out << c.red << "," << c.green << "," << c.blue << "," << c.alpha;
}

// The colour at (x, y) counted from the top; alpha 255 for a bitmap without.
Rgba colour_at(FIBITMAP* bitmap, unsigned x, unsigned y) {
    const Bitmap full(FreeImage_ConvertTo32Bits(bitmap));
    const BYTE* pixel =
        FreeImage_GetScanLine(full.get(), static_cast<int>(FreeImage_GetHeight(full.get()) - 1 - y)) + 4 * x;
    return {pixel[FI_RGBA_RED], pixel[FI_RGBA_GREEN], pixel[FI_RGBA_BLUE], pixel[FI_RGBA_ALPHA]};
}

TEST(BmpReader, ThirtyTwoBitFileWithoutAlphaIsOpaque) {
    // Blue, green, red and a fourth byte of 0 in every pixel, as most programs write.
    BmpFile file = bmp_file(40, 32, 0, 2, 1);
    // The length of 8 is needed: without it the string would end at the first zero byte, the
    // fourth byte of the first pixel.
    file.rows = {std::string("\x10\x20\x30\0\x40\x50\x60\0", 8)};
    const BmpImage plain = read_bmp(file.bytes());
    ASSERT_EQ(plain.status, BmpStatus::ok);
    EXPECT_FALSE(FreeImage_IsTransparent(plain.bitmap.get()));
    EXPECT_EQ(colour_at(plain.bitmap.get(), 0, 0), (Rgba{0x30, 0x20, 0x10, 255}));
    EXPECT_EQ(colour_at(plain.bitmap.get(), 1, 0), (Rgba{0x60, 0x50, 0x40, 255}));

    // Once a pixel sets it, the fourth byte is alpha, 0 included.
    file.rows = {std::string("\x10\x20\x30\x80\x40\x50\x60\0", 8)};
    const BmpImage with_alpha = read_bmp(file.bytes());
    ASSERT_EQ(with_alpha.status, BmpStatus::ok);
    EXPECT_TRUE(FreeImage_IsTransparent(with_alpha.bitmap.get()));
    EXPECT_EQ(colour_at(with_alpha.bitmap.get(), 0, 0), (Rgba{0x30, 0x20, 0x10, 0x80}));
    EXPECT_EQ(colour_at(with_alpha.bitmap.get(), 1, 0), (Rgba{0x60, 0x50, 0x40, 0}));
}

// The picture that most programs write as a 32-bit BMP gives a visible icon.
TEST(BmpReader, ThirtyTwoBitFileWithoutAlphaMakesAnOpaqueIcon) {
    TempFolder folder;
    BmpFile file = bmp_file(40, 32, 0, 48, 48);
    // The colours vary from pixel to pixel, and 47 * 5 = 235 still fits in a byte. The fourth byte
    // is 0 in every pixel, so the reader has no sign of real alpha.
    for (int y = 0; y < 48; ++y) {
        std::string row;
        for (int x = 0; x < 48; ++x)
            row += std::string{static_cast<char>(x * 5), static_cast<char>(y * 5), '\x60', '\0'};
        file.rows.push_back(row);
    }
    write_file(folder / "plain32.bmp", file.bytes());
    ImageJob job;
    job.load_path = (folder / "plain32.bmp").string();
    job.input_format = format_code::bmp;
    job.sizing = {32, 32, 0, 0};
    job.output.extension = "ico";
    job.output.format = format_code::ico;
    const PreparedImage prepared = prepare_image(job);
    ASSERT_EQ(prepared.status, JobStatus::ok);
    const Bitmap icon = testing::decoded_bitmap(prepared.encoded);
    ASSERT_TRUE(icon);
    // An alpha of 0 taken over from the file would make the icon invisible. The assertion ends the
    // test at the first such pixel and names its place, rather than reporting each one.
    for (unsigned y = 0; y < FreeImage_GetHeight(icon.get()); ++y) {
        for (unsigned x = 0; x < FreeImage_GetWidth(icon.get()); ++x) {
            ASSERT_EQ(colour_at(icon.get(), x, y).alpha, 255) << x << "," << y;
        }
    }
}

TEST(BmpReader, ChannelMasksAreHonouredInEveryHeader) {
    struct Case {
        const char* what;
        std::uint32_t info_size;
        unsigned bits;
        std::uint32_t compression;
        std::vector<std::uint32_t> masks;
        std::uint32_t pixel;
        Rgba expected;
    };
    // Each case is a single pixel. A channel of n bits is expected to widen to 8 by value * 255 /
    // (2^n - 1), rounded: 16 of 31 gives 132, 8 of 15 gives 136, 512 of 1023 gives 128. In 0x8F05
    // with the 4-4-4-4 masks, red is 15, green 0, blue 5 and alpha 8, hence 255, 0, 85, 136.
    const std::vector<Case> cases = {
        {"5-6-5 behind the plain header", 40, 16, 3, {0xF800, 0x07E0, 0x001F}, 0x0010, {0, 0, 132, 255}},
        {"5-6-5, green", 40, 16, 3, {0xF800, 0x07E0, 0x001F}, 0x07E0 | 0x8000, {132, 255, 0, 255}},
        {"5-5-5 by default", 40, 16, 0, {}, 0x7C00 | 0x0200, {255, 132, 0, 255}},
        {"5-6-5 inside a V2 header", 52, 16, 3, {0xF800, 0x07E0, 0x001F}, 0xF800, {255, 0, 0, 255}},
        {"4-4-4-4 with alpha in a V3 header", 56, 16, 3, {0x0F00, 0x00F0, 0x000F, 0xF000}, 0x8F05, {255, 0, 85, 136}},
        {"alpha behind the plain header",
         40,
         32,
         6,
         {0xFF0000, 0xFF00, 0xFF, 0xFF000000},
         0x40102030,
         {0x10, 0x20, 0x30, 0x40}},
        {"red in the low byte, V4 header",
         108,
         32,
         3,
         {0xFF, 0xFF00, 0xFF0000, 0xFF000000},
         0x80402010,
         {0x10, 0x20, 0x40, 0x80}},
        {"10-10-10 in a V5 header",
         124,
         32,
         3,
         {0x3FF00000, 0x000FFC00, 0x000003FF, 0},
         (1023u << 20) | (512u << 10),
         {255, 128, 0, 255}},
        {"a 1-bit channel", 124, 16, 3, {0x8000, 0x7E00, 0x01FF, 0}, 0x8000 | 0x01FF, {255, 0, 255, 255}},
        {"16-bit channels", 124, 32, 3, {0xFFFF0000, 0x0000FF00, 0x000000FF, 0}, 0x80000000, {128, 0, 0, 255}},
    };
    for (const Case& c : cases) {
        BmpFile file = bmp_file(c.info_size, c.bits, c.compression, 1, 1);
        file.masks = c.masks;
        // The row is the pixel value itself in 2 or 4 bytes; bytes() pads the shorter one.
        file.rows = {le(c.pixel, static_cast<int>(c.bits / 8))};
        const BmpImage image = read_bmp(file.bytes());
        ASSERT_EQ(image.status, BmpStatus::ok) << c.what;
        EXPECT_EQ(colour_at(image.bitmap.get(), 0, 0), c.expected) << c.what;
        // Only a fourth mask that is not 0 makes the bitmap transparent. The cases whose fourth
        // mask is 0 check that its mere presence does not count as alpha.
        EXPECT_EQ(FreeImage_IsTransparent(image.bitmap.get()) != FALSE, c.masks.size() == 4 && c.masks[3] != 0)
            << c.what;
    }
}

TEST(BmpReader, DamagedOrUnreadableFilesAreRefused) {
    // Two rows of two 16-bit pixels fill 4 bytes each, so the file has 14 + 124 + 8 = 146 bytes
    // and no padding.
    BmpFile good = bmp_file(124, 16, 3, 2, 2);
    good.masks = {0xF800, 0x07E0, 0x001F, 0};
    good.rows = {std::string(4, '\x11'), std::string(4, '\x22')};
    // The file must be accepted as it stands, or the refusals below could come from something
    // other than the change each case makes.
    ASSERT_EQ(read_bmp(good.bytes()).status, BmpStatus::ok);
    const auto with_masks = [&](std::vector<std::uint32_t> masks) {
        BmpFile file = good;
        file.masks = std::move(masks);
        return file.bytes();
    };
    // The change is made to the fields before the bytes are put together, so sizes and offsets
    // still fit the rows. Cases that need a cut file or a wrong offset alter the finished bytes
    // instead.
    const auto changed = [&](auto change) {
        BmpFile file = good;
        change(file);
        return file.bytes();
    };
    struct Case {
        const char* what;
        std::string file;
        BmpStatus expected;
    };
    // Each mask case breaks one rule: 0xF800 and 0x0FE0 share the bit 0x0800, and 0xA000 leaves a
    // hole between its two bits. The statuses tell apart files that are broken, depths or contents
    // that are not supported, images that are too large, and kinds that this reader leaves alone.
    const std::vector<Case> cases = {
        {"a mask with a gap", with_masks({0xF0F0, 0x0F00, 0x000F, 0}), BmpStatus::damaged},
        {"overlapping masks", with_masks({0xF800, 0x0FE0, 0x001F, 0}), BmpStatus::damaged},
        {"a colour without a mask", with_masks({0xF800, 0, 0x001F, 0}), BmpStatus::damaged},
        {"a mask beyond the pixel", with_masks({0x1F0000, 0x07E0, 0x001F, 0}), BmpStatus::damaged},
        {"an alpha mask with a gap", with_masks({0x0F00, 0x00F0, 0x000F, 0xA000}), BmpStatus::damaged},
        {"a channel of 17 bits", changed([](BmpFile& f) {
             f.bits = 32;
             // The 17-bit mask has no gap, and the others take bits 17 to 19 and 20 to 23, so only
             // its width can be the reason for the refusal.
             f.masks = {0x1FFFF, 0xE0000, 0xF00000, 0};
             // Two 32-bit pixels need 8 bytes a row; with the old rows the file would also be too
             // short.
             f.rows = {std::string(8, '\0'), std::string(8, '\0')};
         }),
         BmpStatus::damaged},
        {"masks for 24 bits", changed([](BmpFile& f) { f.bits = 24; }), BmpStatus::damaged},
        {"masks behind a header cut short", good.bytes().substr(0, 14 + 40 + 4), BmpStatus::damaged},
        {"a row missing", good.bytes().substr(0, good.bytes().size() - 2), BmpStatus::damaged},
        {"pixels said to start inside the header", good.bytes().replace(10, 4, le(20, 4)), BmpStatus::damaged},
        {"a profile beyond the file", changed([](BmpFile& f) { f.profile = "abc"; }).substr(0, 14 + 124 + 8 + 1),
         BmpStatus::damaged},
        {"a width of 0", changed([](BmpFile& f) { f.width = 0; }), BmpStatus::damaged},
        {"a palette larger than its depth", changed([](BmpFile& f) {
             f.bits = 1;
             f.compression = 0;
             f.masks.clear();
             // Three colours, where an index of 1 bit can name only two.
             f.palette = std::string(4 * 3, '\0');
             f.rows = {"\x80", "\x40"};
         }),
         BmpStatus::damaged},
        {"64 bits a pixel", changed([](BmpFile& f) {
             // The rows keep their 4 bytes, too few for two pixels of 64 bits. The expected status
             // therefore needs the depth to be judged before the length of the pixel data. The
             // same holds for the width of 40000 below, which must count as too large and not as
             // cut short.
             f.bits = 64;
             f.compression = 0;
         }),
         BmpStatus::unsupported},
        {"a JPEG inside", changed([](BmpFile& f) { f.compression = 4; }), BmpStatus::unsupported},
        {"a side above 32767", changed([](BmpFile& f) { f.width = 40000; }), BmpStatus::too_large},
        {"run-length encoded", changed([](BmpFile& f) { f.compression = 1; }), BmpStatus::not_own},
        {"an OS/2 header", changed([](BmpFile& f) { f.info_size = 64; }), BmpStatus::not_own},
    };
    for (const Case& c : cases) {
        const BmpImage image = read_bmp(c.file);
        EXPECT_EQ(image.status, c.expected) << c.what;
        // All the cases expect a refusal, so this asks for a null bitmap each time: no half-read
        // picture may come with an error.
        EXPECT_EQ(image.bitmap != nullptr, c.expected == BmpStatus::ok) << c.what;
    }
}

TEST(BmpReader, RowsFromTheTopDownAndPalettesAreRead) {
    BmpFile top_down = bmp_file(108, 24, 0, 1, -2);
    // The bytes run blue, green, red, so the first row is red and the second blue. Read from the
    // bottom up, the two would change places.
    top_down.rows = {std::string("\0\0\xFF", 3), std::string("\xFF\0\0", 3)};
    const BmpImage turned = read_bmp(top_down.bytes());
    ASSERT_EQ(turned.status, BmpStatus::ok);
    EXPECT_EQ(colour_at(turned.bitmap.get(), 0, 0), (Rgba{255, 0, 0, 255})) << "the first row is the top one";
    EXPECT_EQ(colour_at(turned.bitmap.get(), 0, 1), (Rgba{0, 0, 255, 255}));

    // Two colours of a 4-bit palette; index 5 lies past them and shows black.
    BmpFile palette = bmp_file(124, 4, 0, 3, 1);
    // Two entries, although 4 bits could name 16; the header's colour count says 2.
    palette.palette = std::string("\x10\x20\x30\0\x40\x50\x60\0", 8);
    // The high half of a byte is the left pixel: the indices are 0, 1 and 5, and the last half
    // byte is unused.
    palette.rows = {"\x01\x50"};
    const BmpImage indexed = read_bmp(palette.bytes());
    ASSERT_EQ(indexed.status, BmpStatus::ok);
    // The bitmap keeps the file's depth and is not widened on reading.
    EXPECT_EQ(FreeImage_GetBPP(indexed.bitmap.get()), 4u);
    EXPECT_EQ(colour_at(indexed.bitmap.get(), 0, 0), (Rgba{0x30, 0x20, 0x10, 255}));
    EXPECT_EQ(colour_at(indexed.bitmap.get(), 1, 0), (Rgba{0x60, 0x50, 0x40, 255}));
    EXPECT_EQ(colour_at(indexed.bitmap.get(), 2, 0), (Rgba{0, 0, 0, 255}));
}

// Runs ImageMagick inside `folder`, so plain file names in the arguments land there. A failed
// assertion leaves only this function, and the calling test goes on.
void make(const std::vector<std::string>& arguments, const std::filesystem::path& folder) {
    const testing::ProgramRun run = testing::run_program(imagemagick, arguments, folder);
    ASSERT_EQ(run.exit_status, 0) << run.errors;
}

// ImageMagick's own BMPs (a V5 header by default, the plain one with
// BMP3:, masks for 16 bits) give what ImageMagick reads from them. Its
// reader widens 4- and 5-bit channels by shifting (13 of 15 becomes 208, not
// 221), so the colours of those are compared with the source instead,
// within a step of their channel.
TEST(BmpReader, ImageMagicksFilesGiveWhatImageMagickReads) {
    TempFolder folder;
    // A width of 37 makes padding matter: a row takes 111 bytes at 24 bits and 74 at 16, stored as
    // 112 and 76.
    make({"-size", "37x23", "gradient:red-blue", "source.png"}, folder.path());
    make({"-size", "37x23", "gradient:yellow-none", "alpha.png"}, folder.path());
    struct Case {
        std::vector<std::string> write;  // ImageMagick's arguments; the last names the BMP
        const char* colour_reference;    // "" for ImageMagick's reading of the BMP
        int colour_tolerance;
        const char* alpha_reference;
        int alpha_tolerance;
    };
    // The tolerances follow from the channel widths: a 4-bit step is 255 / 15 = 17, and a 5-bit
    // step is 255 / 31, about 8.2, rounded up to 9. The 127 is the distance between the 255
    // expected of a set alpha bit and ImageMagick's 128.
    const std::vector<Case> cases = {
        {{"source.png", "v5.bmp"}, "", 1, "", 0},
        {{"alpha.png", "v5_alpha.bmp"}, "", 1, "", 0},
        {{"source.png", "BMP3:plain.bmp"}, "", 1, "", 0},
        {{"source.png", "-define", "bmp:subtype=RGB565", "rgb565.bmp"}, "", 1, "", 0},
        {{"alpha.png", "-define", "bmp:subtype=ARGB4444", "argb4444.bmp"}, "alpha.png", 17, "alpha.png", 17},
        // ImageMagick reads a set 1-bit alpha as 128 rather than 255.
        {{"alpha.png", "-define", "bmp:subtype=ARGB1555", "argb1555.bmp"}, "alpha.png", 9, "", 127},
    };
    for (const Case& c : cases) {
        make(c.write, folder.path());
        std::string name = c.write.back();
        // The prefix chooses ImageMagick's writer and is not part of the name on disk.
        if (name.starts_with("BMP3:")) name = name.substr(5);
        // PNG32 stores an alpha channel even for an opaque picture. Each case overwrites this
        // file, so the reference must be loaded in the same pass of the loop.
        make({name, "PNG32:imagemagick.png"}, folder.path());
        // Bytes 14 and 28 are the low bytes of the header size and the depth. They go into the
        // trace because the kind of header is ImageMagick's choice, and a failure should say which
        // one it was.
        const std::string header = read_file(folder / name).substr(0, 34);
        SCOPED_TRACE(name + ", header of " + std::to_string(static_cast<unsigned char>(header[14])) + " bytes, " +
                     std::to_string(static_cast<unsigned char>(header[28])) + " bits");

        // This goes through the general loader, so it also checks that BMP files reach the reader
        // and come back whole.
        const LoadedImage loaded = load_image((folder / name).string(), format_code::bmp);
        ASSERT_EQ(loaded.status, LoadStatus::ok);
        const auto reference = [&](const char* file) {
            return Bitmap(FreeImage_Load(FIF_PNG, (folder / (*file ? file : "imagemagick.png")).c_str(), 0));
        };
        const Bitmap colours = reference(c.colour_reference);
        const Bitmap alphas = reference(c.alpha_reference);
        ASSERT_TRUE(colours && alphas);
        ASSERT_EQ(FreeImage_GetWidth(loaded.bitmap.get()), 37u);
        ASSERT_EQ(FreeImage_GetHeight(loaded.bitmap.get()), 23u);
        // Only the largest differences are kept, so a bad case fails with one figure each for
        // colour and alpha instead of up to 851 pixels.
        int worst_colour = 0;
        int worst_alpha = 0;
        for (unsigned y = 0; y < 23; ++y) {
            for (unsigned x = 0; x < 37; ++x) {
                const Rgba got = colour_at(loaded.bitmap.get(), x, y);
                const Rgba colour = colour_at(colours.get(), x, y);
                // Alpha is compared before transparent pixels are skipped, so a pixel wrongly read
                // as transparent still counts.
                worst_alpha = std::max(worst_alpha, std::abs(got.alpha - colour_at(alphas.get(), x, y).alpha));
                if (got.alpha == 0) continue;  // no colour to see
                worst_colour = std::max({worst_colour, std::abs(got.red - colour.red),
                                         std::abs(got.green - colour.green), std::abs(got.blue - colour.blue)});
            }
        }
        EXPECT_LE(worst_colour, c.colour_tolerance);
        EXPECT_LE(worst_alpha, c.alpha_tolerance);
    }
}

// A V5 file's profile is the picture's, as a JPEG's is: kept where the
// output holds one, else the colours are converted to sRGB through it.
TEST(BmpReader, AnEmbeddedProfileIsApplied) {
    TempFolder folder;
    const std::string profile = read_file(wide_gamut_profile);
    BmpFile file = bmp_file(124, 24, 0, 1, 1);
    // Blue 0x30, green 0xC0, red 0x20: the colour that the comparison with `want` below writes in
    // the order red, green, blue.
    file.rows = {"\x30\xC0\x20"};
    file.profile = profile;
    write_file(folder / "wide.bmp", file.bytes());

    const LoadedImage loaded = load_image((folder / "wide.bmp").string(), format_code::bmp);
    ASSERT_EQ(loaded.status, LoadStatus::ok);
    // The profile must come back byte for byte, which also checks the offset and length that
    // bytes() wrote.
    EXPECT_EQ(embedded_profile(loaded.bitmap.get()), profile);

    ImageJob job;
    job.load_path = (folder / "wide.bmp").string();
    job.input_format = format_code::bmp;
    job.sizing = {0, 0, 0, 100};
    job.output.extension = "bmp";
    // With BMP as output the colours are expected to be converted, so the written pixel can be
    // held against ImageMagick's conversion.
    job.output.format = format_code::bmp;
    const PreparedImage prepared = prepare_image(job);
    ASSERT_EQ(prepared.status, JobStatus::ok);
    const Bitmap written = testing::decoded_bitmap(prepared.encoded);
    ASSERT_TRUE(written);
    // As the file carries a profile, -profile converts from it to sRGB rather than just attaching
    // the new one.
    make({"wide.bmp", "-profile", srgb_profile.string(), "-depth", "8", "PNG24:reference.png"}, folder.path());
    const Bitmap reference(FreeImage_Load(FIF_PNG, (folder / "reference.png").c_str(), 0));
    const Rgba got = colour_at(written.get(), 0, 0);
    const Rgba want = colour_at(reference.get(), 0, 0);
    // Without this check the test could pass for nothing: if ImageMagick left the colour alone, an
    // unconverted pixel of ours would match it too.
    EXPECT_NE(want, (Rgba{0x20, 0xC0, 0x30, 255})) << "ImageMagick converts the colour";
    // The two conversions may round differently, so a difference of 2 in a channel is let through.
    EXPECT_NEAR(got.red, want.red, 2);
    EXPECT_NEAR(got.green, want.green, 2);
    EXPECT_NEAR(got.blue, want.blue, 2);
}

}  // namespace
}  // namespace scalora
