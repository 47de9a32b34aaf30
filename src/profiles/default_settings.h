// The text of the default settings file, written when none exists and when
// the user restores the defaults.
#pragma once

#include <filesystem>
#include <string>

namespace scalora {

// The whole default text (187 lines), with the sample picture in
// `program_folder`.
std::string get_ini_file(const std::filesystem::path& program_folder);

}  // namespace scalora
