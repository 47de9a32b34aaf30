// The table of format homes. A new format is its home's file and one line
// here, beside its row in profiles/image_formats.cpp.
#include "engine/formats/format_home.h"

#include <array>

namespace scalora {

// A namespace-scope `const` has internal linkage by default, so each home is declared `extern`
// here and must be defined `extern const` in its own file, as gif_home is, for the linker to find
// it.
extern const FormatHome jpeg_home;
extern const FormatHome gif_home;
extern const FormatHome ico_home;
extern const FormatHome png_home;
extern const FormatHome tiff_home;
extern const FormatHome bmp_home;
extern const FormatHome webp_home;
extern const FormatHome heif_home;
extern const FormatHome avif_home;
extern const FormatHome jxl_home;

namespace {

// The size must match the entries: one too few would leave a null pointer at the end, which
// format_home() would follow when no earlier home matches.
const std::array<const FormatHome*, 10> homes{
    &jpeg_home, &gif_home, &ico_home, &png_home, &tiff_home, &bmp_home, &webp_home, &heif_home, &avif_home, &jxl_home,
};

}  // namespace

std::span<const FormatHome* const> format_homes() { return homes; }

// A linear search; null means that no home has the code, and the functions below then fall back on
// a neutral value.
const FormatHome* format_home(std::int16_t code) {
    for (const FormatHome* home : homes) {
        if (home->code == code) return home;
    }
    return nullptr;
}

FormatHolds holds_of(std::int16_t code) {
    const FormatHome* home = format_home(code);
    return home != nullptr ? home->holds : FormatHolds{};
}

MetadataSource metadata_source_of(std::int16_t code) {
    const FormatHome* home = format_home(code);
    return home != nullptr ? home->metadata_source : MetadataSource::file;
}

bool needs_codec_libraries(const ImageJob& job, std::int16_t input_format) {
    const auto uses = [](std::int16_t code) {
        const FormatHome* home = format_home(code);
        return home != nullptr && home->uses_codec_libraries;
    };
    if (uses(input_format) || uses(job.output.format)) return true;
    for (const FurtherOutput& further : job.further_outputs) {
        if (uses(further.output.format)) return true;
    }
    return false;
}

// Only the main output's format is asked, and a home without a `save_flags` function gives 0.
int library_save_flags(const ImageJob& job) {
    const FormatHome* home = format_home(job.output.format);
    return home != nullptr && home->save_flags != nullptr ? home->save_flags(job) : 0;
}

// A quality outside 1 to 100 counts as not set: 0 or 101 gives the home's default, 100 stays 100.
int written_quality(const OutputOptions& options) {
    if (options.quality >= 1 && options.quality <= 100) return options.quality;
    const FormatHome* home = format_home(options.format);
    return home != nullptr ? home->default_quality : 0;
}

}  // namespace scalora
