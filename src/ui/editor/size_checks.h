// What the size editor checks and writes when its Ok is pressed, on plain
// values: the texts of its boxes and which options are selected. Kept free of
// Qt so the rules can be tried without any window.
#pragma once

#include "engine/pixels/target_size.h"
#include "profiles/output_choices.h"
#include "profiles/profile_writing.h"
#include "profiles/settings.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace scalora {

// How the editor was opened, and so which section its Ok writes.
enum class EditorMode {
    add,     // a new size in the first free slot
    edit,    // the slot being edited
    resize,  // the one-off size of the Resize command, section [Resize]
};

// The selected option of the "Image size" frame.
enum class SizeOption { none, fixed, width, height, max, percent };

// The selected option of the "Image name and location" frame.
enum class FolderOption { none, same, sub, specific };

// The editor's entries as they stand.
struct EditorEntries {
    std::string txtName;
    std::string txtOption;
    std::string txtDescription;
    std::string cmbFormat;
    bool chkMulti = false;

    SizeOption size_option = SizeOption::none;
    std::string txtWidth;
    std::string txtHeight;
    std::string txtFixedWidth;
    std::string txtFixedHeight;
    std::string txtMax;
    std::string txtPercent;

    FolderOption folder_option = FolderOption::none;
    std::string txtSubFolder;
    std::string txtSpecific;
    std::string txtPrefix;
    std::string txtSuffix;

    std::string txtQuality;  // empty for the default quality
    bool chkEnlarge = true;
    MetadataMode cmbMetadata = MetadataMode::keep;
    // The further choices as the words they are stored in ("" for the
    // default); a word the settings file held that the program does not know
    // stays as it was until the person chooses another.
    std::string cmbFilter;
    std::string cmbSharpen;
    std::string chkProgressive;
    std::string cmbSubsampling;
    std::string chkKeepDate;
    std::string txtMaxKB;
    std::string cmbFit;
    std::string cmbGravity;
    std::string txtBackground;
    std::string txtWith;
};

// The format word that keeps each input's format, as the editor lists it.
inline constexpr std::string_view same_format_text = "Same Format";

// A check that failed: its message, and the box it is about (the object
// name of the editor's control), which gets the focus.
struct EntryProblem {
    std::string message;
    std::string box;
    bool operator==(const EntryProblem&) const = default;
};

// Leading and trailing blanks removed (tabs are kept, as typed).
std::string trimmed(std::string_view text);

// The name check: nothing when it passes, else the message. Resize mode
// always passes; otherwise the name must be given and no other slot (the
// slot `old_size_number` is skipped) may carry it, letter case ignored.
std::optional<EntryProblem> name_problem(const EditorEntries& entries, EditorMode mode, const Settings& settings,
                                         std::string_view old_size_number);

// Empties the folder box of each folder option that is not selected, so only
// the chosen folder is saved. Always passes.
void clear_unused_folders(EditorEntries& entries);

// The folder names check: a prefix, suffix or sub-folder that would lead the
// outputs out of their folder ("/" in any of them, a sub-folder "." or ".."),
// or a specific folder chosen without a folder. Nothing when it passes.
std::optional<EntryProblem> folder_names_problem(const EditorEntries& entries);

// The size check, on the entries as they are to be saved. Boxes whose
// option is not selected become "0" (also when the check then fails); the
// boxes of the selected option keep their text. A fixed width or height is
// copied into the width or height box. Nothing when it passes. Each box of
// the selected option must hold a whole number from 1 to the largest size
// that can be stored (min_size_value to max_size_value); the message names
// the box and the range (an empty box or 0 is asked for by name).
std::optional<EntryProblem> sizes_problem(EditorEntries& entries);

// The quality check: an empty box (the default) or a whole number from 1 to
// 100 passes. Nothing when it passes, else the message.
std::optional<EntryProblem> quality_problem(const EditorEntries& entries);

// The further choices' check: a word that the settings file held and the
// program does not know, a file size that is not a whole number of
// kilobytes, a background that is no colour, or a size to make with this one
// that no slot names. Nothing when it passes.
std::optional<EntryProblem> further_choices_problem(const EditorEntries& entries, const Settings& settings);

// The format check: the format word must be one the editor lists (a
// settings file may hold any word, which keeps each input's format).
std::optional<EntryProblem> format_problem(const EditorEntries& entries);

// The format words the editor lists: those that can be written, then
// "Same Format".
std::vector<std::string> format_words();

// The range of a size box.
inline constexpr int min_size_value = 1;
inline constexpr int max_size_value = 32767;

// The output choices the entries give; a quality that does not pass its
// check counts as the default.
OutputChoices entered_output_choices(const EditorEntries& entries);

// The command-line option check: an empty option passes; otherwise no slot
// other than `old_size_number` may use it, letter case ignored.
std::optional<EntryProblem> option_problem(const EditorEntries& entries, const Settings& settings,
                                           std::string_view old_size_number);

// True when the resized files would take the input files' place: no
// sub-folder, no prefix and no suffix (blanks count), and either no specific
// folder or one that is really `images_folder` (the folder the person takes
// images from), however the two are written.
bool replaces_originals(const EditorEntries& entries, const std::string& images_folder = {});

// The question asked then, for the format word of the editor.
std::string replace_warning_text(std::string_view format_text);

// The size the entries give, as it is stored: the boxes' texts without
// their blanks around them (the description as typed). `replace` is the
// answer of the replace warning (true only when it was answered Yes).
StoredProfile stored_profile(const EditorEntries& entries, bool replace);

// The keys and their values, in writing order, of that stored size.
IniValues profile_values(const EditorEntries& entries, bool replace);

// The sizing fields that the selected size option gives, read from its boxes
// (leading-number values, rounded half to even); nothing when a value lies
// beyond the 16-bit range. No option selected gives no rule at all.
std::optional<SizingRules> entered_sizing_rules(const EditorEntries& entries);

// True when a box's leading-number value is a whole number the stored sizes can hold.
bool fits_in_16_bits(std::string_view box_text);

}  // namespace scalora
