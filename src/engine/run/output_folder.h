// Where the outputs go, and making sure that folder is there before anything
// is read or written.
#pragma once

#include "profiles/resize_profile.h"

#include <functional>
#include <string>

namespace scalora {

// Says one problem to the person.
using Say = std::function<void(const std::string&)>;

// The folder that the outputs of images in `folder` go to under `profile`,
// created when the profile asks for one; "" after a message when it cannot
// be prepared.
std::string prepare_output_folder(const SizeProfile& profile, const std::string& folder, const Say& say);

// True for a Location of an old Windows settings file: a drive letter or a
// backslash. Here it would name a folder of that odd name in the current one.
bool is_windows_location(const std::string& location);

// Where the outputs of images in `folder` would go, decided without
// creating anything: the folder, or the message that preparing it would
// give (`folder` empty then).
struct PlannedFolder {
    std::string folder;
    std::string failure;
};
PlannedFolder plan_output_folder(const SizeProfile& profile, const std::string& folder);

// True when `path` is (now) a folder; creates at most its last level.
// False after a message.
bool make_output_folder(const std::string& path, const Say& say);

}  // namespace scalora
