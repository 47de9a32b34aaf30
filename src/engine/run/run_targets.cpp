// Planning a run: the targets of image files and folders, each with its
// output path and what will become of it, before anything is written.
#include "engine/run/folder_listing.h"
#include "engine/run/image_name.h"
#include "engine/run/messages.h"
#include "engine/run/output_folder.h"
#include "engine/run/profile_job.h"
#include "engine/run/resize_run.h"
#include "engine/run/stop_signals.h"
#include "profiles/file_io.h"

#include <filesystem>

namespace scalora {

namespace {

// Has no output path and no further outputs, so the plan claims nothing for it and does not tie
// the file to it.
PlannedTarget skipped(const std::string& input, const std::string& image, const std::string& reason) {
    PlannedTarget target;
    target.input = input;
    target.image = image;
    target.action = PlannedAction::skip;
    target.reason = reason;
    return target;
}

// same_file_key of the folder the outputs of `folder` go to: the folder's
// own key, or its sub-folder's made from it; a Location is resolved anew.
std::string output_folder_key(const SizeProfile& profile, const std::string& folder, const std::string& folder_key,
                              const std::string& output_folder) {
    // An empty output folder means that none could be planned; the key returned then goes unused,
    // as targets_of makes no output path for that size.
    if (output_folder.empty() || output_folder == folder) return folder_key;
    if (!profile.SubFolder.empty() && output_folder == join_path(folder, profile.SubFolder)) {
        return same_file_key_below(folder_key, folder, profile.SubFolder);
    }
    return same_file_key(output_folder);
}

}  // namespace

// Read anew at each planning: a change of replace_all_ during the run reaches targets planned
// later, not those already in the plan. Replacing all includes the inputs, and asking is left to
// runs outside a batch.
ExistingOutputs ResizeRun::existing_outputs() const {
    return {replace_inputs_ || replace_all_, replace_all_, !core_.in_batch};
}

// A file gives one target, skipped or not. A folder gives one for each image name in it, or a
// single skipped one when it cannot be read.
std::vector<PlannedTarget> ResizeRun::targets_of(const RunTarget& target) const {
    // The output of each size for `name` in `folder`, put in its place in `planned`.
    const auto set_output = [this](PlannedTarget& planned, std::size_t size, const PlannedFolder& output,
                                   const std::string& front, const std::string& name) -> PlannedOutput& {
        // Appending is right only because callers go through the sizes from 0 upwards, so size 2
        // lands at further_outputs[1]. The reference returned holds until the next size is added.
        PlannedOutput& one = size == 0 ? planned : planned.further_outputs.emplace_back();
        const SizeProfile& profile = size_profile(size);
        one.size_name = profile.Name;
        // Only this size is skipped; the image's other sizes are planned all the same.
        if (output.folder.empty()) {
            one.action = PlannedAction::skip;
            one.reason = output.failure;
            return one;
        }
        one.output =
            output_file_path(output.folder, profile.Prefix, front, profile.suffix, output_extension_for(profile, name));
        return one;
    };
    if (!target.folder) {
        const SplitPath split = split_image_path(target.path);
        std::string front;
        // In the order the command line checks them.
        if (!is_existing_file(target.path)) return {skipped(target.path, target.path, "no such file")};
        // Besides testing the name, this call fills `front`, which the output paths below are
        // built from.
        if (image_format_of_name(split.name, front) == format_code::none) {
            return {skipped(target.path, target.path, "not an image file")};
        }
        PlannedTarget planned;
        planned.input = target.path;
        planned.image = target.path;
        for (std::size_t size = 0; size < size_count(); ++size) {
            set_output(planned, size, plan_output_folder(size_profile(size), split.folder), front, split.name);
        }
        return {planned};
    }

    const std::string folder = without_trailing_slashes(target.path);
    const std::optional<std::vector<std::string>> names = file_names_in(folder);
    if (!names) return {skipped(folder, folder, message::could_not_read_folder(folder))};
    // The keys of the folder's paths, from the folder's own.
    const std::string folder_key = target.key.empty() ? same_file_key(folder) : target.key;
    // Output folders and their keys are worked out once per size, not again for each image.
    std::vector<PlannedFolder> outputs;
    std::vector<std::string> output_keys;
    for (std::size_t size = 0; size < size_count(); ++size) {
        outputs.push_back(plan_output_folder(size_profile(size), folder));
        output_keys.push_back(output_folder_key(size_profile(size), folder, folder_key, outputs.back().folder));
    }
    std::vector<PlannedTarget> targets;
    for (const std::string& name : *names) {
        std::string front;
        if (image_format_of_name(name, front) == format_code::none) continue;
        // Tested after the format, so names that are no images do not count towards the limit.
        if (collect_images_first_ && targets.size() == same_folder_limit) break;
        PlannedTarget planned;
        planned.input = join_path(folder, name);
        planned.image = name;
        planned.input_key = same_file_key_below(folder_key, folder, name);
        for (std::size_t size = 0; size < size_count(); ++size) {
            PlannedOutput& one = set_output(planned, size, outputs[size], front, name);
            if (one.output.empty()) continue;
            // Only the file name is added to the folder's key, which saves resolving the full path
            // of each output.
            one.output_key = same_file_key_below(output_keys[size], outputs[size].folder,
                                                 std::filesystem::path(one.output).filename().string());
        }
        targets.push_back(std::move(planned));
    }
    return targets;
}

void ResizeRun::plan(const std::vector<RunTarget>& targets) {
    std::vector<PlannedTarget> planned;
    for (const RunTarget& target : targets) {
        // What was gathered before the signal is still added to the plan below.
        if (stop_signal_caught()) break;
        if (target.folder) {
            // A folder the run comes to as planned is found without resolving it again.
            const std::string folder = without_trailing_slashes(target.path);
            if (planned_folders_.count(folder) != 0) continue;
            // The key catches a folder named in another way, such as "pics" and "./pics", whose
            // images would otherwise be listed twice.
            if (!planned_folders_.insert(target.key.empty() ? same_file_key(folder) : target.key).second) continue;
            planned_folders_.insert(folder);
        }
        for (PlannedTarget& one : targets_of(target)) planned.push_back(std::move(one));
    }
    // All targets go in with one call, so that claims are settled across files and folders
    // together; added one by one, an earlier target could take a file that a later one both reads
    // and writes.
    plan_.add(std::move(planned), existing_outputs());
}

// May return null: after a stop signal, plan() adds nothing. The pointer holds until more targets
// are planned.
const PlannedTarget* ResizeRun::planned_target(const std::string& load_path) {
    if (const PlannedTarget* found = plan_.find(load_path)) return found;
    plan({{load_path, false, {}}});
    return plan_.find(load_path);
}

}  // namespace scalora
