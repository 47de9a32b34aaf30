// HEIC and AVIF pictures, made here with libheif's encoders, read back
// through the loader: as seen (turned and mirrored as the file says), at 8
// bits whatever their depth, with alpha, Exif (upright) and colour profile;
// and refused when damaged, cut short, misnamed or declaring huge sides.
#include "engine/formats/heif_decoder.h"

#include "engine/photo/bitmap_metadata.h"
#include "support/heif_images.h"
#include "support/run_program.h"
#include "support/temp_folder.h"
#include "support/test_images.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <optional>
#include <vector>

namespace scalora {
namespace {

using testing::HeifCoding;
using testing::HeifPicture;
using testing::quarter_colours;
using testing::Rgb;
using testing::TempFolder;

std::int16_t format_of(HeifCoding coding) { return coding == HeifCoding::av1 ? format_code::avif : format_code::heif; }

// Serves both as the ending of the files written and as the label of the coding in the failure
// traces.
std::string ending_of(HeifCoding coding) { return coding == HeifCoding::av1 ? ".avif" : ".heic"; }

// The colour at (x, y), counted from the top left as the picture is seen.
Rgb colour_at(FIBITMAP* bitmap, int x, int y) {
    // Three bytes for a 24-bit bitmap and four for a 32-bit one, so the same code reads pictures
    // with and without alpha.
    const unsigned bytes = FreeImage_GetBPP(bitmap) / 8;
    const BYTE* pixel =
        FreeImage_GetScanLine(bitmap, static_cast<int>(FreeImage_GetHeight(bitmap)) - 1 - y) + x * bytes;
    return {pixel[FI_RGBA_RED], pixel[FI_RGBA_GREEN], pixel[FI_RGBA_BLUE]};
}

// The step of four bytes holds for 32-bit bitmaps only, so check the depth before calling this. On
// a 24-bit bitmap it would read a colour byte of some other pixel.
int alpha_at(FIBITMAP* bitmap, int x, int y) {
    return FreeImage_GetScanLine(bitmap, static_cast<int>(FreeImage_GetHeight(bitmap)) - 1 - y)[x * 4 + FI_RGBA_ALPHA];
}

bool near(Rgb a, Rgb b) {
    // Lossy coding of plain quarters stays well within this.
    return std::abs(a.red - b.red) < 40 && std::abs(a.green - b.green) < 40 && std::abs(a.blue - b.blue) < 40;
}

// Each quarter, sampled at its middle, has its colour.
void expect_quarters(FIBITMAP* bitmap, const HeifPicture& picture) {
    // The middle of a quarter is as far as possible from its edges, where lossy coding blends
    // neighbouring colours. At 64x48 the samples lie at x = 16 and 48, y = 12 and 36.
    const int left = picture.width / 4;
    const int right = picture.width * 3 / 4;
    const int top = picture.height / 4;
    const int bottom = picture.height * 3 / 4;
    // `xs` and `ys` are read in pairs, giving top left, top right, bottom left, bottom right. That
    // must stay the order of `quarter_colours`.
    const int xs[4] = {left, right, left, right};
    const int ys[4] = {top, top, bottom, bottom};
    for (int quarter = 0; quarter < 4; ++quarter) {
        const Rgb seen = colour_at(bitmap, xs[quarter], ys[quarter]);
        const Rgb wanted = quarter_colours[quarter];
        EXPECT_TRUE(near(seen, wanted)) << "quarter " << quarter << ": " << seen.red << "," << seen.green << ","
                                        << seen.blue;
    }
}

// `what` becomes the last part of the test's name, so it has to be unique in the suite and made of
// letters, digits and underscores only.
struct DecodeCase {
    const char* what;
    HeifPicture picture;
};

// GoogleTest finds this by argument-dependent lookup when it prints a parameter. Without it, a
// failing case would be shown as a dump of the struct's bytes.
void PrintTo(const DecodeCase& c, std::ostream* out) { *out << c.what; }

class HeifDecodes : public ::testing::TestWithParam<DecodeCase> {};

// The wanted sides are `picture.width` by `picture.height` for each orientation, quarter turns
// included. The sides and quarters of a `HeifPicture` are therefore those of the picture as seen,
// and the loader has to undo whatever turn the file was written with.
TEST_P(HeifDecodes, AsSeenAtEightBitsPerChannel) {
    const HeifPicture& picture = GetParam().picture;
    TempFolder folder;
    const std::filesystem::path file = folder / ("picture" + ending_of(picture.coding));
    testing::write_heif_picture(file, picture);

    const LoadedImage loaded = load_image(file.string(), format_of(picture.coding));
    ASSERT_EQ(loaded.status, LoadStatus::ok);
    FIBITMAP* bitmap = loaded.bitmap.get();
    // FreeImage has types of its own for 16 bits per channel. `FIT_BITMAP` together with 24 or 32
    // bits per pixel shows that the 10 and 12 bit cases were brought down to 8.
    EXPECT_EQ(FreeImage_GetImageType(bitmap), FIT_BITMAP);
    EXPECT_EQ(FreeImage_GetBPP(bitmap), picture.alpha ? 32u : 24u);
    EXPECT_EQ(static_cast<int>(FreeImage_GetWidth(bitmap)), picture.width);
    EXPECT_EQ(static_cast<int>(FreeImage_GetHeight(bitmap)), picture.height);
    EXPECT_EQ(loaded.full_size, (ImageSize{picture.width, picture.height}));
    expect_quarters(bitmap, picture);
    if (picture.alpha) {
        const int bytes = 4;
        // This row is counted from the bottom, unlike in `colour_at`. It makes no difference here,
        // as the alpha changes from left to right only.
        const int y = static_cast<int>(FreeImage_GetHeight(bitmap)) / 2;
        const BYTE* row = FreeImage_GetScanLine(bitmap, y);
        // The bounds of 30 and 225 leave room for lossy coding of the alpha plane, whose ideal
        // values are 0 and 255.
        EXPECT_LT(row[(picture.width / 4) * bytes + FI_RGBA_ALPHA], 30) << "the left half is transparent";
        EXPECT_GT(row[(picture.width * 3 / 4) * bytes + FI_RGBA_ALPHA], 225) << "the right half is opaque";
    }
}

// Sets these four fields and leaves the others at their defaults. Tests that need other sides,
// Exif, a profile, a thumbnail or noise set them on the result.
HeifPicture picture_of(HeifCoding coding, int bit_depth, bool alpha, int orientation) {
    HeifPicture picture;
    picture.coding = coding;
    picture.bit_depth = bit_depth;
    picture.alpha = alpha;
    picture.orientation = orientation;
    return picture;
}

// HEIC goes through all eight orientations, numbered as in Exif with 1 for upright, and AVIF
// through 1 and 6. The lambda at the end names each test after its case, as in
// `Pictures/HeifDecodes.AsSeenAtEightBitsPerChannel/heic_alpha`.
INSTANTIATE_TEST_SUITE_P(Pictures, HeifDecodes,
                         ::testing::Values(DecodeCase{"heic", picture_of(HeifCoding::hevc, 8, false, 1)},
                                           DecodeCase{"heic_alpha", picture_of(HeifCoding::hevc, 8, true, 1)},
                                           DecodeCase{"heic_10_bits", picture_of(HeifCoding::hevc, 10, false, 1)},
                                           DecodeCase{"avif", picture_of(HeifCoding::av1, 8, false, 1)},
                                           DecodeCase{"avif_alpha", picture_of(HeifCoding::av1, 8, true, 1)},
                                           DecodeCase{"avif_10_bits", picture_of(HeifCoding::av1, 10, false, 1)},
                                           DecodeCase{"avif_12_bits_alpha", picture_of(HeifCoding::av1, 12, true, 1)},
                                           DecodeCase{"heic_mirrored", picture_of(HeifCoding::hevc, 8, false, 2)},
                                           DecodeCase{"heic_upside_down", picture_of(HeifCoding::hevc, 8, false, 3)},
                                           DecodeCase{"heic_flipped", picture_of(HeifCoding::hevc, 8, false, 4)},
                                           DecodeCase{"heic_transposed", picture_of(HeifCoding::hevc, 8, false, 5)},
                                           DecodeCase{"heic_turned_right", picture_of(HeifCoding::hevc, 8, false, 6)},
                                           DecodeCase{"heic_transversed", picture_of(HeifCoding::hevc, 8, false, 7)},
                                           DecodeCase{"heic_turned_left", picture_of(HeifCoding::hevc, 8, false, 8)},
                                           DecodeCase{"avif_turned_right", picture_of(HeifCoding::av1, 8, false, 6)}),
                         [](const ::testing::TestParamInfo<DecodeCase>& info) { return std::string(info.param.what); });

// The span only points into `content`. A temporary string may be passed when the span is used
// within the same full expression, as the calls below do. Storing the span of a temporary would
// leave it dangling.
std::span<const std::uint8_t> bytes_of(const std::string& content) {
    return {reinterpret_cast<const std::uint8_t*>(content.data()), content.size()};
}

// The Exif block on a bitmap, as the JPEG decoder leaves it: "Exif\0\0" and the TIFF structure.
std::string raw_exif_of(FIBITMAP* bitmap) {
    FITAG* tag = nullptr;
    // A bitmap without the block gives an empty string, which `APictureWithoutMetadataGetsNone`
    // relies on.
    if (!FreeImage_GetMetadata(FIMD_EXIF_RAW, bitmap, "ExifRaw", &tag) || !tag) return {};
    // Built with an explicit length because the block contains zero bytes, at which a plain C
    // string would end.
    return std::string(static_cast<const char*>(FreeImage_GetTagValue(tag)), FreeImage_GetTagLength(tag));
}

TEST(HeifDecoder, CarriesExifUprightAndTheColourProfile) {
    HeifPicture picture = picture_of(HeifCoding::hevc, 8, false, 6);
    // The turn is stated twice, by the picture's orientation and by its Exif. Once the loader has
    // turned the pixels, an Exif still saying 6 would make a viewer turn them a second time.
    picture.exif = testing::exif_with_orientation("Scalora test camera", 6);
    picture.icc_profile = std::string(300, '\x5A');
    // An ICC profile carries the signature "acsp" at offset 36 of its header. The rest is filler,
    // which is enough because the profile is only compared byte for byte.
    picture.icc_profile.replace(36, 4, "acsp");
    TempFolder folder;
    testing::write_heif_picture(folder / "phone.heic", picture);

    const LoadedImage loaded = load_image((folder / "phone.heic").string(), format_code::heif);
    ASSERT_EQ(loaded.status, LoadStatus::ok);
    const std::string exif = raw_exif_of(loaded.bitmap.get());
    // Guards the two `substr` calls below: past this line there is at least one byte after the six
    // of the prefix.
    ASSERT_GT(exif.size(), 6u);
    // The length is given because the literal contains zero bytes. Without it the string would end
    // after "Exif".
    EXPECT_EQ(exif.substr(0, 6), std::string("Exif\0\0", 6));
    const std::string tiff = exif.substr(6);
    EXPECT_EQ(testing::orientation_of_exif(tiff), 1) << "the pixels are already turned";
    EXPECT_NE(tiff.find("Scalora test camera"), std::string::npos) << "the other tags are kept";

    const FIICCPROFILE* profile = FreeImage_GetICCProfile(loaded.bitmap.get());
    ASSERT_NE(profile, nullptr);
    EXPECT_EQ(std::string(static_cast<const char*>(profile->data), profile->size), picture.icc_profile);
}

TEST(HeifDecoder, APictureWithoutMetadataGetsNone) {
    TempFolder folder;
    testing::write_heif_picture(folder / "plain.avif", picture_of(HeifCoding::av1, 8, false, 1));
    const LoadedImage loaded = load_image((folder / "plain.avif").string(), format_code::avif);
    ASSERT_EQ(loaded.status, LoadStatus::ok);
    EXPECT_EQ(raw_exif_of(loaded.bitmap.get()), "");
    // FreeImage hands out a profile record for a bitmap that has no profile too, so it is the size
    // of 0 that says there is none.
    EXPECT_EQ(FreeImage_GetICCProfile(loaded.bitmap.get())->size, 0);
}

// A stored thumbnail is decoded in place of the picture only when it holds
// the target and is the same picture made smaller. Its pixels are black
// here, so the decoded bitmap tells which one was read; the full size,
// Exif and colour profile are always the picture's.
TEST(HeifDecoder, AStoredThumbnailStandsInWhenItHoldsTheTarget) {
    HeifPicture picture = picture_of(HeifCoding::hevc, 8, false, 6);
    picture.width = 640;
    picture.height = 480;
    // The longer side is fitted to 160, so the thumbnail of the 640x480 picture is 160x120.
    picture.thumbnail_box = 160;
    picture.black_thumbnail = true;
    picture.exif = testing::exif_with_orientation("Scalora test camera", 6);
    picture.icc_profile = std::string(300, '\x5A');
    picture.icc_profile.replace(36, 4, "acsp");
    const std::string content = testing::encode_heif_picture(picture);
    // The crop changes the picture from 4:3 to 5:4 while the thumbnail stays 4:3, so the thumbnail
    // no longer shows the same picture.
    const std::string cropped = testing::with_primary_properties(content, {testing::heif_crop(600, 480)});
    // Stored upright with the turn given to the picture alone, listed before
    // its size: the thumbnail is not turned as the picture is.
    HeifPicture upright = picture;
    upright.orientation = 1;
    // A quarter turn anticlockwise makes the picture 480x640 and brings its top right quarter to
    // the top left. That is why this file's case expects `quarter_colours[1]` there.
    const std::string turned_alone = testing::with_primary_properties(
        testing::encode_heif_picture(upright), {testing::heif_rotation(1)}, testing::PropertyPlace::before_existing);

    // The picture itself may come averaged down while it keeps twice the
    // target: 600x480 for 100x80 by three.
    struct Case {
        const char* what;
        // A reference, so `content`, `cropped` and `turned_alone` have to outlive the list of
        // cases.
        const std::string& file;
        // Empty stands for a load without a target, which is passed on as a null pointer.
        std::optional<SizingRules> rules;
        bool thumbnail;
        // `decoded` is the size of the bitmap handed back, and `full` that of the whole picture as
        // seen. They differ when a thumbnail stands in or the picture is averaged down.
        ImageSize decoded;
        ImageSize full;
        // Checked only where no thumbnail is expected, as a thumbnail is black. The default fits
        // pictures whose first quarter stays at the top left.
        Rgb top_left = quarter_colours[0];
    };
    // A box of 200 makes the target 200x150, too large for the 160x120 thumbnail. Twice that is
    // 400x300, which half of 640x480 would not hold, so the picture comes whole. The turned file
    // is 480x640 with a target of 75x100: a third of it still holds 150x200, and 640 / 3 is
    // rounded up to 214.
    const std::vector<Case> cases = {
        {"thumbnail size", content, SizingRules{0, 0, 100, 0}, true, {160, 120}, {640, 480}},
        {"exactly the thumbnail's sides", content, SizingRules{160, 120, 0, 0}, true, {160, 120}, {640, 480}},
        {"larger than the thumbnail", content, SizingRules{0, 0, 200, 0}, false, {640, 480}, {640, 480}},
        {"a percentage beyond it", content, SizingRules{0, 0, 0, 50}, false, {640, 480}, {640, 480}},
        {"no target: a full load", content, std::nullopt, false, {640, 480}, {640, 480}},
        {"proportions no longer the picture's", cropped, SizingRules{0, 0, 100, 0}, false, {200, 160}, {600, 480}},
        {"turned otherwise than the picture",
         turned_alone,
         SizingRules{0, 0, 100, 0},
         false,
         {160, 214},
         {480, 640},
         quarter_colours[1]},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The pointer leads into the case itself, so the rules stay alive for the whole call.
        const LoadedImage loaded =
            decode_heif_image(bytes_of(c.file), format_code::heif, {c.rules ? &*c.rules : nullptr, false, 0, {}});
        ASSERT_EQ(loaded.status, LoadStatus::ok);
        EXPECT_EQ(loaded.full_size, c.full);
        FIBITMAP* bitmap = loaded.bitmap.get();
        ASSERT_EQ(FreeImage_GetWidth(bitmap), static_cast<unsigned>(c.decoded.width));
        ASSERT_EQ(FreeImage_GetHeight(bitmap), static_cast<unsigned>(c.decoded.height));
        // Sampled by the decoded sides and not the full ones, so the point lies in the middle of
        // the top left quarter at whatever scale the bitmap came.
        const Rgb top_left = colour_at(bitmap, c.decoded.width / 4, c.decoded.height / 4);
        EXPECT_TRUE(near(top_left, c.thumbnail ? Rgb{0, 0, 0} : c.top_left));
        EXPECT_EQ(testing::orientation_of_exif(raw_exif_of(bitmap).substr(6)), 1);
        const FIICCPROFILE* profile = FreeImage_GetICCProfile(bitmap);
        ASSERT_NE(profile, nullptr);
        EXPECT_EQ(std::string(static_cast<const char*>(profile->data), profile->size), picture.icc_profile);
    }
}

// `set_orientation_upright` changes the string in place and returns whether it found an
// orientation to set. Both byte orders must work, and a block it cannot follow must be turned
// down.
TEST(ExifOrientation, IsSetUprightInEitherByteOrderAndOnlyWhereItCanBeFound) {
    std::string little = testing::exif_with_orientation("camera", 8);
    EXPECT_TRUE(set_orientation_upright(little));
    EXPECT_EQ(testing::orientation_of_exif(little), 1);

    // The same directory in big-endian order.
    const std::string big_endian("MM\0*\0\0\0\x08\0\x01\x01\x12\0\x03\0\0\0\x01\0\x06\0\0\0\0\0\0", 26);
    std::string big = big_endian;
    // The orientation is a two-byte number, so it has to be written in the block's own order: a 1
    // stored in little-endian order would read as 256 here.
    EXPECT_TRUE(set_orientation_upright(big));
    EXPECT_EQ(testing::orientation_of_exif(big), 1);

    std::string cut = little.substr(0, 20);
    // Kept to show that a refusal leaves the block as it was, with no half-made change.
    const std::string cut_before = cut;
    EXPECT_FALSE(set_orientation_upright(cut));
    EXPECT_EQ(cut, cut_before);
    // Does not begin with either of the TIFF byte order marks, "II" or "MM", so there is no
    // directory to look for.
    std::string not_tiff = "JFIF and then some more bytes";
    EXPECT_FALSE(set_orientation_upright(not_tiff));
}

TEST(ExifOrientation, TheHeifBlockOffsetIsSkippedAndCheckedAgainstTheBlock) {
    // The first four bytes are a big-endian offset counted from the byte after them. Here it is 2,
    // which skips the two x and leaves "II".
    const std::vector<std::uint8_t> block{0, 0, 0, 2, 'x', 'x', 'I', 'I'};
    EXPECT_EQ(exif_of_heif_block(block), std::optional<std::string>("II"));
    // An offset of 9 with only two bytes behind it points outside the block, so there is no Exif
    // to return.
    const std::vector<std::uint8_t> beyond{0, 0, 0, 9, 'I', 'I'};
    EXPECT_EQ(exif_of_heif_block(beyond), std::nullopt);
    // Too short to hold even the four bytes of the offset.
    EXPECT_EQ(exif_of_heif_block(std::vector<std::uint8_t>{0, 0}), std::nullopt);
}

// A grid of tiles, as phones write their photographs, made by ImageMagick:
// the turns and crops of the grid apply to the whole picture.
TEST(HeifDecoder, TurnsAndCropsOfAGridAreApplied) {
    TempFolder folder;
    const testing::ProgramRun made = testing::run_program(
        "/usr/bin/convert",
        {"-size", "64x48", "xc:white", "-fill", "red", "-draw", "rectangle 0,0 31,23", "-fill", "lime", "-draw",
         "rectangle 32,0 63,23", "-fill", "blue", "-draw", "rectangle 0,24 31,47", "grid.heic"},
        folder.path());
    ASSERT_EQ(made.exit_status, 0) << made.errors;
    const std::string grid = testing::read_file(folder / "grid.heic");
    // Makes sure the file is what the test is about. Had the program written a single picture, the
    // cases below would pass without a grid ever being decoded.
    ASSERT_NE(grid.find("grid"), std::string::npos) << "not written as a grid";
    struct Case {
        const char* what;
        std::vector<testing::HeifProperty> properties;
        int width, height;
    };
    // The last two numbers of a crop move its centre in half pixels. A width of 33 centred in 64
    // would start at 15.5, and the half pixel added brings it to 16. The height of 25 in 48
    // likewise starts at 12. Only the sides are checked in this test, not the colours.
    const std::vector<Case> cases = {
        {"as written", {}, 64, 48},
        {"turned", {testing::heif_rotation(1)}, 48, 64},
        {"cropped to odd sides", {testing::heif_crop(33, 25, 1, 1)}, 33, 25},
        {"cropped, then turned", {testing::heif_crop(32, 24), testing::heif_rotation(3)}, 24, 32},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The first case takes the file untouched, so a failure there points to reading grids and
        // not to the added properties.
        const std::string content = c.properties.empty() ? grid : testing::with_primary_properties(grid, c.properties);
        const LoadedImage loaded = decode_heif_image(bytes_of(content), format_code::heif);
        ASSERT_EQ(loaded.status, LoadStatus::ok);
        EXPECT_EQ(static_cast<int>(FreeImage_GetWidth(loaded.bitmap.get())), c.width);
        EXPECT_EQ(static_cast<int>(FreeImage_GetHeight(loaded.bitmap.get())), c.height);
    }
}

// The main brand replaced, as other makers write them.
std::string with_main_brand(std::string content, const std::string& brand) { return content.replace(8, 4, brand); }

// libheif decides what it can read, whatever the brands or the name say.
TEST(HeifDecoder, EveryBrandLibheifReadsIsDecoded) {
    const std::string heic = testing::encode_heif_picture(picture_of(HeifCoding::hevc, 8, false, 1));
    const std::string avif = testing::encode_heif_picture(picture_of(HeifCoding::av1, 8, false, 1));
    // Each file is decoded under both codes, so a HEIC passed as AVIF, and the reverse, must still
    // come out.
    for (const std::int16_t format : {format_code::heif, format_code::avif}) {
        EXPECT_EQ(decode_heif_image(bytes_of(heic), format).status, LoadStatus::ok);
        EXPECT_EQ(decode_heif_image(bytes_of(avif), format).status, LoadStatus::ok);
        // Each brand has four characters, like the one it replaces, so the file keeps its length
        // and the offsets inside it stay right.
        for (const char* brand : {"mif1", "msf1", "heix", "heim"}) {
            EXPECT_EQ(decode_heif_image(bytes_of(with_main_brand(heic, brand)), format).status, LoadStatus::ok)
                << brand;
        }
        EXPECT_EQ(decode_heif_image(bytes_of(with_main_brand(avif, "mif1")), format).status, LoadStatus::ok);
    }

    TempFolder folder;
    testing::write_gradient(folder / "real.jpg", 40, 30);
    // Content that is no HEIF at all and a file that does not exist give the same status. The
    // caller cannot tell them apart by it.
    EXPECT_EQ(load_image((folder / "real.jpg").string(), format_code::heif).status, LoadStatus::unreadable);
    EXPECT_EQ(load_image((folder / "missing.heic").string(), format_code::heif).status, LoadStatus::unreadable);
}

// Turns, mirrorings and crops added to the picture's own properties, alone
// and one after another, also before its size and on pictures with alpha:
// the picture comes out as they make it, its transparent left half turned
// with it. libheif 1.15 mirrors top to bottom for axis 0, as its own encoder
// writes it; the mirrorings are taken either way, as libheif reads them.
TEST(HeifDecoder, TurnsMirroringsAndCropsAreApplied) {
    using testing::heif_crop;
    using testing::heif_mirroring;
    using testing::heif_rotation;
    using testing::HeifProperty;
    using testing::PropertyOwners;
    using testing::PropertyPlace;
    // Indices into `quarter_colours`. An untouched picture reads {red, green, blue, white} from
    // top left to bottom right.
    constexpr int red = 0, green = 1, blue = 2, white = 3;
    struct Case {
        const char* what;
        // Applied in the order listed, each to the result of the one before. A crop after a
        // quarter turn is therefore measured on the turned sides.
        std::vector<HeifProperty> properties;
        int width, height;
        // The colours seen at top left, top right, bottom left, bottom right:
        // one of these.
        std::vector<std::array<int, 4>> quarters;
    };
    // Swapping the columns of {red, green, blue, white} gives this row, and swapping its rows
    // gives the next one.
    const std::array<int, 4> left_to_right{green, red, white, blue};
    const std::array<int, 4> top_to_bottom{blue, white, red, green};
    // With `heif_rotation(1)` the right edge becomes the top, so green and white come first. In
    // the last case the turn gives {blue, red, white, green}. Mirroring its columns gives {red,
    // blue, green, white}, mirroring its rows {white, green, blue, red}, and the centred crop
    // keeps all four. The crop to the left half starts at x = 0, so both upper samples are red and
    // both lower ones blue.
    const std::vector<Case> cases = {
        {"turned a quarter anticlockwise", {heif_rotation(1)}, 48, 64, {{green, white, red, blue}}},
        {"turned half round", {heif_rotation(2)}, 64, 48, {{white, blue, green, red}}},
        {"turned a quarter clockwise", {heif_rotation(3)}, 48, 64, {{blue, red, white, green}}},
        {"mirrored about axis 0", {heif_mirroring(0)}, 64, 48, {left_to_right, top_to_bottom}},
        {"mirrored about axis 1", {heif_mirroring(1)}, 64, 48, {left_to_right, top_to_bottom}},
        {"cropped in the middle", {heif_crop(32, 24)}, 32, 24, {{red, green, blue, white}}},
        {"cropped to odd sides", {heif_crop(33, 25)}, 33, 25, {{red, green, blue, white}}},
        {"cropped to the left half", {heif_crop(32, 24, -32, 0)}, 32, 24, {{red, red, blue, blue}}},
        {"cropped by half pixels", {heif_crop(33, 25, 1, -1)}, 33, 25, {{red, green, blue, white}}},
        {"cropped by half pixels, then turned",
         {heif_crop(31, 23, -1, 1), heif_rotation(3)},
         23,
         31,
         {{blue, red, white, green}}},
        {"cropped to odd sides from even", {heif_crop(63, 47, 1, 1)}, 63, 47, {{red, green, blue, white}}},
        {"cropped, then turned", {heif_crop(32, 24), heif_rotation(1)}, 24, 32, {{green, white, red, blue}}},
        {"turned, then cropped", {heif_rotation(1), heif_crop(24, 32)}, 24, 32, {{green, white, red, blue}}},
        {"turned, mirrored and cropped",
         {heif_rotation(3), heif_mirroring(0), heif_crop(40, 30)},
         40,
         30,
         {{red, blue, green, white}, {white, green, blue, red}}},
    };
    struct Variant {
        const char* what;
        bool alpha;
        // Which items get the properties: the picture alone, or its alpha plane as well.
        PropertyOwners owners;
    };
    const Variant variants[] = {{"", false, PropertyOwners::primary},
                                {" with alpha", true, PropertyOwners::primary},
                                {" with alpha turned too", true, PropertyOwners::primary_and_alpha}};
    for (const HeifCoding coding : {HeifCoding::hevc, HeifCoding::av1}) {
        for (const Variant& variant : variants) {
            // Encoded once for each coding and variant, since the properties are added to the
            // finished file. Six encodings serve all the combinations below.
            const std::string plain = testing::encode_heif_picture(picture_of(coding, 8, variant.alpha, 1));
            for (const Case& c : cases) {
                for (const PropertyPlace place : {PropertyPlace::after_existing, PropertyPlace::before_existing}) {
                    SCOPED_TRACE(ending_of(coding) + variant.what + " " + c.what +
                                 (place == PropertyPlace::before_existing ? ", listed before the size" : ""));
                    const std::string content =
                        testing::with_primary_properties(plain, c.properties, place, variant.owners);
                    const LoadedImage loaded = decode_heif_image(bytes_of(content), format_of(coding));
                    ASSERT_EQ(loaded.status, LoadStatus::ok) << loaded.cause;
                    FIBITMAP* bitmap = loaded.bitmap.get();
                    ASSERT_EQ(static_cast<int>(FreeImage_GetWidth(bitmap)), c.width);
                    ASSERT_EQ(static_cast<int>(FreeImage_GetHeight(bitmap)), c.height);
                    EXPECT_EQ(loaded.full_size, (ImageSize{c.width, c.height}));
                    // libheif 1.15 takes an alpha plane whose sides are no
                    // longer the turned or cropped picture's for another
                    // picture's, and leaves it out.
                    const bool sides_kept = c.width == 64 && c.height == 48;
                    // A quarter turn given to the picture alone, after its size, leaves 48x64
                    // beside an alpha plane of 64x48, so 24 bits are expected. A half turn in the
                    // same place keeps 64x48, and with it the alpha.
                    const bool alpha_kept = variant.alpha && (variant.owners == PropertyOwners::primary_and_alpha ||
                                                              place == PropertyPlace::before_existing || sides_kept);
                    ASSERT_EQ(FreeImage_GetBPP(bitmap), alpha_kept ? 32u : 24u);
                    // Taken from the sides of the result, not of the original: a result of 33x25
                    // is sampled at x = 8 and 24, y = 6 and 18.
                    const int xs[4] = {c.width / 4, c.width * 3 / 4, c.width / 4, c.width * 3 / 4};
                    const int ys[4] = {c.height / 4, c.height / 4, c.height * 3 / 4, c.height * 3 / 4};
                    std::string seen_text;
                    // Points into the case's own list and stays null when none of the allowed
                    // arrangements fits. The alpha check further down needs to know which one it
                    // was.
                    const std::array<int, 4>* matched = nullptr;
                    for (const std::array<int, 4>& wanted : c.quarters) {
                        bool all = true;
                        for (int q = 0; q < 4; ++q) {
                            // The colours are compared under the transparent half too, so the
                            // decoder must keep them there and not multiply them by the alpha.
                            all = all && near(colour_at(bitmap, xs[q], ys[q]), quarter_colours[wanted[q]]);
                        }
                        if (all) matched = &wanted;
                    }
                    // Gathers the colours found for the message below, as a failed match alone
                    // would not show how the picture came out.
                    for (int q = 0; q < 4; ++q) {
                        const Rgb seen = colour_at(bitmap, xs[q], ys[q]);
                        seen_text += " " + std::to_string(seen.red) + "," + std::to_string(seen.green) + "," +
                                     std::to_string(seen.blue);
                    }
                    ASSERT_NE(matched, nullptr) << "quarters seen:" << seen_text;
                    // The green and white quarters were the opaque half.
                    for (int q = 0; alpha_kept && q < 4; ++q) {
                        const bool opaque = (*matched)[q] == green || (*matched)[q] == white;
                        EXPECT_EQ(alpha_at(bitmap, xs[q], ys[q]) > 128, opaque) << "quarter " << q;
                    }
                }
            }
        }
    }
}

// Each colour laid over `background` by its alpha, rows from the top.
std::vector<double> over(const std::vector<std::uint8_t>& rgba, double background) {
    std::vector<double> laid;
    // Stops before an incomplete last pixel, and the sum on the left keeps the test right for an
    // empty list, where subtracting from the size would wrap round.
    for (std::size_t i = 0; i + 3 < rgba.size(); i += 4) {
        const double alpha = rgba[i + 3] / 255.0;
        // A value of 100 with alpha 51 over white gives 100 * 0.2 + 255 * 0.8 = 224. At alpha 0
        // only the background is left, so differences in colours nobody can see do not count.
        for (std::size_t c = 0; c < 3; ++c) laid.push_back(rgba[i + c] * alpha + background * (1 - alpha));
    }
    return laid;
}

// Peak signal-to-noise ratio in decibels, higher for closer pictures. Both lists must have the
// same length, as `a` sets the range for both. Two empty lists count as equal.
double psnr(const std::vector<double>& a, const std::vector<double>& b) {
    double squares = 0;
    for (std::size_t i = 0; i < a.size(); ++i) squares += (a[i] - b[i]) * (a[i] - b[i]);
    // Equal lists would otherwise divide by zero. Infinity passes whatever lower bound the caller
    // sets.
    if (squares == 0) return std::numeric_limits<double>::infinity();
    return 10 * std::log10(255.0 * 255.0 / (squares / static_cast<double>(a.size())));
}

// The bitmap's pixels as libheif gives them: RGBA rows from the top.
std::vector<std::uint8_t> rgba_of(FIBITMAP* bitmap) {
    // For 32-bit bitmaps only, because the pointer moves on by four bytes a pixel. The channels
    // are picked by FreeImage's constants, as its order in memory depends on the platform.
    std::vector<std::uint8_t> rgba;
    const int height = static_cast<int>(FreeImage_GetHeight(bitmap));
    for (int y = 0; y < height; ++y) {
        const BYTE* pixel = FreeImage_GetScanLine(bitmap, height - 1 - y);
        for (unsigned x = 0; x < FreeImage_GetWidth(bitmap); ++x, pixel += 4) {
            rgba.insert(rgba.end(),
                        {pixel[FI_RGBA_RED], pixel[FI_RGBA_GREEN], pixel[FI_RGBA_BLUE], pixel[FI_RGBA_ALPHA]});
        }
    }
    return rgba;
}

// A noisy picture with alpha whose turns, mirrorings and crop are listed
// before its size, given to its alpha plane or not, comes out as libheif
// gives the same picture with them in the usual order and on both planes,
// laid over white and over black.
TEST(HeifDecoder, APictureWithAlphaTransformedBeforeItsSizeIsAsInTheUsualOrder) {
    using testing::heif_crop;
    using testing::heif_mirroring;
    using testing::heif_rotation;
    using testing::PropertyOwners;
    using testing::PropertyPlace;
    struct Case {
        const char* what;
        std::vector<testing::HeifProperty> properties;
    };
    // Several crops fall between pixels: 20x14 moved by -17 and 9 half pixels starts at x = 22 -
    // 8.5 = 13.5 and y = 17 + 4.5 = 21.5. The decoder has to round such edges as libheif does, or
    // the result is a pixel off.
    const std::vector<Case> cases = {
        {"turned a quarter anticlockwise", {heif_rotation(1)}},
        {"turned a quarter clockwise", {heif_rotation(3)}},
        {"mirrored about axis 0", {heif_mirroring(0)}},
        {"mirrored about axis 1", {heif_mirroring(1)}},
        {"cropped by half pixels", {heif_crop(33, 25, 1, -1)}},
        {"cropped off the middle", {heif_crop(20, 14, -17, 9)}},
        {"cropped, then turned", {heif_crop(31, 23, -1, 1), heif_rotation(1)}},
        {"turned, mirrored and cropped", {heif_rotation(3), heif_mirroring(1), heif_crop(40, 30, 3, -2)}},
    };
    for (const HeifCoding coding : {HeifCoding::hevc, HeifCoding::av1}) {
        HeifPicture picture = picture_of(coding, 8, true, 1);
        // In plain quarters a shift by one pixel would show only along the edges. In noise it
        // changes pixels everywhere and pulls the ratio down.
        picture.noisy = true;
        const std::string plain = testing::encode_heif_picture(picture);
        for (const Case& c : cases) {
            // The yardstick is libheif's own result, with the properties after the size and on
            // both planes. It is decoded once for each case and compared with both ways of giving
            // out the properties.
            const testing::RgbaPixels usual = testing::decode_as_libheif_does(testing::with_primary_properties(
                plain, c.properties, PropertyPlace::after_existing, PropertyOwners::primary_and_alpha));
            for (const PropertyOwners owners : {PropertyOwners::primary, PropertyOwners::primary_and_alpha}) {
                SCOPED_TRACE(ending_of(coding) + " " + c.what +
                             (owners == PropertyOwners::primary ? "" : ", the alpha plane's too"));
                const std::string content =
                    testing::with_primary_properties(plain, c.properties, PropertyPlace::before_existing, owners);
                const LoadedImage loaded = decode_heif_image(bytes_of(content), format_of(coding));
                ASSERT_EQ(loaded.status, LoadStatus::ok) << loaded.cause;
                // This and the two checks of the sides must stop the test on failure: `rgba_of`
                // needs four bytes a pixel, and `psnr` needs lists of equal length.
                ASSERT_EQ(FreeImage_GetBPP(loaded.bitmap.get()), 32u);
                ASSERT_EQ(static_cast<int>(FreeImage_GetWidth(loaded.bitmap.get())), usual.width);
                ASSERT_EQ(static_cast<int>(FreeImage_GetHeight(loaded.bitmap.get())), usual.height);
                EXPECT_EQ(loaded.full_size, (ImageSize{usual.width, usual.height}));
                const std::vector<std::uint8_t> ours = rgba_of(loaded.bitmap.get());
                // One background would not do: a white pixel over white looks the same whatever
                // its alpha, and so does a black one over black.
                for (const double background : {255.0, 0.0}) {
                    // 45 decibels allow a mean squared error of about 2, since 255 * 255 / 10^4.5
                    // is 2.06. That leaves room for rounding but not for misplaced pixels.
                    EXPECT_GE(psnr(over(ours, background), over(usual.rgba, background)), 45.0)
                        << "over " << background;
                }
            }
        }
    }
}

// The coded picture is padded to whole coding blocks (64 pixels in x265's
// files), so it is larger than the sides the file states.
TEST(HeifDecoder, SmallPicturesAreDecodedWhateverTheirPadding) {
    struct Case {
        HeifCoding coding;
        int width, height;
    };
    // Sides below one block, just short of one (64x63) and past one (100 and 200), with odd
    // heights among them. In the 8x8 pictures the colours are sampled at 2 and 6.
    const Case cases[] = {
        {HeifCoding::hevc, 100, 29}, {HeifCoding::hevc, 100, 30}, {HeifCoding::hevc, 32, 32},
        {HeifCoding::hevc, 64, 63},  {HeifCoding::hevc, 200, 40}, {HeifCoding::hevc, 8, 8},
        {HeifCoding::av1, 100, 30},  {HeifCoding::av1, 32, 32},   {HeifCoding::av1, 8, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(ending_of(c.coding) + " of " + std::to_string(c.width) + "x" + std::to_string(c.height));
        HeifPicture picture = picture_of(c.coding, 8, false, 1);
        picture.width = c.width;
        picture.height = c.height;
        const std::string content = testing::encode_heif_picture(picture);
        const LoadedImage loaded = decode_heif_image(bytes_of(content), format_of(c.coding));
        ASSERT_EQ(loaded.status, LoadStatus::ok) << loaded.cause;
        EXPECT_EQ(loaded.full_size, (ImageSize{c.width, c.height}));
        expect_quarters(loaded.bitmap.get(), picture);
    }
}

TEST(HeifDecoder, AFileCutShortIsRefusedWhereverItIsCut) {
    for (const HeifCoding coding : {HeifCoding::hevc, HeifCoding::av1}) {
        HeifPicture picture = picture_of(coding, 8, false, 1);
        picture.width = 256;
        picture.height = 192;
        const std::string whole = testing::encode_heif_picture(picture);
        // Shows that the whole file decodes, so that the refusals below come from the cut and not
        // from the picture.
        ASSERT_EQ(decode_heif_image(bytes_of(whole), format_of(coding)).status, LoadStatus::ok);
        // The cuts run from an empty file to one that lacks only its last byte. Even that one must
        // be refused, not returned as a picture with a damaged end. The lengths are spelled as
        // `std::size_t` because a braced list in a loop needs one type throughout.
        for (const std::size_t length : {std::size_t{0}, std::size_t{12}, std::size_t{100}, whole.size() / 2,
                                         whole.size() * 9 / 10, whole.size() - 1}) {
            SCOPED_TRACE(ending_of(coding) + " cut to " + std::to_string(length) + " of " +
                         std::to_string(whole.size()) + " bytes");
            EXPECT_EQ(decode_heif_image(bytes_of(whole.substr(0, length)), format_of(coding)).status,
                      LoadStatus::unreadable);
        }
    }
}

// The file with the sides of each image spatial extent box (ispe) replaced:
// that of the picture and, in the HEIC files libheif writes (a grid around
// one padded tile, as phones write grids of tiles), that of the tile.
std::string declaring_sides(std::string content, std::uint32_t width, std::uint32_t height) {
    std::size_t box = content.find("ispe");
    // Without this a file lacking the box would come back unchanged, and the test would be judging
    // an ordinary picture.
    if (box == std::string::npos) throw std::runtime_error("no ispe box");
    // Goes on behind the name just found, so each box is changed once and the loop ends.
    for (; box != std::string::npos; box = content.find("ispe", box + 4)) {
        const std::size_t sides = box + 4 + 4;  // type, version and flags
        // Writes both numbers with the highest byte first, as the box stores them: 40000 is 0x9C40
        // and becomes 00 00 9C 40. The height follows four bytes after the width.
        for (int i = 0; i < 4; ++i) {
            content[sides + i] = static_cast<char>((width >> (24 - 8 * i)) & 0xFF);
            content[sides + 4 + i] = static_cast<char>((height >> (24 - 8 * i)) & 0xFF);
        }
    }
    return content;
}

// The status tells at which point a file was turned down: `too_large` is the answer to the
// declared sides, `unreadable` the answer when the picture does not match them or libheif will not
// take the file.
TEST(HeifDecoder, HugeSidesAreRefusedFromTheContainerBeforeDecoding) {
    for (const HeifCoding coding : {HeifCoding::hevc, HeifCoding::av1}) {
        const std::string content = testing::encode_heif_picture(picture_of(coding, 8, false, 1));
        SCOPED_TRACE(ending_of(coding));
        // One very long side is enough: 40000x64 is only 2.56 million pixels. The next file has
        // shorter sides but 400 million pixels.
        EXPECT_EQ(decode_heif_image(bytes_of(declaring_sides(content, 40000, 64)), format_of(coding)).status,
                  LoadStatus::too_large);
        EXPECT_EQ(decode_heif_image(bytes_of(declaring_sides(content, 20000, 20000)), format_of(coding)).status,
                  LoadStatus::too_large);
        // Sides that fit but are not the coded picture's: refused, not padded.
        EXPECT_EQ(decode_heif_image(bytes_of(declaring_sides(content, 640, 480)), format_of(coding)).status,
                  LoadStatus::unreadable);
        // Beyond libheif's own limit it refuses the file itself.
        EXPECT_EQ(decode_heif_image(bytes_of(declaring_sides(content, 70000, 64)), format_of(coding)).status,
                  LoadStatus::unreadable);
    }
}

}  // namespace
}  // namespace scalora
