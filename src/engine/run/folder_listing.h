// What a folder run goes through: the names of the files directly inside a
// folder (which of them are images is is_folder_image_name's rule). The plan and the run list a folder
// the same way.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace scalora {

// The outputs of a run that writes into the folder it reads are kept to this
// many images.
inline constexpr std::size_t same_folder_limit = 3000;

// The names of the files directly inside `folder`, in name order; nothing
// when the folder cannot be read. Taken once, before any output is written,
// so a run never meets its own outputs.
std::optional<std::vector<std::string>> file_names_in(const std::string& folder);

// "pics/" and "pics" name the same folder; "/" stays the root.
std::string without_trailing_slashes(std::string folder);

}  // namespace scalora
