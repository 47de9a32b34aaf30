/*
 * Decodes TIFF pages through libtiff into FreeImage bitmaps. libtiff_decodes picks the pages this
 * code takes, from their facts alone. decode_with_libtiff then chooses a bitmap shape, allocates
 * it, reads the samples and hands them to one of four fillers: palette, CMYK, Lab, or grey and
 * RGB. The fillers share Levels to scale samples and alpha_channel to find the alpha, and they
 * write rows through row_of. The functions count on the limits that libtiff_decodes sets, such as
 * 16 bits per sample and enough channels for the colours, so it has to be asked first.
 */
#include "engine/formats/tiff_decoder.h"

#include "engine/formats/image_loading.h"
#include "engine/formats/tiff_samples.h"
#include "engine/photo/colour_profile.h"

#include <lcms2.h>

#include <algorithm>
#include <array>
#include <cmath>

// The library makes its own header-only bitmaps with these, and exports
// them, but its header does not declare them.
extern "C" {
// These must match the library's own definitions in parameters and calling convention: with C
// linkage a difference in the parameters is not caught by the compiler.
FIBITMAP* DLL_CALLCONV FreeImage_AllocateHeader(BOOL header_only, int width, int height, int bpp, unsigned red_mask,
                                                unsigned green_mask, unsigned blue_mask);
FIBITMAP* DLL_CALLCONV FreeImage_AllocateHeaderT(BOOL header_only, FREE_IMAGE_TYPE type, int width, int height, int bpp,
                                                 unsigned red_mask, unsigned green_mask, unsigned blue_mask);
}

