/*
 * Counts a folder's regular files whose names is_folder_image_name() accepts, using error codes so
 * that file system errors do not throw.
 */
#include "ui/image_count.h"

#include "engine/run/image_name.h"

namespace scalora {

int count_image_files(const std::filesystem::path& folder) {
    std::error_code error;
    std::filesystem::directory_iterator entries(folder, error);
    if (error) return 0;
    int count = 0;
    // An error part way ends the loop and keeps the count reached so far.
    for (; !error && entries != std::filesystem::directory_iterator(); entries.increment(error)) {
        std::error_code entry_error;
        if (entries->is_regular_file(entry_error) && is_folder_image_name(entries->path().filename().string())) {
            ++count;
        }
    }
    return count;
}

}  // namespace scalora
