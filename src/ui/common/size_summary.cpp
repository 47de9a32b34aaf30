/*
 * Puts a size's settings into words for the window. The summary line joins three independent
 * parts: measure, place and format. The quality text asks for the JPEG quality of both kinds of
 * run and names them separately only when they differ.
 */
#include "ui/common/size_summary.h"

#include "engine/run/profile_job.h"
#include "profiles/image_formats.h"

namespace scalora {

namespace {

// The format as the window names it; "same format" wherever the run keeps
// each input's own.
std::string format_name(const SizeProfile& profile) {
    if (keeps_input_format(profile)) return "same format";
    // The result is dereferenced unchecked, so keeps_input_format must already have caught every
    // extension that is no known format word.
    switch (*format_code_of_word(profile.extension)) {
        case format_code::jpeg: return "JPEG";
        case format_code::webp: return "WebP";
        case format_code::jxl: return "JPEG XL";
        default: break;
    }
    // The remaining formats are named by their extension in capitals, "png" as "PNG"; only the
    // letters a to z change, whatever the locale.
    std::string name = profile.extension;
    for (char& c : name) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return name;
}

std::string sizing(const SizeProfile& profile) {
    const auto n = [](int value) { return std::to_string(value); };
    // The first rule that applies wins: width 800, height 0 and longest side 450 give "width 800".
    if (profile.Width > 0 && profile.Height > 0) return n(profile.Width) + " × " + n(profile.Height);
    if (profile.Width > 0) return "width " + n(profile.Width);
    if (profile.Height > 0) return "height " + n(profile.Height);
    if (profile.MaxSize > 0) return "longest side " + n(profile.MaxSize);
    if (profile.percentage > 0) return n(profile.percentage) + "%";
    return "no size set";
}

std::string place(const SizeProfile& profile) {
    // A subfolder wins over a location. The location gets a slash only if it lacks one, so
    // "/a/web" and "/a/web/" read the same.
    if (!profile.SubFolder.empty()) return profile.SubFolder + "/";
    if (!profile.Location.empty()) {
        return profile.Location.back() == '/' ? profile.Location : profile.Location + "/";
    }
    return "same folder";
}

}  // namespace

std::string size_summary_line(const SizeProfile& profile) {
    return sizing(profile) + " → " + place(profile) + ", " + format_name(profile);
}

std::string jpeg_quality_text(const SizeProfile& profile) {
    const std::optional<int> chosen = jpeg_quality_written(profile, JobPurpose::single_image);
    const std::optional<int> folder = jpeg_quality_written(profile, JobPurpose::folder_run);
    if (!chosen || !folder) return {};
    if (*chosen == *folder) return "JPEG quality " + std::to_string(*chosen);
    return "JPEG quality " + std::to_string(*chosen) + " for chosen images, " + std::to_string(*folder) +
           " for a folder";
}

}  // namespace scalora
