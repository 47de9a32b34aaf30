// Image names and paths: which names are images, where a path splits into
// folder and name, and how an output file is named.
#pragma once

#include <cstdint>
#include <string>

namespace scalora {

// The format code of a name by its ending, compared in lower case: the
// 4-character endings of the format table (".jpg", ".jpe", ".gif", ".png",
// ".ico", ".tif", ".bmp", ".hif"), then the 5-character ones (".jpeg",
// ".jfif", ".tiff", ".webp", ".heic", ".heif", ".avif"), or
// format_code::none. `front` gets the name without its ending once the name
// has 5 characters, also when the name is rejected.
std::int16_t image_format_of_name(const std::string& name, std::string& front);

// Whether a folder run takes a file of this name: its ending names a format
// that folder runs resize (the same rule as image_format_of_name).
bool is_folder_image_name(const std::string& name);

// File names in order without regard to case first, then with it, so every
// run over a folder visits the same files in the same order.
bool name_comes_before(const std::string& a, const std::string& b);

struct SplitPath {
    std::string folder;
    std::string name;
};

// Splits at the last "/". A bare name lies in the current directory; a name
// directly below the root has the folder "/".
SplitPath split_image_path(const std::string& path);

// folder + "/" + name, without doubling the root's own "/".
std::string join_path(const std::string& folder, const std::string& name);

// The ending an output keeps under "Same Format": the last 3 characters of
// the name when the fourth from the end is ".", else the last 4, case kept
// (photo.JPG gives JPG, scan.tiff gives tiff).
std::string same_format_extension(const std::string& name);

// output_folder + "/" + prefix + front + suffix + "." + extension
std::string output_file_path(const std::string& output_folder, const std::string& prefix, const std::string& front,
                             const std::string& suffix, const std::string& extension);

}  // namespace scalora
