#include "engine/run/run_plan.h"

#include "engine/run/messages.h"

#include <filesystem>
#include <set>

namespace scalora {

std::string same_file_key(const std::string& path) {
    std::error_code error;
    std::filesystem::path key = std::filesystem::weakly_canonical(path, error);
    if (error) key = std::filesystem::absolute(path, error).lexically_normal();
    return error ? path : key.string();
}

std::vector<std::string> distinct_files(const std::vector<std::string>& files) {
    std::vector<std::string> distinct;
    std::set<std::string> keys;
    for (const std::string& file : files) {
        if (keys.insert(same_file_key(file)).second) distinct.push_back(file);
    }
    return distinct;
}

void RunPlan::add(std::vector<PlannedTarget> targets, const ExistingOutputs& rules) {
    // The new targets, each once, with the keys of their paths.
    struct Candidate {
        PlannedTarget target;
        std::string output_key;
        bool is_own_input = false;
    };
    std::vector<Candidate> candidates;
    std::map<std::string, bool> seen_inputs;
    for (PlannedTarget& target : targets) {
        const std::string input_key = same_file_key(target.input);
        if (by_input_.count(input_key) != 0 || !seen_inputs.emplace(input_key, true).second) continue;
        Candidate candidate{std::move(target), {}, false};
        if (candidate.target.action != PlannedAction::skip && !candidate.target.output.empty()) {
            candidate.output_key = same_file_key(candidate.target.output);
            candidate.is_own_input = candidate.output_key == input_key;
            candidate.target.output_is_input = candidate.is_own_input;
        }
        candidate.target.input_identity = identity_of(candidate.target.input);
        candidates.push_back(std::move(candidate));
    }

    // Every input of the run by its key, with how the run names it: an
    // output that is another target's input must never replace it.
    std::map<std::string, std::string> inputs;
    for (const auto& [key, index] : by_input_) inputs.emplace(key, targets_[index].image);
    for (const Candidate& candidate : candidates) {
        inputs.emplace(same_file_key(candidate.target.input), candidate.target.image);
    }

    // Who gets each output: a target already planned, else one that writes
    // over its own input, else the first in order.
    std::map<std::string, std::size_t> claims;  // output key -> candidate
    for (const bool own_input_first : {true, false}) {
        for (std::size_t i = 0; i < candidates.size(); ++i) {
            const Candidate& candidate = candidates[i];
            if (candidate.output_key.empty() || candidate.is_own_input != own_input_first) continue;
            if (by_output_.count(candidate.output_key) == 0) claims.emplace(candidate.output_key, i);
        }
    }

    for (std::size_t i = 0; i < candidates.size(); ++i) {
        Candidate& candidate = candidates[i];
        PlannedTarget& target = candidate.target;
        if (!candidate.output_key.empty()) {
            const auto earlier = by_output_.find(candidate.output_key);
            const auto claim = claims.find(candidate.output_key);
            const bool claimed_by_other = earlier != by_output_.end() || claim->second != i;
            if (claimed_by_other) {
                const std::string& owner = earlier != by_output_.end() ? targets_[earlier->second].image
                                                                       : candidates[claim->second].target.image;
                target.action = PlannedAction::skip;
                target.reason = "would overwrite " + owner;
                target.message = message::would_overwrite(target.image, owner);
            } else if (!is_existing_file(target.output)) {
                target.action = PlannedAction::write_new;
            } else if (candidate.is_own_input && (rules.replace_all || rules.replace_inputs)) {
                target.action = PlannedAction::replace_input;
            } else if (const auto other_input = inputs.find(candidate.output_key);
                       !candidate.is_own_input && other_input != inputs.end() && (rules.replace_all || rules.ask)) {
                // Replacing another input of the run would lose it, read
                // or not: it is refused before anything is written.
                target.action = PlannedAction::skip;
                target.reason = "would overwrite " + other_input->second;
                target.message = message::would_overwrite(target.image, other_input->second);
            } else if (rules.replace_all) {
                target.action = PlannedAction::replace_existing;
            } else {
                target.action = rules.ask ? PlannedAction::ask : PlannedAction::keep;
            }
        }
        const std::size_t index = targets_.size();
        by_input_.emplace(same_file_key(target.input), index);
        if (!candidate.output_key.empty() && target.action != PlannedAction::skip) {
            by_output_.emplace(candidate.output_key, index);
        }
        targets_.push_back(std::move(target));
    }
}

const PlannedTarget* RunPlan::find(const std::string& input) const {
    const auto found = by_input_.find(same_file_key(input));
    return found != by_input_.end() ? &targets_[found->second] : nullptr;
}

std::string dry_run_line(const PlannedTarget& target) {
    switch (target.action) {
        case PlannedAction::write_new: return "would write " + target.output;
        case PlannedAction::replace_input:
        case PlannedAction::replace_existing: return "would replace " + target.output;
        case PlannedAction::keep:
        case PlannedAction::ask: return "would keep " + target.output;
        case PlannedAction::skip: break;
    }
    return "would skip " + target.input + ": " + target.reason;
}

PlanCounts count_plan(const RunPlan& plan) {
    PlanCounts counts;
    for (const PlannedTarget& target : plan.targets()) {
        switch (target.action) {
            case PlannedAction::write_new: ++counts.written; break;
            case PlannedAction::replace_input:
            case PlannedAction::replace_existing: ++counts.replaced; break;
            case PlannedAction::keep:
            case PlannedAction::ask: ++counts.kept; break;
            case PlannedAction::skip: ++counts.skipped; break;
        }
    }
    return counts;
}

}  // namespace scalora
