// One run of resizing: the images and folders that one command line or one
// Ok of the window hands over. The run owns what lasts for its length (the
// replace-all answer, the stop request, the output folder, the counters)
// and reports through the front end, its observer. Every operation reports
// and returns; nothing is thrown past it.
#pragma once

#include "engine/run/core.h"
#include "engine/run/frontend.h"
#include "engine/run/run_plan.h"
#include "engine/records/image_job.h"
#include "engine/worker/background_call.h"
#include "engine/worker/job_runner.h"
#include "profiles/resize_profile.h"

#include <cstddef>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace scalora {

struct RunOptions {
    bool replace_all = false;           // replace existing outputs without asking (/FORCE)
    bool replace_inputs = false;        // replace the inputs whose outputs they are (height-by-width)
    bool collect_images_first = false;  // the size writes into its inputs' folder: a folder run takes the
                                        // image names first, and at most 3000 of them
    ImageJobRunner* runner = nullptr;   // where the run's jobs go; null: the core's runner
};

// How a run ended.
struct RunSummary {
    int saved = 0;              // outputs written
    int kept = 0;               // existing outputs left as they were
    int failed = 0;             // images that could not be resized or saved
    int skipped = 0;            // outputs skipped for a clash: another size writes their file
    std::string first_failure;  // what was said about the first failed image
    bool stopped = false;       // the person stopped the run
    bool replaced_all = false;  // existing outputs were replaced without asking, by the end
};

// One thing a run is asked to resize: an image file, or the images directly
// inside a folder.
struct RunTarget {
    std::string path;
    bool folder = false;
    std::string key;  // a folder's same_file_key when the caller has it (FolderToResize::key)
};

// What became of one image.
enum class ImageOutcome {
    saved,
    kept,     // an existing output stays, as the batch rule or the person said
    failed,   // reported; any old output is as it was
    skipped,  // an output the plan skipped for a clash of sizes: said, nothing written
    stopped,  // its job was cut short by a stop signal; nothing said or written
};

class ResizeRun {
public:
    // The run resizes with the profile loaded in `core` at this moment, and
    // with the further sizes loaded beside it: each picture is read once
    // and written in every size.
    explicit ResizeRun(Core& core, RunOptions options = {});
    ResizeRun(const ResizeRun&) = delete;
    ResizeRun& operator=(const ResizeRun&) = delete;
    // The workers left idle by a run that had jobs end with it.
    ~ResizeRun();

    // Plans the targets the run is about to resize, all together, before the
    // first is written: what the plan decides for an output holds for the
    // whole run. Targets the run meets without a plan are planned as they
    // come, against everything planned before them. Nothing is written. A
    // stop signal ends the planning.
    void plan(const std::vector<RunTarget>& targets);
    const RunPlan& run_plan() const { return plan_; }

    // Resizes one image file. True when the image was handled: resized and
    // saved, or an existing output kept.
    bool resize_image(const std::string& image_file);

    // Resizes several image files, in their order, with their jobs handed out
    // ahead. `before_next(i)` runs before every file but the first, with the
    // index of the file that comes next; the run stops there when asked to.
    // True when every image was handled.
    bool resize_images(const std::vector<std::string>& image_files,
                       const std::function<void(std::size_t)>& before_next);

    // Resizes every image directly inside a folder; `tot` is the number of
    // images counted there by the caller. True when every image was handled.
    bool resize_folder(const std::string& folder_name, int tot);

    // Cancel, Stop resizing or closing the window: the run stops before its
    // next image.
    void request_stop() { stop_requested_ = true; }
    bool stop_requested() const { return stop_requested_; }

