#include "ui/size_summary.h"

#include "profiles/image_formats.h"

namespace scalora {

namespace {

// The qualities the library writes JPEGs with when a size names none: its
// default for chosen images, its best for folder runs (and the sample).
constexpr int chosen_images_quality = 75;
constexpr int folder_run_quality = 100;

// Whether the size may write a JPEG: "jpg", "Same Format" (for JPEG inputs,
// and for the formats that are read but not written), and any word the
// program does not know, which is written as JPEG.
bool may_write_jpeg(const SizeProfile& profile) {
    if (profile.extension == same_format) return true;
    const auto code = format_code_of_word(profile.extension);
    return !code || *code == format_code::jpeg;
}

std::string format_name(const SizeProfile& profile) {
    if (profile.extension == same_format) return "same format";
    const auto code = format_code_of_word(profile.extension);
    if (!code) return "JPEG";
    switch (*code) {
        case format_code::jpeg: return "JPEG";
        case format_code::webp: return "WebP";
        default: break;
    }
    std::string name = profile.extension;
    for (char& c : name) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return name;
}

std::string sizing(const SizeProfile& profile) {
    const auto n = [](int value) { return std::to_string(value); };
    if (profile.Width > 0 && profile.Height > 0) return n(profile.Width) + " × " + n(profile.Height);
    if (profile.Width > 0) return "width " + n(profile.Width);
    if (profile.Height > 0) return "height " + n(profile.Height);
    if (profile.MaxSize > 0) return "longest side " + n(profile.MaxSize);
    if (profile.percentage > 0) return n(profile.percentage) + "%";
    return "no size set";
}

std::string place(const SizeProfile& profile) {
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
    if (!may_write_jpeg(profile)) return {};
    if (profile.choices.quality > 0) return "JPEG quality " + std::to_string(profile.choices.quality);
    return "JPEG quality " + std::to_string(chosen_images_quality) + " for chosen images, " +
           std::to_string(folder_run_quality) + " for a folder";
}

}  // namespace scalora
