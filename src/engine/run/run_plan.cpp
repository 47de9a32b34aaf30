/*
 * Turns the targets of a run into a plan in which an output file is written for one target at
 * most, before the run writes anything. The path helpers give each file a key, so that different
 * spellings of a path compare equal. RunPlan::add works in passes over a batch: it drops repeated
 * inputs, settles who claims each output, then decides each action and records the result in the
 * lookup maps. Those maps hold indexes into one vector of targets, which add only appends to, so a
 * later batch is checked against all earlier ones. The dry-run line and the counts are read from
 * the finished actions.
 */
#include "engine/run/run_plan.h"

#include "engine/pipeline/byte_budget.h"
#include "engine/run/messages.h"

#include <algorithm>
#include <filesystem>
#include <set>
#include <sys/stat.h>

namespace scalora {

// Resolves links in the part of the path that exists and keeps the rest as text, so an output not
// written yet has a key too. When resolving fails, the absolute path tidied as text serves; when
// that fails as well, the path as given.
std::string same_file_key(const std::string& path) {
    std::error_code error;
    std::filesystem::path key = std::filesystem::weakly_canonical(path, error);
    // This call sets `error` anew, so the return below tests the fallback, not the first attempt.
    if (error) key = std::filesystem::absolute(path, error).lexically_normal();
    return error ? path : key.string();
}

std::vector<std::string> distinct_files(const std::vector<std::string>& files) {
    std::vector<std::string> distinct;
    std::set<std::string> keys;
    for (const std::string& file : files) {
        // A hard link is the same file under another name, as the plan takes it.
        const std::optional<FileIdentity> identity = identity_of(file);
        // A file without an identity, such as one that does not exist, is compared by its path
        // key.
        const std::string key =
            identity ? std::to_string(identity->device) + ":" + std::to_string(identity->inode) : same_file_key(file);
        if (keys.insert(key).second) distinct.push_back(file);
    }
    return distinct;
}

// Walks `name` level by level, with `path` as the folder is named, for asking the file system, and
// `key` as it is resolved. With key "/data/pics" for folder "pics", the name "out/a.jpg" gives
// "/data/pics/out/a.jpg".
std::string same_file_key_below(const std::string& folder_key, const std::string& folder, const std::string& name) {
    std::string key = folder_key;
    std::string path = folder;
    for (std::size_t start = 0; start <= name.size();) {
        // At the last level find gives npos, which min cuts to the size; `start` then passes the
        // size and ends the loop. An empty name runs once and leaves the folder's key.
        const std::size_t end = std::min(name.find('/', start), name.size());
        const std::string level = name.substr(start, end - start);
        start = end + 1;
        if (level.empty() || level == ".") continue;
        path = path == "/" ? path + level : path + "/" + level;
        // A link, or a step up, is resolved as any path is.
        struct stat status {};
        // lstat looks at the link itself where stat would follow it. A level that does not exist
        // is no link and is added as text. Once a link or ".." turns up, the key built so far no
        // longer fits, so the whole path is resolved.
        if (level == ".." || (::lstat(path.c_str(), &status) == 0 && S_ISLNK(status.st_mode))) {
            return same_file_key(folder + "/" + name);
        }
        key = key == "/" ? key + level : key + "/" + level;
    }
    return key;
}

// `size` may be at most the number of further outputs; beyond that, at() throws.
PlannedTarget target_of_output(const PlannedTarget& target, std::size_t size) {
    PlannedTarget one = target;
    one.further_outputs.clear();
    // Assigning through the base type replaces the output part alone: input, identity and other
    // names stay. The source is `target`, since the copy's further outputs were just cleared.
    if (size > 0) static_cast<PlannedOutput&>(one) = target.further_outputs.at(size - 1);
    return one;
}

// An output's place in the result is its size number. The pointers lead into `target`, so they
// hold only while it lives and its further outputs are not changed.
std::vector<const PlannedOutput*> outputs_of(const PlannedTarget& target) {
    std::vector<const PlannedOutput*> outputs{&target};
    for (const PlannedOutput& further : target.further_outputs) outputs.push_back(&further);
    return outputs;
}

namespace {

PlannedOutput& output_at(PlannedTarget& target, std::size_t size) {
    return size == 0 ? target : target.further_outputs[size - 1];
}

// A target not decided yet counts as having an output, as the default action is write_new.
bool any_output(const PlannedTarget& target) {
    const std::vector<const PlannedOutput*> outputs = outputs_of(target);
    return std::any_of(outputs.begin(), outputs.end(),
                       [](const PlannedOutput* output) { return output->action != PlannedAction::skip; });
}

// Skips an output that another one claims: `owner` names the image whose
// output it is, `owner_size` the size that writes it; `clash` when that is
// another size than the skipped output's.
void skip_for(PlannedOutput& output, const std::string& image, bool same_input, const std::string& owner,
              const std::string& owner_size, bool clash) {
    output.action = PlannedAction::skip;
    output.clash = clash;
    // Within one target the owner is the same image, so its name would explain nothing: the sizes
    // are named instead.
    if (same_input) {
        output.reason = "would overwrite its " + owner_size + " output";
        output.message = message::would_overwrite_other_size(image, output.size_name, owner_size);
    } else {
        output.reason = "would overwrite " + owner;
        output.message = message::would_overwrite(image, owner);
    }
}

}  // namespace

void RunPlan::add(std::vector<PlannedTarget> targets, const ExistingOutputs& rules) {
    // The new targets, each once, with the keys of their paths.
    struct Candidate {
        PlannedTarget target;
        std::string input_key;
        std::vector<std::string> output_keys;  // of each output; empty for one without
    };
    // Another name of a new target's file.
    struct OtherName {
        std::string key;
        std::string path;
        std::string image;
        std::size_t candidate;
    };
    std::vector<Candidate> candidates;
    std::vector<OtherName> other_names;
    std::set<std::string> seen_inputs;
    std::map<FileKey, std::size_t> new_files;  // device and inode -> candidate
    for (PlannedTarget& target : targets) {
        // A planner that already knows the key spares a resolve of the path here.
        const std::string input_key = target.input_key.empty() ? same_file_key(target.input) : target.input_key;
        // by_input_ also holds the keys of other names, so a hard link noted by an earlier call is
        // dropped here as well.
        if (by_input_.count(input_key) != 0 || !seen_inputs.insert(input_key).second) continue;
        target.input_identity = identity_of(target.input);
        // A target skipped for its input (no such file, no picture) is not
        // the file's target: another name of it may still be one.
        if (target.input_identity && any_output(target)) {
            const FileKey file{target.input_identity->device, target.input_identity->inode};
            // The file belongs to a target of an earlier call, whose index is final, so the new
            // name can be entered in the maps at once.
            if (const auto earlier = by_file_.find(file); earlier != by_file_.end()) {
                targets_[earlier->second].other_names.push_back(target.input);
                by_input_.emplace(input_key, earlier->second);
                by_path_.emplace(target.input, earlier->second);
                continue;
            }
            // The file belongs to a candidate of this call, which has no index in targets_ yet:
            // its other name waits in other_names until the end.
            if (const auto same = new_files.find(file); same != new_files.end()) {
                candidates[same->second].target.other_names.push_back(target.input);
                other_names.push_back({input_key, target.input, target.image, same->second});
                continue;
            }
            // The index is that of the candidate pushed at the end of this round; nothing in
            // between may leave the round.
            new_files.emplace(file, candidates.size());
        }
        Candidate candidate{std::move(target), input_key, {}};
        for (std::size_t size = 0; size <= candidate.target.further_outputs.size(); ++size) {
            PlannedOutput& output = output_at(candidate.target, size);
            std::string output_key;
            // An output without a path still gets an empty key, so that the place in output_keys
            // stays the size number.
            if (output.action != PlannedAction::skip && !output.output.empty()) {
                output_key = output.output_key.empty() ? same_file_key(output.output) : output.output_key;
                output.output_is_input = output_key == input_key;
            }
            candidate.output_keys.push_back(std::move(output_key));
        }
        candidates.push_back(std::move(candidate));
    }

    // Every input of the run by its key, with how the run names it: an
    // output that is another target's input must never replace it.
    std::map<std::string, std::string> inputs;
    for (const auto& [key, index] : by_input_) inputs.emplace(key, targets_[index].image);
    for (const Candidate& candidate : candidates) inputs.emplace(candidate.input_key, candidate.target.image);
    for (const OtherName& other : other_names) inputs.emplace(other.key, other.image);

    // Who gets each output: a target already planned, else one that writes
    // over its own input, else the first in order.
    using OutputPlace = std::pair<std::size_t, std::size_t>;  // candidate or target, and size
    std::map<std::string, OutputPlace> claims;                // output key -> candidate's output
    // The first pass takes outputs that are their own input, the second the others. If a.png and
    // then a.jpg both write a.jpg, the first pass gives it to a.jpg although a.png comes first,
    // and a.png is skipped.
    for (const bool own_input_first : {true, false}) {
        for (std::size_t i = 0; i < candidates.size(); ++i) {
            for (std::size_t size = 0; size < candidates[i].output_keys.size(); ++size) {
                const std::string& key = candidates[i].output_keys[size];
                if (key.empty() || (key == candidates[i].input_key) != own_input_first) continue;
                // emplace leaves an existing claim alone, which makes the first in order win
                // within a pass.
                if (by_output_.count(key) == 0) claims.emplace(key, OutputPlace{i, size});
            }
        }
    }

    std::vector<std::size_t> index_of(candidates.size());  // candidate -> target
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        Candidate& candidate = candidates[i];
        PlannedTarget& target = candidate.target;
        const std::size_t index = targets_.size();
        std::vector<std::pair<std::string, OutputPlace>> claimed;  // in the plan once the target is
        for (std::size_t size = 0; size < candidate.output_keys.size(); ++size) {
            const std::string& key = candidate.output_keys[size];
            if (key.empty()) continue;
            PlannedOutput& output = output_at(target, size);
            const bool is_own_input = key == candidate.input_key;
            const auto earlier = by_output_.find(key);
            const auto claim = claims.find(key);
            // This test has to come first: a key planned by an earlier call was given no claim, so
            // `claim` may be the end iterator here.
            if (earlier != by_output_.end()) {
                const PlannedTarget& owner = targets_[earlier->second.first];
                skip_for(output, target.image, false, owner.image, outputs_of(owner)[earlier->second.second]->size_name,
                         earlier->second.second != size);
            } else if (claim->second != OutputPlace{i, size}) {
                PlannedTarget& owner = candidates[claim->second.first].target;
                skip_for(output, target.image, claim->second.first == i, owner.image,
                         output_at(owner, claim->second.second).size_name, claim->second.second != size);
            } else if (!is_existing_file(output.output)) {
                output.action = PlannedAction::write_new;
            } else if (is_own_input && (rules.replace_all || rules.replace_inputs)) {
                // Without either rule, an output that is its own input falls through to the last
                // branch and is asked about or kept.
                output.action = PlannedAction::replace_input;
            } else if (const auto other_input = inputs.find(key);
                       !is_own_input && other_input != inputs.end() && (rules.replace_all || rules.ask)) {
                // Replacing another input of the run would lose it, read
                // or not: it is refused before anything is written.
                skip_for(output, target.image, false, other_input->second, {}, false);
            } else if (rules.replace_all) {
                // An output that is an input known to the plan has been dealt with above, so this
                // replaces other files only.
                output.action = PlannedAction::replace_existing;
            } else {
                output.action = rules.ask ? PlannedAction::ask : PlannedAction::keep;
            }
            // A kept output holds its path as a written one does; a skipped one leaves it free.
            if (output.action != PlannedAction::skip) claimed.emplace_back(key, OutputPlace{index, size});
        }
        // Entered only after all sizes are decided: earlier, a second size with the same key would
        // find an index that targets_ does not have yet.
        by_output_.insert(claimed.begin(), claimed.end());
        index_of[i] = index;
        by_input_.emplace(candidate.input_key, index);
        by_path_.emplace(target.input, index);
        targets_.push_back(std::move(target));
    }
    // The maps filled from here on needed the final indexes, which index_of gives for each
    // candidate.
    for (const auto& [file, candidate] : new_files) by_file_.emplace(file, index_of[candidate]);
    for (const OtherName& other : other_names) {
        by_input_.emplace(other.key, index_of[other.candidate]);
        by_path_.emplace(other.path, index_of[other.candidate]);
    }
}

