#include "profiles/profile_loading.h"

#include "profiles/number_text.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace scalora {

namespace {

// The largest number a size's sides and percentage are read as.
constexpr double largest_setting_number = 32767;

}  // namespace

void load_profile(const Settings& settings, std::string_view section, SizeProfile& profile) {
    // One read of the file: a profile never mixes two versions of it.
    const SettingsSnapshot stored = settings.snapshot();
    const auto text = [&](std::string_view key) { return stored.GetProfileString(section, key); };
    const auto number = [&](std::string_view key) { return stored.GetProfileValue(section, key); };

    profile.MultiStep = false;
    profile.ReplaceOrig = false;
    profile.RemoveOrig = false;
    profile.Name = text("Name");
    profile.percentage = number("percentage");
    profile.MaxSize = number("MaxSize");
    profile.Height = number("Height");
    profile.Width = number("Width");
    // A side beyond what a picture can have is no size at all, rather than
    // the largest one: such a size has no sizing rule, and resizes nothing.
    for (const std::string_view key : {"percentage", "MaxSize", "Height", "Width"}) {
        if (leading_number_value(text(key)) > largest_setting_number) {
            profile.percentage = profile.MaxSize = profile.Height = profile.Width = 0;
        }
    }
    profile.extension = text("ImageType");
    profile.MultiStep = text("MultiStep") == "Yes";
    profile.Location = text("Location");
    profile.SubFolder = text("Subfolder");
    profile.Prefix = text("Prefix");
    profile.suffix = text("Suffix");
    profile.CmdLineOption = text("Cmdline Option");
    profile.Description = text("Description");
    profile.ReplaceOrig = text("Replace") == "Yes";
    profile.RemoveOrig = text("Remove") == "Yes";
    profile.choices.quality = quality_of_text(text("Quality"));
    profile.choices.enlarge = enlarge_of_text(text("Enlarge"));
    profile.choices.metadata = metadata_of_text(text("Metadata"));
    profile.choices.filter = filter_of_text(text("Filter"));
    profile.choices.sharpen = sharpen_of_text(text("Sharpen"));
    profile.choices.progressive = yes_of_text(text("Progressive"));
    profile.choices.subsampling = subsampling_of_text(text("Subsampling"));
    profile.choices.keep_date = yes_of_text(text("KeepDate"));
    profile.With = text("With");
    profile.choices.max_kb = max_kb_of_text(text("MaxKB"));
    profile.choices.fit = fit_of_text(text("Fit"));
    profile.choices.gravity = gravity_of_text(text("Gravity"));
    profile.choices.background = background_of_text(text("Background"));
}

namespace {

std::string sized_caption(const SizeProfile& p) {
    // Each rule that applies overwrites the one before, so the last one wins.
    std::string caption;
    if (p.percentage > 0) caption = "Resizing images to " + str_form(p.percentage) + "%";
    if (p.MaxSize != 0) {
        caption = "Resizing images to a maximum of " + str_form(p.MaxSize) + " pixels high or wide";
    }
    if (p.Height > 0 && p.Width <= 0) caption = "Resizing to " + str_form(p.Height) + " pixels high";
    if (p.Height > 0 && p.Width > 0) {
        caption = "Resizing to " + str_form(p.Height) + " pixels high by " + str_form(p.Width) + " pixels wide";
    }
    if (p.Height <= 0 && p.Width > 0) caption = "Resizing to " + str_form(p.Width) + " pixels wide";
    // A profile with no rule at all cannot resize anything; say so rather
    // than leave the line blank.
    if (caption.empty()) caption = "Resize parameters are bad!!";
    return caption;
}

std::string location_caption(const SizeProfile& p) {
    if (!p.Location.empty()) return "Resized image location: " + p.Location;
    if (!p.SubFolder.empty()) return "Resized image subfolder: " + p.SubFolder;
    if (!p.Prefix.empty()) return "Resized image will have a '" + p.Prefix + "' prefix";
    if (!p.suffix.empty()) return "Resized image will have a '" + p.suffix + "' suffix";
    return "Resized image is put in the same folder.";
}

}  // namespace

SummaryCaptions summary_captions(const SizeProfile& profile) {
    std::string name = profile.Name;
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return {name + ":  " + profile.Description, sized_caption(profile), location_caption(profile),
            output_choices_caption(profile.choices)};
}

}  // namespace scalora
