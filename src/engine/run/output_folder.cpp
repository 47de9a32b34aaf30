/*
 * Settles which folder a size's outputs go to and, where the size asks for one, creates it.
 * prepare_output_folder acts and reports through `say`, while plan_output_folder returns the same
 * answer or message without touching the disk. Both run the same checks in the same order, so a
 * rule changed in one has to change in the other, or a plan stops matching what the run then does.
 */
#include "engine/run/output_folder.h"

#include "engine/run/core.h"
#include "engine/run/image_name.h"
#include "engine/run/messages.h"

#include <filesystem>

namespace scalora {

namespace {

// The error_code form doesn't throw: a path that is missing or can't be examined simply counts as
// no folder. A link to a folder counts as one.
bool is_folder(const std::string& folder) {
    std::error_code error;
    return std::filesystem::is_directory(folder, error);
}

bool uses_input_folder(const SizeProfile& profile) { return profile.SubFolder.empty() && profile.Location.empty(); }

// The folder the outputs of images in `folder` go to: the size's subfolder
// of it, else its location, else the folder itself.
std::string chosen_output_folder(const SizeProfile& profile, const std::string& folder) {
    // The subfolder wins: with `folder` "/a", SubFolder "small" and Location "/b", outputs go to
    // "small" inside "/a" and Location is ignored. That is why callers test Location only when
    // SubFolder is empty.
    if (!profile.SubFolder.empty()) return join_path(folder, profile.SubFolder);
    if (!profile.Location.empty()) return profile.Location;
    return folder;
}

}  // namespace

bool is_windows_location(const std::string& location) {
    // The length is tested before the second character is read. "C:" and "d:/x" match as drives,
    // "a\b" by its backslash, "/mnt/c" not at all.
    const bool drive = location.size() >= 2 && location[1] == ':' &&
                       ((location[0] >= 'A' && location[0] <= 'Z') || (location[0] >= 'a' && location[0] <= 'z'));
    return drive || location.find('\\') != std::string::npos;
}

std::string prepare_output_folder(const SizeProfile& profile, const std::string& folder, const Say& say) {
    // A hand-edited settings file may hold names that lead out of the
    // folder; such a size writes nothing.
    if (!outputs_stay_in_their_folder(profile)) {
        say(message::bad_resize_parameters());
        return {};
    }
    if (profile.SubFolder.empty() && is_windows_location(profile.Location)) {
        say(message::windows_location(profile.Name, profile.Location));
        return {};
    }
    // The input folder must exist even when the outputs go to a Location elsewhere.
    if (!is_folder(folder)) {
        say(message::no_folder_named(folder));
        return {};
    }
    const std::string chosen = chosen_output_folder(profile, folder);
    if (uses_input_folder(profile)) return chosen;  // used as it is
    return make_output_folder(chosen, say) ? chosen : std::string();
}

PlannedFolder plan_output_folder(const SizeProfile& profile, const std::string& folder) {
    if (!outputs_stay_in_their_folder(profile)) return {{}, message::bad_resize_parameters()};
    if (profile.SubFolder.empty() && is_windows_location(profile.Location)) {
        return {{}, message::windows_location(profile.Name, profile.Location)};
    }
    if (!is_folder(folder)) return {{}, message::no_folder_named(folder)};
    const std::string chosen = chosen_output_folder(profile, folder);
    if (uses_input_folder(profile)) return {chosen, {}};
    if (is_folder(chosen)) return {chosen, {}};
    std::error_code error;
    // symlink_status looks at the link itself, so a link that leads nowhere, which is_folder
    // denies, still blocks the name.
    if (std::filesystem::exists(std::filesystem::symlink_status(chosen, error))) {
        return {{}, message::file_in_the_way(chosen)};
    }
    // Only the last level is ever created.
    std::string last_level = chosen;
    while (last_level.size() > 1 && last_level.back() == '/') last_level.pop_back();
    // The slashes go first because the parent of "/a/b/" would be "/a/b", the very folder still to
    // be made; for "/a/b" it is "/a". A bare name such as "out" has an empty parent and skips the
    // check.
    const std::filesystem::path parent = std::filesystem::path(last_level).parent_path();
    if (!parent.empty() && !is_folder(parent.string())) return {{}, message::could_not_create_folder(chosen)};
    return {chosen, {}};
}

bool make_output_folder(const std::string& path, const Say& say) {
    if (is_folder(path)) return true;
    std::error_code error;
    if (std::filesystem::exists(std::filesystem::symlink_status(path, error))) {
        say(message::file_in_the_way(path));
        return false;
    }
    // One level only: a missing parent is a failure, never created silently.
    if (!std::filesystem::create_directory(path, error) && !is_folder(path)) {
        // create_directory also returns false when the folder already exists, so one that appeared
        // since the first check is accepted and not reported here.
        say(message::could_not_create_folder(path));
        return false;
    }
    return true;
}

bool Core::make_folder(const std::string& path) {
    return make_output_folder(path, [this](const std::string& text) { show_message(text); });
}

}  // namespace scalora
