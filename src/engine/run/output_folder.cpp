#include "engine/run/output_folder.h"

#include "engine/run/core.h"
#include "engine/run/image_name.h"
#include "engine/run/messages.h"

#include <filesystem>

namespace scalora {

namespace {

bool is_folder(const std::string& folder) {
    std::error_code error;
    return std::filesystem::is_directory(folder, error);
}

}  // namespace

std::string prepare_output_folder(const SizeProfile& profile, const std::string& folder, const Say& say) {
    // A hand-edited settings file may hold names that lead out of the
    // folder; such a size writes nothing.
    if (!outputs_stay_in_their_folder(profile)) {
        say(message::bad_resize_parameters());
        return {};
    }
    if (!is_folder(folder)) {
        say(message::no_folder_named(folder));
        return {};
    }
    std::string chosen = folder;
    if (!profile.SubFolder.empty()) {
        chosen = join_path(folder, profile.SubFolder);
    } else if (!profile.Location.empty()) {
        chosen = profile.Location;
    } else {
        return chosen;  // the input folder, used as it is
    }
    return make_output_folder(chosen, say) ? chosen : std::string();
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
        say(message::could_not_create_folder(path));
        return false;
    }
    return true;
}

bool Core::make_folder(const std::string& path) {
    return make_output_folder(path, [this](const std::string& text) { show_message(text); });
}

}  // namespace scalora
