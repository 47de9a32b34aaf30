// A folder named as a target, with or without the folders below it: what
// the plan takes from it, and its folder runs. The console program and the
// window both go through here.
#pragma once

#include "engine/run/resize_run.h"
#include "profiles/resize_profile.h"

#include <functional>
#include <string>
#include <vector>

namespace scalora {

class Core;

// The targets of the plan: each folder of the target that holds pictures.
// The output folders of the `further` sizes of the run are left out as the size's own are.
std::vector<RunTarget> folder_run_targets(const std::string& folder, const SizeProfile& profile, bool with_subfolders,
                                          const std::vector<SizeProfile>& further = {});

struct FolderTargetOutcome {
    bool all_handled = true;  // no folder failed or was left unread
    bool any_images = false;  // some folder held pictures
};

// Resizes each folder of the target that holds pictures, as a folder run of
// its own; a folder that cannot be read is said through the core's front end.
// `stop` is asked before each folder, and ends the walk when it says so.
FolderTargetOutcome resize_folder_target(Core& core, ResizeRun& run, const std::string& folder, bool with_subfolders,
                                         const std::function<bool()>& stop);

}  // namespace scalora