namespace scalora {

namespace {

bool reads_photometric(const TiffPageFacts& facts) {
    switch (facts.photometric) {
        case PHOTOMETRIC_MINISWHITE:
        case PHOTOMETRIC_MINISBLACK:
        case PHOTOMETRIC_PALETTE:
        case PHOTOMETRIC_RGB:
        case PHOTOMETRIC_CIELAB: return true;
        // Other ink sets have no fixed meaning for their channels, while the CMYK filler reads
        // exactly cyan, magenta, yellow and black.
        case PHOTOMETRIC_SEPARATED: return facts.ink_set == INKSET_CMYK;
        // libtiff's JPEG codec gives the colours as RGB.
        case PHOTOMETRIC_YCBCR: return facts.compression == COMPRESSION_JPEG;
        default: return false;
    }
}

// The count of samples that carry colour, which is also the index of the first extra sample. The
// default covers RGB, Lab and the YCbCr that arrives as RGB.
int colour_channels(const TiffPageFacts& facts) {
    switch (facts.photometric) {
        case PHOTOMETRIC_MINISWHITE:
        case PHOTOMETRIC_MINISBLACK:
        case PHOTOMETRIC_PALETTE: return 1;
        case PHOTOMETRIC_SEPARATED: return 4;
        default: return 3;
    }
}

// The channel of the alpha: the first extra sample, when it says it is one.
// An extra sample of no stated meaning is not shown.
int alpha_channel(const TiffPageFacts& facts) {
    const int colours = colour_channels(facts);
    // Returns a channel index, or -1 for no alpha: RGB with four samples gives 3, CMYK with five
    // gives 4, and plain RGB gives -1.
    if (facts.samples <= colours || facts.extra_samples.empty()) return -1;
    const std::uint16_t kind = facts.extra_samples.front();
    return kind == EXTRASAMPLE_ASSOCALPHA || kind == EXTRASAMPLE_UNASSALPHA ? colours : -1;
}

// Looks through all the extra samples, where alpha_channel judges by the first alone.
bool unspecified_extra(const TiffPageFacts& facts) {
    return std::find(facts.extra_samples.begin(), facts.extra_samples.end(), EXTRASAMPLE_UNSPECIFIED) !=
           facts.extra_samples.end();
}

// What a decoded page is made as.
struct Shape {
    FREE_IMAGE_TYPE type = FIT_BITMAP;
    int bpp = 24;
    bool grey_ramp = false;  // 8 bits of grey
    bool palette = false;    // 8 bits of the file's colour map
};

// Picks the bitmap that the matching filler knows how to write, so a change here needs the same
// change there. CMYK and Lab come out at 8 bits per channel even from 16-bit samples. Grey with
// alpha becomes a full colour bitmap with the grey repeated, and deep grey or RGB keeps 16 bits.
Shape shape_of(const TiffPageFacts& facts) {
    const bool alpha = alpha_channel(facts) >= 0;
    const bool deep = facts.bits > 8;
    switch (facts.photometric) {
        case PHOTOMETRIC_SEPARATED:
        case PHOTOMETRIC_CIELAB: return {FIT_BITMAP, alpha ? 32 : 24};
        case PHOTOMETRIC_PALETTE:
            // An index has no room for an alpha of its own, and an 8-bit bitmap has no room for
            // more than 256 colours, so in both cases the colours are looked up and written out
            // per pixel.
            if (alpha) return {FIT_BITMAP, 32};
            return deep ? Shape{FIT_BITMAP, 24} : Shape{FIT_BITMAP, 8, false, true};
        case PHOTOMETRIC_MINISWHITE:
        case PHOTOMETRIC_MINISBLACK:
            if (alpha) return deep ? Shape{FIT_RGBA16, 64} : Shape{FIT_BITMAP, 32};
            return deep ? Shape{FIT_UINT16, 16} : Shape{FIT_BITMAP, 8, true};
        default:
            if (deep) return alpha ? Shape{FIT_RGBA16, 64} : Shape{FIT_RGB16, 48};
            return {FIT_BITMAP, alpha ? 32 : 24};
    }
}

Bitmap allocate(const Shape& shape, std::uint32_t width, std::uint32_t height, bool header_only) {
    const auto w = static_cast<int>(width);
    const auto h = static_cast<int>(height);
    Bitmap bitmap(shape.type == FIT_BITMAP
                      ? FreeImage_AllocateHeader(header_only, w, h, shape.bpp, FI_RGBA_RED_MASK, FI_RGBA_GREEN_MASK,
                                                 FI_RGBA_BLUE_MASK)
                      : FreeImage_AllocateHeaderT(header_only, shape.type, w, h, shape.bpp, 0, 0, 0));
    // The ramp makes index i show as grey i, so fill_grey_or_rgb can store levels directly as
    // indexes. A colour-map page gets its palette later, from fill_palette.
    if (bitmap && shape.grey_ramp) {
        RGBQUAD* palette = FreeImage_GetPalette(bitmap.get());
        for (int i = 0; i < 256; ++i) {
            palette[i].rgbRed = palette[i].rgbGreen = palette[i].rgbBlue = static_cast<BYTE>(i);
        }
    }
    return bitmap;
}

// Row `y` counted from the top; the library keeps its rows bottom up.
BYTE* row_of(FIBITMAP* bitmap, std::uint32_t y) {
    return FreeImage_GetScanLine(bitmap, static_cast<int>(FreeImage_GetHeight(bitmap) - 1 - y));
}

// Stored samples turned into levels of 8 or 16 bits, signed ones with the
// middle of their range at the middle.
class Levels {
public:
    explicit Levels(const TiffPageFacts& facts)
        : bits_(facts.bits), most_((1U << facts.bits) - 1), sign_(facts.sample_format == SAMPLEFORMAT_INT) {}
    // Flipping the top bit moves a two's complement range onto an unsigned one in the same order:
    // at 8 bits, -128 (0x80) becomes 0, 0 becomes 128 and 127 (0x7F) becomes 255.
    std::uint32_t raw(std::uint16_t value) const { return sign_ ? value ^ (1U << (bits_ - 1)) : value; }
    // Scales by 255 / most_, and adding half the divisor rounds to the nearest level. The 16-bit
    // sample 1000 gives (255000 + 32767) / 65535 = 4, where plain division would give 3.
    BYTE to8(std::uint16_t value) const {
        const std::uint32_t v = raw(value);
        if (bits_ == 8) return static_cast<BYTE>(v);
        if (bits_ > 8) return static_cast<BYTE>((v * 255 + most_ / 2) / most_);
        return static_cast<BYTE>((v * 255 + most_ / 2) / most_);
    }
    // The same rounding onto 0 to 65535, so that the largest sample reaches full scale: 4095 at 12
    // bits becomes 65535.
    std::uint16_t to16(std::uint16_t value) const {
        const std::uint32_t v = raw(value);
        if (bits_ == 16) return static_cast<std::uint16_t>(v);
        return static_cast<std::uint16_t>((std::uint64_t{v} * 65535 + most_ / 2) / most_);
    }
    std::uint32_t most() const { return most_; }
    // A sample that is signed whatever the page says (Lab's a and b), as a
    // share of its range, -1 to 1.
    double signed_share(std::uint16_t value) const {
        const auto half = static_cast<std::int32_t>(1U << (bits_ - 1));
        std::int32_t v = value;
        // Values in the upper half stand for negative ones: at 8 bits, 246 becomes 246 - 256 =
        // -10, a share of -10 / 128. The lowest value gives exactly -1, while the highest, 127 /
        // 128, stays just short of 1.
        if (v >= half) v -= 2 * half;
        return static_cast<double>(v) / half;
    }

private:
    int bits_;
    std::uint32_t most_;
    bool sign_;
};

// Handles the pages whose samples are already grey or RGB, including YCbCr that libtiff has
// converted. The shape decides how a row is addressed: bytes for FIT_BITMAP, 16-bit units or
// structs for the others.
void fill_grey_or_rgb(FIBITMAP* bitmap, const TiffSamples& samples, const TiffPageFacts& facts, const Shape& shape) {
    const Levels levels(facts);
    const int alpha = alpha_channel(facts);
    const bool grey = colour_channels(facts) == 1;
    const bool inverted = facts.photometric == PHOTOMETRIC_MINISWHITE;
    for (std::uint32_t y = 0; y < samples.height; ++y) {
        BYTE* row = row_of(bitmap, y);
        for (std::uint32_t x = 0; x < samples.width; ++x) {
            const std::size_t pixel = std::size_t{y} * samples.width + x;
            // A grey page has one colour channel, so red, green and blue all read channel 0;
            // channel 1 of such a page may be its alpha.
            const auto colour = [&](int c) { return samples.at(pixel, grey ? 0 : c); };
            if (shape.type == FIT_BITMAP) {
                const auto level = [&](int c) {
                    const BYTE v = levels.to8(colour(c));
                    // Where zero means white the level is turned round after scaling, so a sample
                    // of 0 gives 255. Alpha is read without this step, since its meaning does not
                    // depend on the photometric.
                    return inverted ? static_cast<BYTE>(255 - v) : v;
                };
                if (shape.bpp == 8) {
                    row[x] = level(0);
                    continue;
                }
                BYTE* p = row + x * (shape.bpp / 8);
                p[FI_RGBA_RED] = level(0);
                p[FI_RGBA_GREEN] = level(1);
                p[FI_RGBA_BLUE] = level(2);
                if (alpha >= 0) p[FI_RGBA_ALPHA] = levels.to8(samples.at(pixel, alpha));
                continue;
            }
            const auto level = [&](int c) {
                const std::uint16_t v = levels.to16(colour(c));
                return inverted ? static_cast<std::uint16_t>(65535 - v) : v;
            };
            if (shape.type == FIT_UINT16) {
                reinterpret_cast<std::uint16_t*>(row)[x] = level(0);
            } else if (shape.type == FIT_RGB16) {
                // These structs name red first, unlike the byte pixels above, whose order comes
                // from the FI_RGBA constants.
                reinterpret_cast<FIRGB16*>(row)[x] = {level(0), level(1), level(2)};
            } else {
                // Only a page with alpha is given the FIT_RGBA16 shape, so the channel index
                // cannot be -1 here.
                reinterpret_cast<FIRGBA16*>(row)[x] = {level(0), level(1), level(2),
                                                       levels.to16(samples.at(pixel, alpha))};
            }
        }
    }
}

// Either copies the colour map into the bitmap's palette and stores the indexes, or, for pages
// with alpha or more than 8 bits, writes each pixel's colour in full. Returns false when the page
// has no colour map.
bool fill_palette(FIBITMAP* bitmap, LibtiffFile& file, const TiffSamples& samples, const TiffPageFacts& facts,
                  const Shape& shape) {
    std::uint16_t* red = nullptr;
    std::uint16_t* green = nullptr;
    std::uint16_t* blue = nullptr;
    // The three arrays belong to libtiff and must not be freed here.
    if (!TIFFGetField(file.get(), TIFFTAG_COLORMAP, &red, &green, &blue) || !red || !green || !blue) return false;
    const std::size_t entries = std::size_t{1} << facts.bits;
    // Some writers store the colour map in 8 bits instead of 16.
    const bool narrow = std::all_of(red, red + entries, [](std::uint16_t v) { return v < 256; }) &&
                        std::all_of(green, green + entries, [](std::uint16_t v) { return v < 256; }) &&
                        std::all_of(blue, blue + entries, [](std::uint16_t v) { return v < 256; });
    const auto eight = [&](std::uint16_t v) { return static_cast<BYTE>(narrow ? v : v >> 8); };
    const Levels levels(facts);
    const int alpha = alpha_channel(facts);
    if (shape.palette) {
        RGBQUAD* palette = FreeImage_GetPalette(bitmap);
        for (std::size_t i = 0; i < entries && i < 256; ++i) {
            palette[i] = {eight(blue[i]), eight(green[i]), eight(red[i]), 0};
        }
    }
    for (std::uint32_t y = 0; y < samples.height; ++y) {
        BYTE* row = row_of(bitmap, y);
        for (std::uint32_t x = 0; x < samples.width; ++x) {
            const std::size_t pixel = std::size_t{y} * samples.width + x;
            // The sample is used as stored, without Levels: it is a position in the map, and
            // scaling a 4-bit 7 to 119 would point to another colour.
            const std::uint16_t index = samples.at(pixel, 0);
            if (shape.palette) {
                row[x] = static_cast<BYTE>(index);
                continue;
            }
            BYTE* p = row + x * (shape.bpp / 8);
            p[FI_RGBA_RED] = eight(red[index]);
            p[FI_RGBA_GREEN] = eight(green[index]);
            p[FI_RGBA_BLUE] = eight(blue[index]);
            if (alpha >= 0) p[FI_RGBA_ALPHA] = levels.to8(samples.at(pixel, alpha));
        }
    }
    return true;
}

// The ICC header keeps the signature of the profile's colour space in bytes 16 to 19. The size is
// tested first because compare throws when its start lies past the end of the string.
bool is_cmyk_profile(const std::string& profile) { return profile.size() >= 20 && profile.compare(16, 4, "CMYK") == 0; }

// CMYK through the page's own profile; without one, or with alpha, as
// ImageMagick shows it: each ink taking away its share of the light.
Bitmap fill_cmyk(Bitmap bitmap, const TiffSamples& samples, const TiffPageFacts& facts, const std::string& profile) {
    const Levels levels(facts);
    const int alpha = alpha_channel(facts);
    if (alpha < 0 && is_cmyk_profile(profile)) {
        Bitmap inks(FreeImage_Allocate(static_cast<int>(samples.width), static_cast<int>(samples.height), 32));
        if (!inks) return nullptr;
        for (std::uint32_t y = 0; y < samples.height; ++y) {
            BYTE* row = row_of(inks.get(), y);
            for (std::uint32_t x = 0; x < samples.width; ++x) {
                const std::size_t pixel = std::size_t{y} * samples.width + x;
                // The four inks go into the 32-bit pixel in the order cyan, magenta, yellow,
                // black, not in that of the FI_RGBA constants.
                for (int c = 0; c < 4; ++c) row[4 * x + c] = levels.to8(samples.at(pixel, c));
            }
        }
        FIICCPROFILE* attached = FreeImage_CreateICCProfile(inks.get(), const_cast<char*>(profile.data()),
                                                            static_cast<long>(profile.size()));
        if (attached != nullptr) {
            attached->flags |= FIICC_COLOR_IS_CMYK;
            // On success the bitmap passed in is dropped for the converted one. If attaching or
            // converting fails, it is still unfilled and the plain formula below takes over.
            if (Bitmap rgb = cmyk_to_srgb(std::move(inks), profile)) return rgb;
        }
    }
    const int step = FreeImage_GetBPP(bitmap.get()) / 8;
    for (std::uint32_t y = 0; y < samples.height; ++y) {
        BYTE* row = row_of(bitmap.get(), y);
        for (std::uint32_t x = 0; x < samples.width; ++x) {
            const std::size_t pixel = std::size_t{y} * samples.width + x;
            const unsigned black = 255U - levels.to8(samples.at(pixel, 3));
            const auto light = [&](int ink) {
                // Light left by the ink times light left by black, rounded: with ink 51 and black
                // 51 it is (204 * 204 + 127) / 255 = 163.
                return static_cast<BYTE>(((255U - levels.to8(samples.at(pixel, ink))) * black + 127) / 255);
            };
            BYTE* p = row + x * step;
            p[FI_RGBA_RED] = light(0);
            p[FI_RGBA_GREEN] = light(1);
            p[FI_RGBA_BLUE] = light(2);
            if (alpha >= 0) p[FI_RGBA_ALPHA] = levels.to8(samples.at(pixel, alpha));
        }
    }
    return bitmap;
}

// Little CMS hands out its profiles and transforms as void pointers, so unique_ptr needs these
// types to release each with the right call on every way out.
struct ProfileClose {
    void operator()(void* profile) const { cmsCloseProfile(profile); }
};
struct TransformDelete {
    void operator()(void* transform) const { cmsDeleteTransform(transform); }
};

// CIELab, relative to the page's white point (D65 when it names none), into
// sRGB through Little CMS.
bool fill_lab(FIBITMAP* bitmap, const TiffSamples& samples, const TiffPageFacts& facts) {
    const std::array<float, 2> white = facts.white_point.value_or(std::array<float, 2>{0.3127F, 0.3290F});
    const cmsCIExyY white_xyy{white[0], white[1], 1.0};
    const std::unique_ptr<void, ProfileClose> lab(cmsCreateLab4Profile(&white_xyy));
    const std::unique_ptr<void, ProfileClose> srgb(cmsCreate_sRGBProfile());
    if (!lab || !srgb) return false;
    // The input is one cmsCIELab of doubles per pixel and the output three packed bytes, blue
    // first; the two buffers and the copying loop below depend on both formats.
    const std::unique_ptr<void, TransformDelete> transform(cmsCreateTransform(
        lab.get(), TYPE_Lab_DBL, srgb.get(), TYPE_BGR_8, INTENT_RELATIVE_COLORIMETRIC, cmsFLAGS_NOCACHE));
    if (!transform) return false;
    const Levels levels(facts);
    const int alpha = alpha_channel(facts);
    const int step = FreeImage_GetBPP(bitmap) / 8;
    std::vector<cmsCIELab> in(samples.width);
    std::vector<BYTE> out(std::size_t{samples.width} * 3);
    for (std::uint32_t y = 0; y < samples.height; ++y) {
        for (std::uint32_t x = 0; x < samples.width; ++x) {
            const std::size_t pixel = std::size_t{y} * samples.width + x;
            // Lightness runs from 0 to 100 over the unsigned range, so 255 at 8 bits is 100. The a
            // and b channels are signed and scaled to 128: the 8-bit 246 is -10, and the 16-bit
            // 2560 is 2560 / 32768 * 128 = 10.
            in[x] = {100.0 * samples.at(pixel, 0) / levels.most(), 128.0 * levels.signed_share(samples.at(pixel, 1)),
                     128.0 * levels.signed_share(samples.at(pixel, 2))};
        }
        // One row is converted per call, so the buffers need only a row's width and are used
        // again. The result is then spread out by hand, since the bitmap's pixels may be 4 bytes
        // wide to hold alpha.
        cmsDoTransform(transform.get(), in.data(), out.data(), samples.width);
        BYTE* row = row_of(bitmap, y);
        for (std::uint32_t x = 0; x < samples.width; ++x) {
            BYTE* p = row + x * step;
            p[FI_RGBA_BLUE] = out[3 * x];
            p[FI_RGBA_GREEN] = out[3 * x + 1];
            p[FI_RGBA_RED] = out[3 * x + 2];
            if (alpha >= 0) p[FI_RGBA_ALPHA] = levels.to8(samples.at(std::size_t{y} * samples.width + x, alpha));
        }
    }
    return true;
}

// The page's resolution, as the library keeps a TIFF's.
void set_resolution(LibtiffFile& file, FIBITMAP* bitmap) {
    float x = 0;
    float y = 0;
    std::uint16_t unit = RESUNIT_INCH;
    // A page that names no unit gets TIFF's default, the inch.
    TIFFGetFieldDefaulted(file.get(), TIFFTAG_RESOLUTIONUNIT, &unit);
    if (!TIFFGetField(file.get(), TIFFTAG_XRESOLUTION, &x) || !TIFFGetField(file.get(), TIFFTAG_YRESOLUTION, &y))
        return;
    // 300 per inch is 300 / 0.0254, stored as 11811 per metre, and 118 per centimetre is 11800.
    // Any other unit gives 0, and the bitmap's resolution is then left alone.
    const double per_metre = unit == RESUNIT_CENTIMETER ? 100.0 : unit == RESUNIT_INCH ? 1 / 0.0254 : 0.0;
    // Written as !(x > 0), the test also turns away NaN. The upper limit keeps the product below
    // 40 million, well within what lround and the unsigned cast can hold.
    if (per_metre == 0 || !(x > 0) || !(y > 0) || x > 1e6F || y > 1e6F) return;
    FreeImage_SetDotsPerMeterX(bitmap, static_cast<unsigned>(std::lround(x * per_metre)));
    FreeImage_SetDotsPerMeterY(bitmap, static_cast<unsigned>(std::lround(y * per_metre)));
}

}  // namespace

// Two steps: the first two tests refuse what the fillers cannot represent, then the page must have
// at least one trait from the list to be taken. A plain 8-bit RGB page, interleaved and stored
// from the top left, has none and gives false, while the same page with separate planes gives
// true.
bool libtiff_decodes(const TiffPageFacts& facts) {
    if (facts.sample_format != SAMPLEFORMAT_UINT && facts.sample_format != SAMPLEFORMAT_INT) return false;
    // Samples travel as 16-bit values, and a page with fewer channels than its colours need would
    // make the fillers read a channel that is not there.
    if (facts.bits > 16 || !reads_photometric(facts) || facts.samples < colour_channels(facts)) return false;
    const bool usual_bits = facts.bits == 1 || facts.bits == 4 || facts.bits == 8 || facts.bits == 16;
    return facts.sample_format == SAMPLEFORMAT_INT || facts.photometric == PHOTOMETRIC_CIELAB ||
           facts.photometric == PHOTOMETRIC_SEPARATED || !usual_bits ||
           (facts.planar == PLANARCONFIG_SEPARATE && facts.samples > 1) || unspecified_extra(facts) ||
           facts.orientation != ORIENTATION_TOPLEFT;
}

Bitmap decode_with_libtiff(LibtiffFile& file, const TiffPageFacts& facts, const std::string& profile, bool header_only,
                           std::string& cause) {
    if (facts.width == 0 || facts.height == 0) {
        cause = "its page has no pixels";
        return nullptr;
    }
    // Tested before allocate, which narrows both sides to int.
    if (exceeds_largest_side(facts.width, facts.height)) {
        cause = "its page is too large";
        return nullptr;
    }
    const Shape shape = shape_of(facts);
    Bitmap bitmap = allocate(shape, facts.width, facts.height, header_only);
    if (!bitmap) {
        cause = "there is no memory for its pixels";
        return nullptr;
    }
    // The caller gets size, type and depth; no samples are read, and a colour-map page has its
    // palette still unfilled.
    if (header_only) return bitmap;
    // Has to come before the samples are read, because it makes the JPEG codec deliver RGB, which
    // fill_grey_or_rgb expects of these pages.
    if (facts.photometric == PHOTOMETRIC_YCBCR) TIFFSetField(file.get(), TIFFTAG_JPEGCOLORMODE, JPEGCOLORMODE_RGB);
    const std::optional<TiffSamples> samples = read_tiff_samples(file, facts, cause);
    if (!samples) return nullptr;
    switch (facts.photometric) {
        case PHOTOMETRIC_PALETTE:
            if (!fill_palette(bitmap.get(), file, *samples, facts, shape)) {
                cause = "its colour map is missing";
                return nullptr;
            }
            break;
        case PHOTOMETRIC_SEPARATED: bitmap = fill_cmyk(std::move(bitmap), *samples, facts, profile); break;
        case PHOTOMETRIC_CIELAB:
            if (!fill_lab(bitmap.get(), *samples, facts)) {
                cause = "its Lab colours could not be converted";
                return nullptr;
            }
            break;
        default: fill_grey_or_rgb(bitmap.get(), *samples, facts, shape); break;
    }
    // Catches the null that fill_cmyk can return; the other fillers leave the bitmap in place.
    if (!bitmap) {
        cause = "its colours could not be converted";
        return nullptr;
    }
    // Done last because fill_cmyk may have put another bitmap in place of the allocated one.
    set_resolution(file, bitmap.get());
    return bitmap;
}

}  // namespace scalora
