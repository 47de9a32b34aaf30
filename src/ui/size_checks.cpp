/*
 * Checks what was typed for a size and turns it into values to store or to preview, without
 * touching any widget. The name, folder, size and option checks return the message to show, or
 * nothing when the entry is acceptable. Two steps also change the entries they get:
 * clear_unused_folders empties the folder texts that the choice does not use, and sizes_problem
 * zeroes and copies size texts. replaces_originals and profile_values rely on those results, so
 * they come afterwards. entered_sizing_rules stands apart: it reads the entries for a preview and
 * changes nothing.
 */
#include "ui/size_checks.h"

#include "profiles/file_io.h"
#include "profiles/number_text.h"
#include "profiles/resize_profile.h"

#include <cmath>
#include <filesystem>
#include <limits>

namespace scalora {

namespace {

// Only a to z are changed, whatever the locale. The bytes of a UTF-8 letter such as "é" stay as
// they are, so names that differ only in the case of such a letter count as different.
std::string upper_ascii(std::string_view text) {
    std::string upper(text);
    for (char& c : upper) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return upper;
}

double box_value(std::string_view text) { return leading_number_value(text); }

// One number box and the option that gives it meaning.
struct SizeBox {
    std::string EditorEntries::*text;
    SizeOption option;
};

// For a fixed size the height comes before the width, so when both are too large the message names
// the height.
constexpr std::array<SizeBox, 6> size_boxes = {{
    {&EditorEntries::txtHeight, SizeOption::fixed},
    {&EditorEntries::txtWidth, SizeOption::fixed},
    {&EditorEntries::txtFixedWidth, SizeOption::width},
    {&EditorEntries::txtFixedHeight, SizeOption::height},
    {&EditorEntries::txtMax, SizeOption::max},
    {&EditorEntries::txtPercent, SizeOption::percent},
}};

}  // namespace

// Only spaces are cut; a tab stays. "  a b " has its first other character at 2 and its last at 4,
// so 3 characters are kept: "a b".
std::string trimmed(std::string_view text) {
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    const std::size_t last = text.find_last_not_of(' ');
    return std::string(text.substr(first, last - first + 1));
}

std::optional<std::string> name_problem(const EditorEntries& entries, EditorMode mode, const Settings& settings,
                                        std::string_view old_size_number) {
    // The one-off size is saved in the fixed "Resize" section, so its name needs no check.
    if (mode == EditorMode::resize) return std::nullopt;
    // The name is saved without its outer blanks, so that is what must be
    // given and what must not clash: a name of blanks alone would save a
    // size that no list shows.
    const std::string name = trimmed(entries.txtName);
    if (name.empty()) return "You must give a name to this custom image size";
    const std::string upper = upper_ascii(name);
    for (int slot = 1; slot <= size_slot_count; ++slot) {
        const std::string section = slot_section(slot);
        // The size being edited is passed over, or saving it under its unchanged name would clash
        // with itself.
        if (section == old_size_number) continue;
        if (upper_ascii(settings.GetProfileString(section, "Name")) == upper) {
            return "There already is a size named: " + upper;
        }
    }
    return std::nullopt;
}

// Later steps tell the folder choice from which text is filled, so a text left over from an option
// tried earlier would be saved as if it were chosen. With the same folder selected, both texts go.
void clear_unused_folders(EditorEntries& entries) {
    if (entries.folder_option != FolderOption::specific) entries.txtSpecific.clear();
    if (entries.folder_option != FolderOption::sub) entries.txtSubFolder.clear();
}

std::optional<std::string> folder_names_problem(const EditorEntries& entries) {
    // Checked as they are saved, without their outer blanks.
    if (!stays_in_folder_as_name_part(trimmed(entries.txtPrefix))) return "The prefix cannot contain a '/'";
    if (!stays_in_folder_as_name_part(trimmed(entries.txtSuffix))) return "The suffix cannot contain a '/'";
    const std::string sub_folder = trimmed(entries.txtSubFolder);
    if (!stays_in_folder_as_name_part(sub_folder)) return "The sub-folder name cannot contain a '/'";
    if (!stays_in_folder_as_sub_folder(sub_folder)) return "The sub-folder cannot be named '.' or '..'";
    return std::nullopt;
}

// The rounded value counts, not the typed one: 32767.4 becomes 32767 and fits, while 32767.5 goes
// to its even neighbour 32768 and does not.
bool fits_in_16_bits(std::string_view box_text) {
    const double rounded = round_half_even(box_value(box_text));
    return std::isfinite(rounded) && rounded >= std::numeric_limits<std::int16_t>::min() &&
           rounded <= std::numeric_limits<std::int16_t>::max();
}

std::optional<std::string> sizes_problem(EditorEntries& entries) {
    // Boxes of the other options are set to "0" first, so that a leftover such as 99999 in one of
    // them cannot fail the range check below.
    for (const SizeBox& box : size_boxes) {
        std::string& text = entries.*box.text;
        if (box_value(text) == 0 || entries.size_option != box.option)
            text.assign(1, '0');  // not = "0": gcc 12 -Wrestrict
    }
    // The stored sizes are 16-bit; a larger value would come back as another size.
    for (const SizeBox& box : size_boxes) {
        const std::string& text = entries.*box.text;
        if (!fits_in_16_bits(text)) return "The value " + trimmed(text) + " is too large";
    }

    switch (entries.size_option) {
        case SizeOption::fixed:
            if (box_value(entries.txtWidth) == 0 || box_value(entries.txtHeight) == 0) {
                return "You must specify a fixed width and height";
            }
            break;
        case SizeOption::width:
            if (box_value(entries.txtFixedWidth) == 0) return "You must specify a numeric value for the fixed width";
            // A fixed width is saved through the ordinary width. With 800 typed, txtWidth becomes
            // 800 while txtHeight is still "0" from the first loop, and the editor's load reads
            // that pair as the fixed-width option.
            entries.txtWidth = entries.txtFixedWidth;
            break;
        case SizeOption::height:
            if (box_value(entries.txtFixedHeight) == 0) return "You must specify a numeric value for the fixed height";
            entries.txtHeight = entries.txtFixedHeight;
            break;
        case SizeOption::max:
            if (box_value(entries.txtMax) == 0) return "You must specify a numeric value for the maximum size";
            break;
        case SizeOption::percent:
            if (box_value(entries.txtPercent) == 0) return "You must specify a numeric value for the percentage";
            break;
        case SizeOption::none: break;
    }
    return std::nullopt;
}

std::optional<std::string> option_problem(const EditorEntries& entries, const Settings& settings,
                                          std::string_view old_size_number) {
    if (entries.txtOption.empty()) return std::nullopt;
    if (!settings.FindOption(entries.txtOption, old_size_number).empty()) {
        return "That option is used for another size";
    }
    return std::nullopt;
}

namespace {

// Whether two folder texts name the same folder, followed through links and
// "..": "/pics/../pics/" is "/pics".
bool same_real_folder(const std::string& a, const std::string& b) {
    if (a.empty() || b.empty()) return false;
    std::error_code error_a;
    std::error_code error_b;
    // weakly_canonical also takes a path whose last parts do not exist, so a folder that is yet to
    // be made can be compared.
    const std::filesystem::path real_a = std::filesystem::weakly_canonical(a, error_a);
    const std::filesystem::path real_b = std::filesystem::weakly_canonical(b, error_b);
    if (error_a || error_b) return false;
    // Appending an empty part makes both end in a slash, so "/pics" and "/pics/" compare equal.
    return real_a.lexically_normal() / "" == real_b.lexically_normal() / "";
}

}  // namespace

bool replaces_originals(const EditorEntries& entries, const std::string& images_folder) {
    if (!entries.txtSubFolder.empty() || !entries.txtPrefix.empty() || !entries.txtSuffix.empty()) return false;
    return entries.txtSpecific.empty() || same_real_folder(entries.txtSpecific, images_folder);
}

std::string replace_warning_text(std::string_view format_text) {
    const std::string question = std::string(line_end) + "Do you want to keep these resize settings?";
    if (format_text == same_format_text) {
        return "These resize settings will replace your existing files with the resized files." + question;
    }
    return "If you resize any  '" + std::string(format_text) + "'  files, the original files " +
           "will be replaced with the resized files." + question;
}

std::vector<std::pair<std::string, std::string>> profile_values(const EditorEntries& entries, bool replace) {
    // The order must match profile_keys, since the two are paired by index below. Too many values
    // do not compile, but leaving one out shifts those after it and gives the last key an empty
    // text.
    const std::array<std::string, profile_keys.size()> values = {
        trimmed(entries.txtName),     trimmed(entries.txtHeight),      trimmed(entries.txtWidth),
        trimmed(entries.txtMax),      trimmed(entries.txtPercent),     entries.cmbFormat,
        trimmed(entries.txtSuffix),   trimmed(entries.txtPrefix),      trimmed(entries.txtSubFolder),
        trimmed(entries.txtSpecific), entries.chkMulti ? "Yes" : "No", "No",
        replace ? "Yes" : "No",       trimmed(entries.txtOption),      entries.txtDescription,
    };
    std::vector<std::pair<std::string, std::string>> written;
    for (std::size_t i = 0; i < profile_keys.size(); ++i) written.emplace_back(profile_keys[i], values[i]);
    return written;
}

std::optional<SizingRules> entered_sizing_rules(const EditorEntries& entries) {
    // The boxes that the selected option reads, and the fields they fill.
    std::vector<std::pair<const std::string*, std::int32_t SizingRules::*>> read;
    switch (entries.size_option) {
        case SizeOption::fixed:
            read = {{&entries.txtWidth, &SizingRules::Width}, {&entries.txtHeight, &SizingRules::Height}};
            break;
        case SizeOption::width: read = {{&entries.txtFixedWidth, &SizingRules::Width}}; break;
        case SizeOption::height: read = {{&entries.txtFixedHeight, &SizingRules::Height}}; break;
        case SizeOption::max: read = {{&entries.txtMax, &SizingRules::MaxSize}}; break;
        case SizeOption::percent: read = {{&entries.txtPercent, &SizingRules::percentage}}; break;
        case SizeOption::none: break;
    }
    SizingRules rules;
    for (const auto& [box, field] : read) {
        // Tested before the cast, because converting a double that the target type cannot hold is
        // undefined. Returning no rules makes run_sample_preview report an error instead of
        // sizing. Halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
        if (!fits_in_16_bits(*box)) return std::nullopt;
        rules.*field = static_cast<std::int32_t>(round_half_even(box_value(*box)));
    }
    return rules;
}

}  // namespace scalora
