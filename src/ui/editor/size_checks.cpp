/*
 * Checks what was entered for a size and turns it into the forms that are saved or run. The checks
 * return the first problem they meet, as a message with the name of the box it concerns, or
 * nothing when the entries pass. The state they work on is the EditorEntries of the caller, and
 * two functions change it: clear_unused_folders empties folder boxes, and sizes_problem zeroes or
 * fills size boxes. Both belong before stored_profile, which copies the boxes without asking which
 * option is chosen. entered_sizing_rules stands apart: it reads the typed boxes directly and
 * changes nothing.
 */
#include "ui/editor/size_checks.h"

#include "profiles/file_io.h"
#include "profiles/image_formats.h"
#include "profiles/number_text.h"
#include "profiles/resize_profile.h"
#include "profiles/size_set.h"
#include "ui/common/ui_texts.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>

namespace scalora {

namespace {

// Changes the letters a to z and leaves other bytes alone, so names that differ in the case of an
// accented letter count as different names.
std::string upper_ascii(std::string_view text) {
    std::string upper(text);
    for (char& c : upper) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return upper;
}

double box_value(std::string_view text) { return leading_number_value(text); }

// One number box, the option that gives it meaning, its control's name and
// what the person knows it as.
struct SizeBox {
    // A pointer to the member, so that one table serves both to read a box and to overwrite it in
    // sizes_problem.
    std::string EditorEntries::*text;
    SizeOption option;
    const char* box;
    const char* field;
};

// The order decides which message comes first: with a fixed size whose two sides are both out of
// range, the height is reported. SizeOption::none has no row, so under it all six boxes count as
// unused.
constexpr std::array<SizeBox, 6> size_boxes = {{
    {&EditorEntries::txtHeight, SizeOption::fixed, "txtHeight", "height"},
    {&EditorEntries::txtWidth, SizeOption::fixed, "txtWidth", "width"},
    {&EditorEntries::txtFixedWidth, SizeOption::width, "txtFixedWidth", "fixed width"},
    {&EditorEntries::txtFixedHeight, SizeOption::height, "txtFixedHeight", "fixed height"},
    {&EditorEntries::txtMax, SizeOption::max, "txtMax", "maximum size"},
    {&EditorEntries::txtPercent, SizeOption::percent, "txtPercent", "percentage"},
}};

// A whole number from min_size_value to max_size_value, outer blanks aside.
bool in_size_range(std::string_view text) {
    const std::string digits = trimmed(text);
    // The length is limited before std::stoi, which would throw on a number too large for an int;
    // five digits give 99999 at most. Leading zeros count towards the length: "00100" is read as
    // 100, while "000100" is refused.
    if (digits.empty() || digits.size() > 5) return false;
    // Digits alone pass, so "-5", "1.5" and "1e3" are refused here although looks_like_a_number
    // lets them through.
    for (const char c : digits) {
        if (c < '0' || c > '9') return false;
    }
    const int value = std::stoi(digits);
    return value >= min_size_value && value <= max_size_value;
}

// Empty, or a number (perhaps 0, negative or with a fraction); not a word.
bool looks_like_a_number(std::string_view text) {
    const std::string digits = trimmed(text);
    // An empty box is no word; the later checks in sizes_problem deal with it.
    if (digits.empty()) return true;
    for (const char c : digits) {
        // Looks at the characters and not at their order: "1-2" passes here and is refused later
        // by in_size_range.
        if ((c < '0' || c > '9') && c != '.' && c != '-' && c != '+' && c != 'e' && c != 'E') return false;
    }
    return true;
}

}  // namespace

// Takes off spaces alone; tabs and other white space stay. With "  ab " the first kept position is
// 2 and the last is 3, so 2 characters are copied. A text of nothing but spaces comes back empty.
std::string trimmed(std::string_view text) {
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    const std::size_t last = text.find_last_not_of(' ');
    return std::string(text.substr(first, last - first + 1));
}

std::optional<EntryProblem> name_problem(const EditorEntries& entries, EditorMode mode, const Settings& settings,
                                         std::string_view old_size_number) {
    // A one-off resize is not kept under a name, so whatever the name box holds is accepted.
    if (mode == EditorMode::resize) return std::nullopt;
    // The name is saved without its outer blanks, so that is what must be
    // given and what must not clash: a name of blanks alone would save a
    // size that no list shows.
    const std::string name = trimmed(entries.txtName);
    if (name.empty()) return EntryProblem{"You must give a name to this custom image size", "txtName"};
    const std::string upper = upper_ascii(name);
    for (int slot = 1; slot <= size_slot_count; ++slot) {
        const std::string section = slot_section(slot);
        // The size being edited is passed over, or saving it under its unchanged name would clash
        // with itself.
        if (section == old_size_number) continue;
        // Both sides are put in capitals, so "web" clashes with a stored "Web". A slot without a
        // name cannot match, because the entered name is known not to be empty here.
        if (upper_ascii(settings.GetProfileString(section, "Name")) == upper) {
            return EntryProblem{"There already is a size named: " + upper, "txtName"};
        }
    }
    return std::nullopt;
}

// Must run before the functions that read these boxes without looking at the folder option:
// folder_names_problem for the sub-folder, replaces_originals and stored_profile for both. Text
// left over from another option would otherwise be checked, saved and used.
void clear_unused_folders(EditorEntries& entries) {
    if (entries.folder_option != FolderOption::specific) entries.txtSpecific.clear();
    if (entries.folder_option != FolderOption::sub) entries.txtSubFolder.clear();
}

std::optional<EntryProblem> folder_names_problem(const EditorEntries& entries) {
    // Checked as they are saved, without their outer blanks.
    if (!stays_in_folder_as_name_part(trimmed(entries.txtPrefix))) {
        return EntryProblem{"The prefix cannot contain a '/'", "txtPrefix"};
    }
    if (!stays_in_folder_as_name_part(trimmed(entries.txtSuffix))) {
        return EntryProblem{"The suffix cannot contain a '/'", "txtSuffix"};
    }
    // Checked whatever the folder option is, so a leftover name in an unused box would be reported
    // too unless clear_unused_folders has emptied it.
    const std::string sub_folder = trimmed(entries.txtSubFolder);
    if (!stays_in_folder_as_name_part(sub_folder)) {
        return EntryProblem{"The sub-folder name cannot contain a '/'", "txtSubFolder"};
    }
    if (!stays_in_folder_as_sub_folder(sub_folder)) {
        return EntryProblem{"The sub-folder cannot be named '.' or '..'", "txtSubFolder"};
    }
    // An empty specific folder would quietly mean the images' own folder.
    if (entries.folder_option == FolderOption::specific && trimmed(entries.txtSpecific).empty()) {
        return EntryProblem{texts::no_specific_folder, "txtSpecific"};
    }
    return std::nullopt;
}

// Rounds before comparing, with halves going to the even neighbour: 32767.4 becomes 32767 and
// fits, while 32767.5 becomes 32768 and does not. Infinity and not-a-number are refused.
bool fits_in_16_bits(std::string_view box_text) {
    const double rounded = round_half_even(box_value(box_text));
    return std::isfinite(rounded) && rounded >= std::numeric_limits<std::int16_t>::min() &&
           rounded <= std::numeric_limits<std::int16_t>::max();
}

// Changes the entries as well as checking them, and the zeroes it writes remain even when a
// problem is returned. A caller that still needs the text typed for the other options must keep a
// copy.
std::optional<EntryProblem> sizes_problem(EditorEntries& entries) {
    // The boxes of the chosen option keep what was typed, so the message can
    // be about it; the others are saved as 0.
    for (const SizeBox& box : size_boxes) {
        std::string& text = entries.*box.text;
        if (entries.size_option != box.option) text.assign(1, '0');  // not = "0": gcc 12 -Wrestrict
    }
    // Letters are no zero: they get the message that says what a size is.
    for (const SizeBox& box : size_boxes) {
        if (entries.size_option == box.option && !looks_like_a_number(entries.*box.text)) {
            return EntryProblem{texts::size_out_of_range(box.field, min_size_value, max_size_value), box.box};
        }
    }

    // Looks for zero alone, to answer a missing value with a message of its own. A value such as
    // -5 gets past this switch and is stopped by the range check after it.
    switch (entries.size_option) {
        case SizeOption::fixed:
            if (box_value(entries.txtWidth) == 0) {
                return EntryProblem{"You must specify a fixed width and height", "txtWidth"};
            }
            if (box_value(entries.txtHeight) == 0) {
                return EntryProblem{"You must specify a fixed width and height", "txtHeight"};
            }
            break;
        case SizeOption::width:
            if (box_value(entries.txtFixedWidth) == 0) {
                return EntryProblem{"You must specify a numeric value for the fixed width", "txtFixedWidth"};
            }
            break;
        case SizeOption::height:
            if (box_value(entries.txtFixedHeight) == 0) {
                return EntryProblem{"You must specify a numeric value for the fixed height", "txtFixedHeight"};
            }
            break;
        case SizeOption::max:
            if (box_value(entries.txtMax) == 0) {
                return EntryProblem{"You must specify a numeric value for the maximum size", "txtMax"};
            }
            break;
        case SizeOption::percent:
            if (box_value(entries.txtPercent) == 0) {
                return EntryProblem{"You must specify a numeric value for the percentage", "txtPercent"};
            }
            break;
        // Nothing to ask for: the first loop has already set all six boxes to 0.
        case SizeOption::none: break;
    }
    // A negative, fractional or too large size, or one with letters after
    // it, would be saved and then fail every run.
    for (const SizeBox& box : size_boxes) {
        if (entries.size_option == box.option && !in_size_range(entries.*box.text)) {
            return EntryProblem{texts::size_out_of_range(box.field, min_size_value, max_size_value), box.box};
        }
    }
    // The fixed-width and fixed-height boxes are not saved themselves; stored_profile takes
    // txtWidth and txtHeight. With the width option and "800" typed, txtWidth becomes "800" and
    // txtHeight keeps the "0" set above. Copying at the end means that the value has passed the
    // range check.
    if (entries.size_option == SizeOption::width) entries.txtWidth = entries.txtFixedWidth;
    if (entries.size_option == SizeOption::height) entries.txtHeight = entries.txtFixedHeight;
    return std::nullopt;
}

std::optional<EntryProblem> quality_problem(const EditorEntries& entries) {
    if (typed_quality(entries.txtQuality) < 0) return EntryProblem{texts::bad_quality, "txtQuality"};
    return std::nullopt;
}

std::vector<std::string> format_words() {
    std::vector<std::string> words;
    for (const ImageFormat& format : image_formats()) {
        if (format.can_be_written) words.emplace_back(format.word);
    }
    // Keeping the format of the input is no entry of the format table, so its word is added after
    // those that can be written.
    words.emplace_back(same_format);
    return words;
}

// The text must equal one of the words exactly, letter case included. The message is made from the
// same list as the test, so it names what would be accepted.
std::optional<EntryProblem> format_problem(const EditorEntries& entries) {
    const std::vector<std::string> words = format_words();
    if (std::find(words.begin(), words.end(), entries.cmbFormat) != words.end()) return std::nullopt;
    return EntryProblem{texts::bad_format(words), "cmbFormat"};
}

// Reports no problems of its own; quality_problem and further_choices_problem are the checks that
// tell the person about a text that is not understood.
OutputChoices entered_output_choices(const EditorEntries& entries) {
    OutputChoices choices;
    // typed_quality gives a negative number for a text it refuses; that becomes 0 here, so no
    // negative quality reaches the choices.
    choices.quality = std::max(typed_quality(entries.txtQuality), 0);
    choices.enlarge = entries.chkEnlarge;
    choices.metadata = entries.cmbMetadata;
    choices.filter = filter_of_text(entries.cmbFilter);
    choices.sharpen = sharpen_of_text(entries.cmbSharpen);
    choices.progressive = yes_of_text(entries.chkProgressive);
    choices.subsampling = subsampling_of_text(entries.cmbSubsampling);
    choices.keep_date = yes_of_text(entries.chkKeepDate);
    choices.max_kb = max_kb_of_text(entries.txtMaxKB);
    choices.fit = fit_of_text(entries.cmbFit);
    choices.gravity = gravity_of_text(entries.cmbGravity);
    choices.background = background_of_text(entries.txtBackground);
    return choices;
}

std::optional<EntryProblem> further_choices_problem(const EditorEntries& entries, const Settings& settings) {
    // The text is a reference into the entries, which is enough because the table does not outlive
    // this call.
    struct Stored {
        std::string_view key;
        const std::string& text;
        const char* box;
    };
    const Stored stored[] = {
        {"Filter", entries.cmbFilter, "cmbFilter"},
        {"Sharpen", entries.cmbSharpen, "cmbSharpen"},
        {"Progressive", entries.chkProgressive, "chkProgressive"},
        {"Subsampling", entries.cmbSubsampling, "cmbSubsampling"},
        {"KeepDate", entries.chkKeepDate, "chkKeepDate"},
        {"Fit", entries.cmbFit, "cmbFit"},
        {"Gravity", entries.cmbGravity, "cmbGravity"},
    };
    // One message serves these seven, as they are picked rather than typed and an unknown value is
    // put down to the settings file. The file size and the background are typed, so they get
    // messages that say what may be entered.
    for (const Stored& choice : stored) {
        if (!is_known_choice_text(choice.key, choice.text)) {
            return EntryProblem{"The settings file gives " + std::string(choice.key) + " the value '" + choice.text +
                                    "', which this program does not know. Choose one it offers.",
                                choice.box};
        }
    }
    if (!is_known_choice_text("MaxKB", entries.txtMaxKB)) {
        return EntryProblem{"The file size must be a whole number of kilobytes, 1 or more, or empty for no limit",
                            "txtMaxKB"};
    }
    if (!is_known_choice_text("Background", entries.txtBackground)) {
        return EntryProblem{"The background must be a colour such as #ffffff, or transparent, or empty",
                            "txtBackground"};
    }
    // Stops at the first option that no size answers to, and names it in the message.
    for (const std::string& option : with_options(entries.txtWith)) {
        if (settings.FindOption(option, "").empty()) {
            return EntryProblem{"No size has the option '" + option + "'", "txtWith"};
        }
    }
    return std::nullopt;
}

std::optional<EntryProblem> option_problem(const EditorEntries& entries, const Settings& settings,
                                           std::string_view old_size_number) {
    // The option may be left out, and sizes without one do not clash with each other.
    if (entries.txtOption.empty()) return std::nullopt;
    if (!settings.FindOption(entries.txtOption, old_size_number).empty()) {
        return EntryProblem{"That option is used for another size", "txtOption"};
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
    // weakly_canonical follows links in the part of the path that exists and tidies the rest, so a
    // folder that is not there yet can still be compared. An error on either path counts as not
    // the same folder.
    const std::filesystem::path real_a = std::filesystem::weakly_canonical(a, error_a);
    const std::filesystem::path real_b = std::filesystem::weakly_canonical(b, error_b);
    if (error_a || error_b) return false;
    // Appending an empty part ends both paths with a separator, so "/pics" and "/pics/" both
    // become "/pics/" and compare equal.
    return real_a.lexically_normal() / "" == real_b.lexically_normal() / "";
}

}  // namespace

// An output can land on its original when it keeps both the folder and the name, so a sub-folder,
// a prefix or a suffix is enough to rule it out. An empty specific folder stands for the images'
// own folder. The format plays no part here; replace_warning_text words the warning by it.
bool replaces_originals(const EditorEntries& entries, const std::string& images_folder) {
    if (!entries.txtSubFolder.empty() || !entries.txtPrefix.empty() || !entries.txtSuffix.empty()) return false;
    return entries.txtSpecific.empty() || same_real_folder(entries.txtSpecific, images_folder);
}

std::string replace_warning_text(std::string_view format_text) {
    const std::string question = std::string(line_end) + "Do you want to keep these resize settings?";
    // With the format kept, any input can be overwritten. With a set format the warning is limited
    // to files already in that format, as others get a different ending.
    if (format_text == same_format_text) {
        return "These resize settings will replace your existing files with the resized files." + question;
    }
    return "If you resize any  '" + std::string(format_text) + "'  files, the original files " +
           "will be replaced with the resized files." + question;
}

// Copies without checking, so the checks and the changes of clear_unused_folders and sizes_problem
// come first. Typed fields lose their outer blanks here, except the description, which is kept as
// entered. Whether originals are replaced is the caller's decision.
StoredProfile stored_profile(const EditorEntries& entries, bool replace) {
    StoredProfile stored;
    stored.name = trimmed(entries.txtName);
    stored.height = trimmed(entries.txtHeight);
    stored.width = trimmed(entries.txtWidth);
    stored.max_size = trimmed(entries.txtMax);
    stored.percentage = trimmed(entries.txtPercent);
    stored.image_type = entries.cmbFormat;
    stored.suffix = trimmed(entries.txtSuffix);
    stored.prefix = trimmed(entries.txtPrefix);
    stored.subfolder = trimmed(entries.txtSubFolder);
    stored.location = trimmed(entries.txtSpecific);
    stored.multi_step = entries.chkMulti;
    stored.replace = replace;
    stored.cmdline_option = trimmed(entries.txtOption);
    stored.description = entries.txtDescription;
    stored.choices = entered_output_choices(entries);
    stored.with = trimmed(entries.txtWith);
    return stored;
}

// Goes through stored_profile, so the key values get the same trimming and choices as the profile
// itself.
IniValues profile_values(const EditorEntries& entries, bool replace) {
    return profile_key_values(stored_profile(entries, replace));
}

// Works on entries that sizes_problem has not been through: it reads the typed box of the selected
// option and ignores the rest, whose fields keep their defaults. Passing it does not mean that a
// size is usable, since a negative number or one beyond max_size_value is returned as long as it
// fits in 16 bits.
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
        // With no option selected nothing is read, and the result is default rules, not an empty
        // optional.
        case SizeOption::none: break;
    }
    SizingRules rules;
    for (const auto& [box, field] : read) {
        // Tested before the cast below, because converting a double that the integer type cannot
        // hold is undefined. One value that does not fit gives up the whole result, so no
        // half-filled rules are returned.
        if (!fits_in_16_bits(*box)) return std::nullopt;
        // Rounds the same way as the test did: 2.5 becomes 2 and 3.5 becomes 4.
        rules.*field = static_cast<std::int32_t>(round_half_even(box_value(*box)));
    }
    return rules;
}

}  // namespace scalora