// The pointer leads into targets_, so it holds until the next add, which may move the vector.
const PlannedTarget* RunPlan::find(const std::string& input) const {
    // The run names its inputs as the plan did: found without resolving.
    if (const auto named = by_path_.find(input); named != by_path_.end()) return &targets_[named->second];
    const auto found = by_input_.find(same_file_key(input));
    return found != by_input_.end() ? &targets_[found->second] : nullptr;
}

std::string dry_run_line(const PlannedTarget& target, const std::optional<ImageSize>& sides, std::int64_t max_bytes) {
    std::string told = sides ? std::to_string(sides->width) + "\xC3\x97" + std::to_string(sides->height) : "";
    // A budget of zero or less means none. The comma is added only when sides come before it.
    if (max_bytes > 0) told += (told.empty() ? "" : ", ") + std::string("\xE2\x89\xA4 ") + budget_words(max_bytes);
    if (!told.empty()) told = " (" + told + ")";
    // Only the target's own output is told; for a further size, pass what target_of_output
    // returns.
    switch (target.action) {
        case PlannedAction::write_new: return "would write " + target.output + told;
        case PlannedAction::replace_input:
        case PlannedAction::replace_existing: return "would replace " + target.output + told;
        case PlannedAction::keep:
        case PlannedAction::ask: return "would keep " + target.output;
        case PlannedAction::skip: break;
    }
    return "would skip " + target.input + ": " + target.reason;
}

// Counts outputs, not images: two images in three sizes add six.
PlanCounts count_plan(const RunPlan& plan) {
    PlanCounts counts;
    for (const PlannedTarget& target : plan.targets()) {
        for (const PlannedOutput* output : outputs_of(target)) {
            switch (output->action) {
                case PlannedAction::write_new: ++counts.written; break;
                case PlannedAction::replace_input:
                case PlannedAction::replace_existing: ++counts.replaced; break;
                case PlannedAction::keep:
                case PlannedAction::ask: ++counts.kept; break;
                case PlannedAction::skip: ++counts.skipped; break;
            }
        }
    }
    return counts;
}

}  // namespace scalora
