// Counting the image files of a folder that the person chose to resize.
#pragma once

#include <filesystem>
#include <string_view>

namespace scalora {

// True when a file name ends, ignoring case, in one of the endings of a format
// that folder runs take (the table of image formats).
bool is_counted_image_name(std::string_view name);

// The number of such files lying directly in `folder` (sub-folders are not
// entered); 0 when the folder cannot be read.
int count_image_files(const std::filesystem::path& folder);

}  // namespace scalora
