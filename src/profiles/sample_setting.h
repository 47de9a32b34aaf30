// The picture that previews are made from: the `Sample` setting, or the
// sample picture that comes with the program when the setting cannot name a
// picture here.
#pragma once

#include <filesystem>
#include <string>

namespace scalora {

// The sample picture installed with the program.
std::filesystem::path installed_sample(const std::filesystem::path& program_folder);

struct SamplePicture {
    std::string path;
    std::string note;  // why the installed sample is used instead; empty when it is not
};

// The `Sample` setting as a picture to preview: the installed sample when the
// setting names a Windows path ("C:\Program Files\...", a
// settings file brought from Windows) that is no file here, with a note
// that says so.
SamplePicture sample_picture(const std::string& setting, const std::filesystem::path& program_folder);

}  // namespace scalora
