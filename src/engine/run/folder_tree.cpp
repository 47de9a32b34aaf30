#include "engine/run/folder_tree.h"

#include "engine/run/folder_listing.h"
#include "engine/run/image_name.h"
#include "engine/run/run_plan.h"
#include "engine/run/stop_signals.h"
#include "profiles/image_formats.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <set>

namespace scalora {

namespace fs = std::filesystem;

namespace {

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

// Each folder's key is made from its parent's: the tree is resolved once,
// not from the root again for every folder in it.
void walk(const FolderToResize& folder, const std::vector<const SizeProfile*>& sizes, std::set<std::string>& outputs,
          std::vector<FolderToResize>& found) {
    if (stop_signal_caught()) return;
    found.push_back(folder);
    found.back().images = count_folder_images(folder.path);
    if (found.back().images == unreadable_folder) return;
    for (const SizeProfile* profile : sizes) {
        if (!profile->SubFolder.empty()) {
            outputs.insert(same_file_key_below(folder.key, folder.path, profile->SubFolder));
        }
    }
    for (const std::string& name : subfolder_names(folder.path)) {
        // A real folder, no link: its key is its parent's and its name.
        const FolderToResize below{join_path(folder.path, name), 0, join_path(folder.key, name)};
        if (outputs.count(below.key) == 0) walk(below, sizes, outputs, found);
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

std::vector<FolderToResize> folders_to_resize(const std::string& top, const SizeProfile& profile, bool with_subfolders,
                                              const std::vector<SizeProfile>& further) {
    if (!with_subfolders) return {{top, count_folder_images(top), same_file_key(top)}};
    // "pics/" and "pics" name one folder; the folders below are "pics/2024".
    std::string start = top;
    while (start.size() > 1 && start.back() == '/') start.pop_back();
    std::vector<FolderToResize> found;
    std::set<std::string> outputs;
    std::vector<const SizeProfile*> sizes{&profile};
    for (const SizeProfile& size : further) sizes.push_back(&size);
    for (const SizeProfile* size : sizes) {
        if (size->SubFolder.empty() && !size->Location.empty()) outputs.insert(same_file_key(size->Location));
    }
    walk({start, 0, same_file_key(start)}, sizes, outputs, found);
    return found;
}

}  // namespace scalora
