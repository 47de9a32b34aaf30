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

// True when `path` is (now) a folder; creates at most its last level.
// False after a message.
bool make_output_folder(const std::string& path, const Say& say);

}  // namespace scalora
