// Where the outputs go, and making sure that folder is there before anything
// is read or written.
#include "engine/core.h"
#include "engine/image_name.h"
#include "engine/target_size.h"

#include <filesystem>

namespace scalora {

namespace {

bool is_folder(const std::string& folder) {
    std::error_code error;
    return std::filesystem::is_directory(folder, error);
}

}  // namespace

std::string Core::get_output_folder(const std::string& folder) {
    // A hand-edited settings file may hold names that lead out of the
    // folder; such a size writes nothing.
    if (!outputs_stay_in_their_folder(new_size)) {
        show_message(size_problem_message(SizeStatus::bad_parameters, current_image));
        return {};
    }
    if (!is_folder(folder)) {
        show_message("There is no folder named '" + folder + "'");
        return {};
    }
    std::string chosen = folder;
    if (!new_size.SubFolder.empty()) {
        chosen = join_path(folder, new_size.SubFolder);
    } else if (!new_size.Location.empty()) {
        chosen = new_size.Location;
    } else {
        return chosen;  // the input folder, used as it is
    }
    return make_folder(chosen) ? chosen : std::string();
}

bool Core::make_folder(const std::string& path) {
    if (is_folder(path)) return true;
    std::error_code error;
    if (std::filesystem::exists(std::filesystem::symlink_status(path, error))) {
        show_message("There is a file named '" + path + "'.  Stopping");
        return false;
    }
    // One level only: a missing parent is a failure, never created silently.
    if (!std::filesystem::create_directory(path, error) && !is_folder(path)) {
        show_message("Could not create the folder '" + path + "'");
        return false;
    }
    return true;
}

}  // namespace scalora
