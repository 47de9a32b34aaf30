#include "engine/photo/colour_profile.h"

#include "profiles/resize_profile.h"

#include <lcms2.h>

#include <array>
#include <memory>
#include <cstdlib>
#include <string>
#include <vector>

namespace scalora {

namespace {

struct ProfileClose {
    void operator()(void* profile) const { cmsCloseProfile(profile); }
};
using Profile = std::unique_ptr<void, ProfileClose>;

struct TransformDelete {
    void operator()(void* transform) const { cmsDeleteTransform(transform); }
};
using Transform = std::unique_ptr<void, TransformDelete>;

struct ToneCurveFree {
    void operator()(cmsToneCurve* curve) const { cmsFreeToneCurve(curve); }
};

// The colour space named in an ICC profile's header, bytes 16 to 19.
std::string profile_colour_space(const std::string& profile) {
    return profile.size() >= 20 ? profile.substr(16, 4) : std::string();
}

Profile srgb_profile() { return Profile(cmsCreate_sRGBProfile()); }

// Grey with the tone curve of sRGB, for pictures in grey.
Profile srgb_grey_profile() {
    const cmsFloat64Number srgb_curve[] = {2.4, 1.0 / 1.055, 0.055 / 1.055, 1.0 / 12.92, 0.04045};
    const std::unique_ptr<cmsToneCurve, ToneCurveFree> curve(cmsBuildParametricToneCurve(nullptr, 4, srgb_curve));
    if (!curve) return nullptr;
    return Profile(cmsCreateGrayProfile(cmsD50_xyY(), curve.get()));
}

// Relative colorimetric: colours inside sRGB stay exactly as they are, those
// beyond it go to its edge. The same intent as ImageMagick's and the usual
// one for showing a print file on a screen; for the matrix profiles of
// cameras and phones every intent gives the same colours.
Transform make_transform(const Profile& from, cmsUInt32Number from_type, const Profile& to, cmsUInt32Number to_type,
                         cmsUInt32Number flags = 0) {
    if (!from || !to) return nullptr;
    return Transform(cmsCreateTransform(from.get(), from_type, to.get(), to_type, INTENT_RELATIVE_COLORIMETRIC, flags));
}

bool is_grey(FIBITMAP* bitmap) {
    const FREE_IMAGE_COLOR_TYPE type = FreeImage_GetColorType(bitmap);
    return type == FIC_MINISBLACK || type == FIC_MINISWHITE;
}

// Every line of `bitmap` through `transform`, in place.
void transform_lines(const Transform& transform, FIBITMAP* bitmap) {
    const unsigned width = FreeImage_GetWidth(bitmap);
    for (unsigned y = 0; y < FreeImage_GetHeight(bitmap); ++y) {
        BYTE* line = FreeImage_GetScanLine(bitmap, static_cast<int>(y));
        cmsDoTransform(transform.get(), line, line, width);
    }
}

// A palette's colours through the profile; grey palettes stay grey.
bool convert_palette(FIBITMAP* bitmap, const Profile& source, bool grey) {
    RGBQUAD* palette = FreeImage_GetPalette(bitmap);
    const unsigned count = FreeImage_GetColorsUsed(bitmap);
    if (palette == nullptr || count == 0) return false;
    std::vector<BYTE> in, out;
    if (grey) {
        const Transform transform = make_transform(source, TYPE_GRAY_8, srgb_grey_profile(), TYPE_GRAY_8);
        if (!transform) return false;
        for (unsigned i = 0; i < count; ++i) in.push_back(palette[i].rgbGreen);
        out.resize(count);
        cmsDoTransform(transform.get(), in.data(), out.data(), count);
        for (unsigned i = 0; i < count; ++i) {
            palette[i].rgbRed = palette[i].rgbGreen = palette[i].rgbBlue = out[i];
        }
        return true;
    }
    const Transform transform = make_transform(source, TYPE_RGB_8, srgb_profile(), TYPE_RGB_8);
    if (!transform) return false;
    for (unsigned i = 0; i < count; ++i)
        in.insert(in.end(), {palette[i].rgbRed, palette[i].rgbGreen, palette[i].rgbBlue});
    out.resize(in.size());
    cmsDoTransform(transform.get(), in.data(), out.data(), count);
    for (unsigned i = 0; i < count; ++i) {
        palette[i].rgbRed = out[3 * i];
        palette[i].rgbGreen = out[3 * i + 1];
        palette[i].rgbBlue = out[3 * i + 2];
    }
    return true;
}

// The lcms pixel type of a bitmap in RGB, or 0 for kinds not converted.
cmsUInt32Number rgb_pixel_type(FIBITMAP* bitmap) {
    switch (FreeImage_GetImageType(bitmap)) {
        case FIT_BITMAP:
            if (FreeImage_GetBPP(bitmap) == 24) return TYPE_BGR_8;
            if (FreeImage_GetBPP(bitmap) == 32 && FreeImage_GetColorType(bitmap) != FIC_CMYK) return TYPE_BGRA_8;
            return 0;
        case FIT_RGB16: return TYPE_RGB_16;
        case FIT_RGBA16: return TYPE_RGBA_16;
        default: return 0;
    }
}

// The transform into sRGB of the last RGB profile converted, for pixels of
// one type. The photographs of one camera or phone share their profile, and
// making the transform costs more than running it over a resized picture.
const Transform& rgb_to_srgb(const std::string& profile, const Profile& source, cmsUInt32Number type) {
    struct Last {
        std::string profile;
        cmsUInt32Number type = 0;
        Transform transform;
    };
    thread_local Last last;
    if (!last.transform || last.type != type || last.profile != profile) {
        last.transform = make_transform(source, type, srgb_profile(), type, cmsFLAGS_COPY_ALPHA);
        last.profile = profile;
        last.type = type;
    }
    return last.transform;
}

}  // namespace

std::string embedded_profile(FIBITMAP* bitmap) {
    const FIICCPROFILE* profile = FreeImage_GetICCProfile(bitmap);
    if (profile == nullptr || profile->data == nullptr || profile->size <= 0) return {};
    return std::string(static_cast<const char*>(profile->data), static_cast<std::size_t>(profile->size));
}

bool needs_cmyk_decoding(FIBITMAP* bitmap) {
    if (FreeImage_GetColorType(bitmap) == FIC_CMYK) return false;
    const std::string profile = embedded_profile(bitmap);
    if (profile_colour_space(profile) != "CMYK") return false;
    // Only a profile that can be used is worth the second decoding; with any
    // other the library's own RGB stays.
    const Profile usable(cmsOpenProfileFromMem(profile.data(), static_cast<cmsUInt32Number>(profile.size())));
    return usable && cmsGetColorSpace(usable.get()) == cmsSigCmykData;
}

Bitmap cmyk_to_srgb(Bitmap bitmap, const std::string& profile) {
    if (!bitmap || FreeImage_GetColorType(bitmap.get()) != FIC_CMYK) return bitmap;
    const Profile source(cmsOpenProfileFromMem(profile.data(), static_cast<cmsUInt32Number>(profile.size())));
    if (!source || cmsGetColorSpace(source.get()) != cmsSigCmykData) return nullptr;
    const Transform transform = make_transform(source, TYPE_CMYK_8, srgb_profile(), TYPE_BGR_8);
    const unsigned width = FreeImage_GetWidth(bitmap.get()), height = FreeImage_GetHeight(bitmap.get());
    Bitmap rgb(FreeImage_Allocate(static_cast<int>(width), static_cast<int>(height), 24));
    if (!transform || !rgb) return nullptr;
    for (unsigned y = 0; y < height; ++y) {
        cmsDoTransform(transform.get(), FreeImage_GetScanLine(bitmap.get(), static_cast<int>(y)),
                       FreeImage_GetScanLine(rgb.get(), static_cast<int>(y)), width);
    }
    FreeImage_CloneMetadata(rgb.get(), bitmap.get());
    FreeImage_SetDotsPerMeterX(rgb.get(), FreeImage_GetDotsPerMeterX(bitmap.get()));
    FreeImage_SetDotsPerMeterY(rgb.get(), FreeImage_GetDotsPerMeterY(bitmap.get()));
    return rgb;
}

Bitmap settle_colours(Bitmap bitmap, const std::string& profile, const FormatHolds& holds, MetadataMode mode) {
    if (!bitmap || profile.empty()) return bitmap;
    if (holds.profile && mode != MetadataMode::none) {
        const std::string space = profile_colour_space(profile);
        const bool fits = is_grey(bitmap.get()) ? space == "GRAY" : space == "RGB ";
        if (fits)
            FreeImage_CreateICCProfile(bitmap.get(), const_cast<char*>(profile.data()),
                                       static_cast<long>(profile.size()));
        return bitmap;
    }
    return convert_to_srgb(std::move(bitmap), profile);
}

Bitmap convert_to_srgb(Bitmap bitmap, const std::string& profile) {
    if (!bitmap || profile.empty()) return bitmap;
    const Profile source(cmsOpenProfileFromMem(profile.data(), static_cast<cmsUInt32Number>(profile.size())));
    if (!source) return bitmap;
    FreeImage_DestroyICCProfile(bitmap.get());
    const cmsColorSpaceSignature space = cmsGetColorSpace(source.get());
    const bool grey = is_grey(bitmap.get());
    if (FreeImage_GetColorType(bitmap.get()) == FIC_MINISBLACK && FreeImage_GetBPP(bitmap.get()) == 8) {
        // Its palette is the plain ramp that makes it a grey picture; the
        // levels themselves change.
        if (space != cmsSigGrayData) return bitmap;
        const Transform transform = make_transform(source, TYPE_GRAY_8, srgb_grey_profile(), TYPE_GRAY_8);
        if (transform) transform_lines(transform, bitmap.get());
        return bitmap;
    }
    if (FreeImage_GetImageType(bitmap.get()) == FIT_BITMAP && FreeImage_GetBPP(bitmap.get()) <= 8) {
        if (space == (grey ? cmsSigGrayData : cmsSigRgbData)) convert_palette(bitmap.get(), source, grey);
        return bitmap;
    }
    const cmsUInt32Number type = rgb_pixel_type(bitmap.get());
    if (type == 0 || space != cmsSigRgbData) return bitmap;
    const Transform& transform = rgb_to_srgb(profile, source, type);
    if (!transform) return bitmap;
    transform_lines(transform, bitmap.get());
    return bitmap;
}

bool is_srgb_profile(const std::string& profile) {
    if (profile.empty()) return false;
    const Profile source(cmsOpenProfileFromMem(profile.data(), static_cast<cmsUInt32Number>(profile.size())));
    if (!source || cmsGetColorSpace(source.get()) != cmsSigRgbData) return false;
    const Transform transform = make_transform(source, TYPE_RGB_8, srgb_profile(), TYPE_RGB_8);
    if (!transform) return false;
    std::vector<std::uint8_t> samples;
    for (const int level : {0, 64, 128, 192, 255}) {
        for (const int mask : {1, 2, 3, 4, 5, 6, 7}) {
            for (const int bit : {1, 2, 4}) samples.push_back(static_cast<std::uint8_t>(mask & bit ? level : 0));
        }
    }
    std::vector<std::uint8_t> seen(samples.size());
    cmsDoTransform(transform.get(), samples.data(), seen.data(), static_cast<cmsUInt32Number>(samples.size() / 3));
    for (std::size_t i = 0; i < samples.size(); ++i) {
        if (std::abs(int{samples[i]} - int{seen[i]}) > 1) return false;
    }
    return true;
}

}  // namespace scalora
