/*
 * Takes the folders that folders_to_resize finds, either to list them as the plan's targets or to
 * run them in turn and sum up how they went.
 */
#include "engine/run/folder_target.h"

#include "engine/run/core.h"
#include "engine/run/folder_tree.h"
#include "engine/run/messages.h"

namespace scalora {

std::vector<RunTarget> folder_run_targets(const std::string& folder, const SizeProfile& profile, bool with_subfolders,
                                          const std::vector<SizeProfile>& further) {
    std::vector<RunTarget> targets;
    for (const FolderToResize& found : folders_to_resize(folder, profile, with_subfolders, further)) {
        // Negative counts, for missing or unreadable folders, are dropped along with empty ones.
        if (found.images > 0) targets.push_back({found.path, true, found.key});
    }
    return targets;
}

FolderTargetOutcome resize_folder_target(Core& core, ResizeRun& run, const std::string& folder, bool with_subfolders,
                                         const std::function<bool()>& stop) {
    FolderTargetOutcome outcome;
    for (const FolderToResize& found : folders_to_resize(folder, core.new_size, with_subfolders, core.further_sizes)) {
        if (stop()) break;
        // A missing folder (-1) or one without images (0) meets neither branch: nothing is said
        // and all_handled stays as it was.
        if (found.images == unreadable_folder) {
            core.show_message(message::could_not_read_folder(found.path));
            outcome.all_handled = false;
        } else if (found.images > 0) {
            outcome.any_images = true;
            // resize_folder stands first so that && still runs it after an earlier folder has
            // failed.
            outcome.all_handled = run.resize_folder(found.path, found.images) && outcome.all_handled;
        }
    }
    return outcome;
}

}  // namespace scalora
