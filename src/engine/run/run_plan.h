// A run is planned whole before anything is written: every target with its
// input, its output path and what will become of it. The plan is checked as
// a whole (two inputs for one output, an existing file that is not the
// input, outputs that would leave their folder), so that no later check can
// come after an earlier write. The dry run prints the plan; the real run
// carries it out.
#pragma once

#include "engine/pixels/target_size.h"
#include "profiles/file_io.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace scalora {

// What the run will do with one target.
enum class PlannedAction {
    write_new,         // nothing is at the output path yet
    replace_input,     // the output is the input itself
    replace_existing,  // another existing file is replaced (the force switch, or replace-all)
    keep,              // an existing output stays as it is
    ask,               // the window asks before the existing output is replaced
    skip,              // nothing is written, for `reason`
};

// One output of a target and what will become of it.
struct PlannedOutput {
    std::string output;  // the output path; empty when the target has none
    // same_file_key of the output where the planner knows it already; empty:
    // the plan works it out.
    std::string output_key;
    PlannedAction action = PlannedAction::write_new;
    std::string reason;            // skip: why, as the dry run says it
    std::string message;           // skip: what the run says when it comes to the output; empty: nothing
    bool clash = false;            // skip: another size of the run writes the same file
    bool output_is_input = false;  // the output path names the input itself
    std::string size_name;         // the size that writes it, named when two sizes of a run collide
};

// A target is its input and the output of the run's first size; the run's
// further sizes add one output each, from the same reading of the input.
struct PlannedTarget : PlannedOutput {
    std::string input;  // the file read
    std::string image;  // how the run's messages name it
    // same_file_key of the input where the planner knows it already; empty:
    // the plan works it out.
    std::string input_key;
    std::optional<FileIdentity> input_identity;  // the input as planned
    std::vector<std::string> other_names;        // further names of the input's file in the run: one target
    // The outputs of the run's further sizes, in their order. A target
    // skipped for its input has none.
    std::vector<PlannedOutput> further_outputs;
};

// The target as the run writes one of its outputs: `size` 0 is its own,
// 1 the first of its further outputs, with the target's input.
PlannedTarget target_of_output(const PlannedTarget& target, std::size_t size);

// Every output of a target, its own first.
std::vector<const PlannedOutput*> outputs_of(const PlannedTarget& target);

// How existing outputs are treated.
struct ExistingOutputs {
    bool replace_inputs = false;  // an output that is its own input is replaced
    bool replace_all = false;     // every existing output is replaced
    bool ask = false;             // the window asks about the others; else they are kept
};

// Paths that name one file give one key: "pics/a.bmp", "./pics/a.bmp" and
// the absolute path alike.
std::string same_file_key(const std::string& path);

// The files in their order, each file once: a later name of a file met
// before (the same file, a link or a hard link to it) is left out, as the
// run takes it as one target.
std::vector<std::string> distinct_files(const std::vector<std::string>& files);

// same_file_key of `name` (one level or more) inside `folder`, whose key is
// `folder_key`: worked out from the folder's key, so that a deep tree is not
// resolved from the root again for every path in it.
std::string same_file_key_below(const std::string& folder_key, const std::string& folder, const std::string& name);

class RunPlan {
public:
    // Adds targets, in their order, and decides each against the whole plan:
    // an output claimed by a target already planned stays that target's; of
    // the new ones, a target whose output is its own input claims it first,
    // then the first in order. A target that loses its output is skipped.
    // An input already in the plan is one target: it is not added again,
    // nor is another name of the same file (a hard link), which becomes one
    // of the target's other names.
    // An existing output that is another input of the run is never replaced:
    // kept where existing outputs are kept, else the target is skipped.
    // Each further output of a target is decided in the same way, after the
    // target's own and before the next target's: of two sizes that would
    // write one file, the first keeps it.
    void add(std::vector<PlannedTarget> targets, const ExistingOutputs& rules);

    // The target that reads `input`, or null.
    const PlannedTarget* find(const std::string& input) const;

    const std::vector<PlannedTarget>& targets() const { return targets_; }

private:
    std::vector<PlannedTarget> targets_;
    std::map<std::string, std::size_t> by_input_;             // input key -> target
    std::map<std::string, std::size_t> by_path_;              // the input as named -> target, found without resolving
    using FileKey = std::pair<std::uint64_t, std::uint64_t>;  // device and inode
    std::map<FileKey, std::size_t> by_file_;                  // the file a target reads -> target
    std::map<std::string, std::pair<std::size_t, std::size_t>> by_output_;  // output key -> the target and size
                                                                            // that claimed it
};

// The dry run's line for a target: "would write OUT", "would replace OUT",
// "would keep OUT" or "would skip IN: reason". A target the window would ask
// about is listed as kept, as the console keeps it.
// The sides of an output that is written, when known, follow its path:
// "would write OUT (450×300)", and a size's byte budget after them:
// "would write OUT (450×300, ≤ 300 KB)".
std::string dry_run_line(const PlannedTarget& target, const std::optional<ImageSize>& sides = std::nullopt,
                         std::int64_t max_bytes = 0);

// What a plan comes to, counting every output of each target.
struct PlanCounts {
    int written = 0;   // new files
    int replaced = 0;  // existing files replaced
    int kept = 0;      // existing files kept, or asked about
    int skipped = 0;
};
PlanCounts count_plan(const RunPlan& plan);

}  // namespace scalora
