/*
 * Turns a floating-point bitmap into a new 16-bit one of the same size and channel count, leaving
 * the source as it was. The sample type picks the output type and the number of channels; each row
 * is then converted as one flat run of samples, and metadata and colour profile are attached last.
 */
#include "engine/pixels/float_samples.h"

#include <cmath>

namespace scalora {

namespace {

// The range tests come before the conversion, so infinities never reach lround and its result fits
// a WORD. Halves round up: 0.5 gives 32767.5, stored as 32768.
WORD clamped(float value) {
    if (!(value > 0.0f)) return 0;  // not-a-number too
    if (value >= 1.0f) return 65535;
    return static_cast<WORD>(std::lround(value * 65535.0f));
}

}  // namespace

bool has_float_samples(FIBITMAP* bitmap) {
    const FREE_IMAGE_TYPE type = FreeImage_GetImageType(bitmap);
    return type == FIT_FLOAT || type == FIT_RGBF || type == FIT_RGBAF;
}

Bitmap clamped_to_16_bits(FIBITMAP* source) {
    if (source == nullptr || !FreeImage_HasPixels(source)) return nullptr;
    FREE_IMAGE_TYPE wide = FIT_UNKNOWN;
    int channels = 0;
    switch (FreeImage_GetImageType(source)) {
        case FIT_FLOAT: wide = FIT_UINT16, channels = 1; break;
        case FIT_RGBF: wide = FIT_RGB16, channels = 3; break;
        case FIT_RGBAF: wide = FIT_RGBA16, channels = 4; break;
        default: return nullptr;
    }
    const unsigned width = FreeImage_GetWidth(source);
    const unsigned height = FreeImage_GetHeight(source);
    Bitmap result(FreeImage_AllocateT(wide, static_cast<int>(width), static_cast<int>(height)));
    if (!result) return nullptr;
    // The float types hold their channels in red, green, blue, alpha order,
    // as the 16-bit ones do.
    const std::size_t samples = static_cast<std::size_t>(width) * static_cast<std::size_t>(channels);
    for (unsigned y = 0; y < height; ++y) {
        const auto* in = reinterpret_cast<const float*>(FreeImage_GetScanLine(source, static_cast<int>(y)));
        auto* out = reinterpret_cast<WORD*>(FreeImage_GetScanLine(result.get(), static_cast<int>(y)));
        for (std::size_t i = 0; i < samples; ++i) out[i] = clamped(in[i]);
    }
    FreeImage_CloneMetadata(result.get(), source);
    // The profile is copied by a call of its own, and an empty one is not attached.
    if (const FIICCPROFILE* profile = FreeImage_GetICCProfile(source); profile != nullptr && profile->size > 0) {
        FreeImage_CreateICCProfile(result.get(), profile->data, profile->size);
    }
    return result;
}

}  // namespace scalora
