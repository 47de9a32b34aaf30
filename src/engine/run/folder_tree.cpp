#include "engine/run/folder_tree.h"

#include "engine/run/folder_listing.h"
#include "engine/run/image_name.h"
#include "profiles/image_formats.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <set>

namespace scalora {

namespace fs = std::filesystem;

namespace {

// One key for every spelling of a path, also of one not made yet.
std::string folder_key(const std::string& path) {
    std::error_code error;
    const fs::path key = fs::weakly_canonical(path, error);
    return error ? fs::absolute(path, error).lexically_normal().string() : key.string();
}

// Where the size puts the outputs of the pictures in `folder`; empty when
// they stay beside their inputs.
std::string output_folder_of(const SizeProfile& profile, const std::string& folder) {
    if (!profile.SubFolder.empty()) return join_path(folder, profile.SubFolder);
    return profile.Location;
}

// The real folders directly inside `folder`, in name order; links are left out.
std::vector<std::string> subfolder_names(const std::string& folder) {
    std::vector<std::string> names;
    std::error_code error;
    fs::directory_iterator entry(folder, error);
    for (; !error && entry != fs::directory_iterator(); entry.increment(error)) {
        std::error_code type_error;
        if (entry->is_symlink(type_error) || !entry->is_directory(type_error)) continue;
        names.push_back(entry->path().filename().string());
    }
    std::sort(names.begin(), names.end(), name_comes_before);
    return names;
}

void walk(const std::string& folder, const SizeProfile& profile, std::set<std::string>& outputs,
          std::vector<FolderToResize>& found) {
    found.push_back({folder, count_folder_images(folder)});
    if (found.back().images == unreadable_folder) return;
    if (const std::string output = output_folder_of(profile, folder); !output.empty()) {
        outputs.insert(folder_key(output));
    }
    for (const std::string& name : subfolder_names(folder)) {
        const std::string path = join_path(folder, name);
        if (outputs.count(folder_key(path)) == 0) walk(path, profile, outputs, found);
    }
}

}  // namespace

int count_folder_images(const std::string& folder) {
    std::error_code error;
    if (folder.empty() || !fs::is_directory(folder, error)) return no_such_folder;
    // Counted from the listing the folder run itself goes through.
    const std::optional<std::vector<std::string>> names = file_names_in(folder);
    // A folder that cannot be read is not one without pictures.
    if (!names) return unreadable_folder;
    const auto images = std::count_if(names->begin(), names->end(), is_folder_image_name);
    return static_cast<int>(std::min<std::ptrdiff_t>(images, std::numeric_limits<std::int16_t>::max()));
}

std::vector<FolderToResize> folders_to_resize(const std::string& top, const SizeProfile& profile,
                                              bool with_subfolders) {
    if (!with_subfolders) return {{top, count_folder_images(top)}};
    // "pics/" and "pics" name one folder; the folders below are "pics/2024".
    std::string start = top;
    while (start.size() > 1 && start.back() == '/') start.pop_back();
    std::vector<FolderToResize> found;
    std::set<std::string> outputs;
    walk(start, profile, outputs, found);
    return found;
}

}  // namespace scalora
