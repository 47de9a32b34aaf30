#include "engine/formats/output_form.h"

#include "engine/formats/format_home.h"
#include "engine/formats/gif_palette.h"
#include "engine/pixels/float_samples.h"

namespace scalora {

namespace {

Bitmap converted(Bitmap bitmap, FIBITMAP* (*conversion)(FIBITMAP*)) {
    if (!bitmap) return nullptr;
    return Bitmap(conversion(bitmap.get()));
}

bool has_alpha(FIBITMAP* bitmap) { return FreeImage_GetBPP(bitmap) == 32 || FreeImage_IsTransparent(bitmap); }

// Whether `format` can save `bitmap` as it is. The library's answers are
// taken as they are, except for JPEG, which saves 8 bits only as greys and
// never 32 bits, whatever its depth list says.
bool format_holds(FREE_IMAGE_FORMAT format, FIBITMAP* bitmap) {
    const FREE_IMAGE_TYPE type = FreeImage_GetImageType(bitmap);
    if (!FreeImage_FIFSupportsExportType(format, type)) return false;
    if (type != FIT_BITMAP) return true;
    const unsigned depth = FreeImage_GetBPP(bitmap);
    if (format == FIF_JPEG) return depth == 24 || (depth == 8 && FreeImage_GetColorType(bitmap) == FIC_MINISBLACK);
    return FreeImage_FIFSupportsExportBPP(format, static_cast<int>(depth));
}

// 16 bits per channel and floating-point images as ordinary bitmaps: the
// 16-bit types keep their high bytes, floats are clamped to 0-1 first.
Bitmap to_standard_type(Bitmap bitmap) {
    if (bitmap && has_float_samples(bitmap.get())) bitmap = clamped_to_16_bits(bitmap.get());
    if (!bitmap) return nullptr;
    switch (FreeImage_GetImageType(bitmap.get())) {
        case FIT_BITMAP: return bitmap;
        case FIT_RGB16: return converted(std::move(bitmap), FreeImage_ConvertTo24Bits);
        case FIT_RGBA16: return converted(std::move(bitmap), FreeImage_ConvertTo32Bits);
        case FIT_UINT16: return converted(std::move(bitmap), FreeImage_ConvertTo8Bits);
        default: return Bitmap(FreeImage_ConvertToStandardType(bitmap.get(), TRUE));
    }
}

// 16 bits a channel as RGB16 or RGBA16, floats clamped to them first; null
// for a bitmap of 8 bits or fewer.
Bitmap kept_deep(Bitmap& bitmap) {
    if (has_float_samples(bitmap.get())) return clamped_to_16_bits(bitmap.get());
    switch (FreeImage_GetImageType(bitmap.get())) {
        case FIT_RGB16:
        case FIT_RGBA16: return std::move(bitmap);
        case FIT_UINT16: return Bitmap(FreeImage_ConvertToRGB16(bitmap.get()));
        default: return nullptr;
    }
}

}  // namespace

Bitmap convert_for_output(Bitmap bitmap, const std::string& extension, std::int16_t format) {
    if (!bitmap) return nullptr;
    // The 32-bit conversion takes ordinary bitmaps only: 16-bit greys and
    // the other wide types become ordinary ones first.
    if (extension == "ico") bitmap = converted(to_standard_type(std::move(bitmap)), FreeImage_ConvertTo32Bits);
    if (!bitmap) return nullptr;

    const FormatHome* home = format_home(format);
    if (home != nullptr && home->encodes_deep_samples) {
        if (Bitmap deep = kept_deep(bitmap)) return deep;
    }
    const FREE_IMAGE_FORMAT library_code = library_format(format);
    if (library_code == FIF_GIF) return quantized_for_gif(to_standard_type(std::move(bitmap)));
    if (format_holds(library_code, bitmap.get())) return bitmap;

    // Floats go to 16 bits where the format holds them, as other deep pictures.
    if (has_float_samples(bitmap.get())) {
        bitmap = clamped_to_16_bits(bitmap.get());
        if (!bitmap || format_holds(library_code, bitmap.get())) return bitmap;
    }
    bitmap = to_standard_type(std::move(bitmap));
    if (!bitmap || format_holds(library_code, bitmap.get())) return bitmap;

    // The alpha stays where the format's files hold it, in 32 bits.
    const bool keep_alpha = has_alpha(bitmap.get()) && holds_of(format).alpha;
    if (keep_alpha) return converted(std::move(bitmap), FreeImage_ConvertTo32Bits);
    // Where it cannot stay, the picture is laid over white, as it looks on a
    // page: dropping the alpha alone would show the colours hidden under
    // transparent pixels.
    if (has_alpha(bitmap.get())) {
        bitmap = converted(std::move(bitmap), FreeImage_ConvertTo32Bits);
        if (!bitmap) return nullptr;
        RGBQUAD white{255, 255, 255, 0};
        Bitmap flat(FreeImage_Composite(bitmap.get(), FALSE, &white, nullptr));
        if (flat) {
            FreeImage_CloneMetadata(flat.get(), bitmap.get());
            FreeImage_SetDotsPerMeterX(flat.get(), FreeImage_GetDotsPerMeterX(bitmap.get()));
            FreeImage_SetDotsPerMeterY(flat.get(), FreeImage_GetDotsPerMeterY(bitmap.get()));
        }
        return flat;
    }
    return converted(std::move(bitmap), FreeImage_ConvertTo24Bits);
}

std::optional<std::string> encode_image(FIBITMAP* bitmap, std::int16_t format, int flags) {
    if (bitmap == nullptr) return std::nullopt;
    const MemoryStream memory(FreeImage_OpenMemory());
    if (!memory || !FreeImage_SaveToMemory(library_format(format), bitmap, memory.get(), flags)) return std::nullopt;
    BYTE* data = nullptr;
    DWORD size = 0;
    if (!FreeImage_AcquireMemory(memory.get(), &data, &size)) return std::nullopt;
    return std::string(reinterpret_cast<const char*>(data), size);
}

std::optional<std::string> encode_output(FIBITMAP* bitmap, const ImageJob& job, std::string* cause) {
    const FormatHome* home = format_home(job.output.format);
    if (home != nullptr && home->encode != nullptr) {
        if (bitmap == nullptr) return std::nullopt;
        OwnEncoding encoded = home->encode(bitmap, job);
        if (!encoded.file && cause != nullptr) *cause = std::move(encoded.cause);
        return std::move(encoded.file);
    }
    return encode_image(bitmap, job.output.format, library_save_flags(job));
}

}  // namespace scalora