    const std::string& output_folder() const { return output_folder_; }
    // How many folders the run wrote into: a mix of files and folders writes
    // into several.
    std::size_t folders_written() const { return written_folders_.size(); }
    const std::string& current_image() const { return current_image_; }
    RunSummary summary() const;

private:
    // Gives the result of an image's job.
    using JobResult = std::function<PreparedImage(ImageJob)>;
    bool resize_image_with(const std::string& image_file, const JobResult& result);
    ImageOutcome resize_one(const std::string& image_file, const JobResult& result);
    bool run_folder(const std::string& folder_name, int tot);
    bool run_folder_jobs(const std::string& folder_name, const std::vector<std::string>& names, int total);
    ImageOutcome finish_folder_image(const std::string& folder_name, const std::string& name, const std::string& front,
                                     const PreparedImage& prepared);
    // Writes each size's output of one image from its job's result, as the
    // plan says: each output written, kept or skipped is counted, and a
    // failure is said once for every cause. Failed when any output failed,
    // else skipped when one was skipped: the image is not handled in full.
    ImageOutcome finish_image(const std::string& load_path, const std::string& name, const std::string& front,
                              const PreparedImage& prepared, const std::string& load_failure);
    // The sizes of the run: 0 is the core's, then the further ones.
    std::size_t size_count() const { return further_sizes_.size() + 1; }
    const SizeProfile& size_profile(std::size_t size) const { return size == 0 ? profile_ : further_sizes_[size - 1]; }
    // Makes the output folder of every size for the inputs in `folder`;
    // false after a message when one cannot be made.
    bool prepare_output_folders(const std::string& folder);
    ImageOutcome write_output(const std::string& load_path, const std::string& output_path,
                              const PreparedImage& prepared, std::size_t size = 0);
    // Writes, keeps or asks, as the plan says, an answer found sound.
    ImageOutcome write_sound_output(const PlannedTarget* planned, const std::string& output_path,
                                    const PreparedImage& prepared, std::size_t size);
    ImageOutcome replace_with(const PlannedTarget* planned, const std::string& output_path, const std::string& content,
                              std::size_t size);
    // What the plan says about the image read from `load_path`; planned now
    // when the run meets it unplanned.
    const PlannedTarget* planned_target(const std::string& load_path);
    // True the first time the run comes to the target that reads `input`:
    // one named twice, or by another name of its file, is one target.
    bool first_time(const std::string& input);
    std::vector<PlannedTarget> targets_of(const RunTarget& target) const;
    ExistingOutputs existing_outputs() const;
    void report_job_failure(const PreparedImage& prepared, const std::string& load_path, const std::string& output_path,
                            const std::string& load_failure);
    // A caught stop signal stops the run once the file at hand is finished.
    void note_stop_after_this_file();
    // True when the job at hand ended because a stop signal, or the window's
    // stop, stopped the run.
    bool was_cut_short() const;
    void say(const std::string& text) { observer_.show_message(text); }
    void say_failure(const std::string& text);
    // Counts an output of `size`, or an image that failed.
    ImageOutcome count(ImageOutcome outcome, std::size_t size = 0);

    Core& core_;
    Frontend& observer_;
    ImageJobRunner& runner_;
    SizeProfile profile_;
    std::vector<SizeProfile> further_sizes_;
    bool replace_all_;
    bool replace_inputs_;
    bool collect_images_first_;
    bool originals_to_trash_;  // [Options] Originals= is not "Replace"
    std::set<std::string> said_once_;
    bool stop_requested_ = false;
    std::string current_image_;                 // names the image in messages
    std::string output_folder_;                 // the output folder of the image or folder at hand
    std::vector<std::string> further_folders_;  // the further sizes' output folders of the image or folder at hand
    RunSummary counts_;                         // saved, kept, failed and the first failure
    RunPlan plan_;
    std::set<std::string> planned_folders_;  // the folders whose images are in the plan: as named, and their keys
    std::set<std::string> handled_;          // the inputs of the targets handled
    BackgroundCall writer_;                  // writes the outputs
    bool had_jobs_ = false;
    std::set<std::string>
        written_folders_;  // the output folders of the images saved                  // jobs went to the runner: its idle workers end with the run
};

}  // namespace scalora
