// Counting the image files of a folder that the person chose to resize.
#pragma once

#include <filesystem>

namespace scalora {

// The number of files lying directly in `folder` (sub-folders are not
// entered) that a folder run takes; 0 when the folder cannot be read.
int count_image_files(const std::filesystem::path& folder);

}  // namespace scalora
