/*
 * Chooses the picture for previews: the setting's own text, or sample.jpg in the program folder,
 * with a note, when that text is a Windows path that does not exist here.
 */
#include "profiles/sample_setting.h"

#include <cctype>

namespace scalora {

namespace {

// "C:\..." or "C:/...", or a network path "\\server\...".
bool is_windows_path(const std::string& path) {
    // The length test comes first, so "C:" alone is refused before path[2] is read.
    const bool drive = path.size() >= 3 && std::isalpha(static_cast<unsigned char>(path[0])) != 0 && path[1] == ':' &&
                       (path[2] == '\\' || path[2] == '/');
    return drive || path.starts_with("\\\\");
}

}  // namespace

std::filesystem::path installed_sample(const std::filesystem::path& program_folder) {
    return program_folder / "sample.jpg";
}

SamplePicture sample_picture(const std::string& setting, const std::filesystem::path& program_folder) {
    std::error_code error;
    // The error_code form reports a failed check as false instead of throwing, so the installed
    // sample is then used.
    if (is_windows_path(setting) && !std::filesystem::exists(setting, error)) {
        return {installed_sample(program_folder).string(),
                "The sample picture '" + setting +
                    "' is a Windows path, so the sample that comes with Scalora is shown instead. "
                    "Choose your own sample in Options."};
    }
    return {setting, ""};
}

}  // namespace scalora
