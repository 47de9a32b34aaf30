// The one way the engine reaches the person in front of it. The console
// program implements it with standard output and standard error, the main
// window with message boxes, the replace dialog and progress captions.
#pragma once

#include <string>

namespace scalora {

// The answers of the question asked before an existing file is replaced.
enum class ReplaceAnswer {
    yes,         // replace this file
    yes_to_all,  // replace this and every later existing output of the run
    no,          // keep the existing file
    stop,        // keep it and stop the run
};

class Frontend {
public:
    virtual ~Frontend() = default;

    // A report of the engine: a line on standard error in batch mode
    // (suppressed by the silent switch), a message box in the window.
    virtual void show_message(const std::string& text) = 0;
    // What was said about an image that could not be resized; a report like
    // any other unless the front end gathers them.
    virtual void image_failure(const std::string& text) { show_message(text); }
    // What was said about an output skipped because another size of the run
    // writes its file; said as a failure is unless the front end tells them apart.
    virtual void output_skipped(const std::string& text) { image_failure(text); }
    // What was said about an output written all the same, but without the
    // input's metadata; said as a failure is unless the front end tells them apart.
    virtual void written_without_metadata(const std::string& text) { image_failure(text); }
    // The boxes that a behaviour shows itself, whatever the silent switch says.
    virtual void message_box(const std::string& text) = 0;
    // Asked only in the window; `output_path` is the file about to be replaced.
    virtual ReplaceAnswer ask_replace(const std::string& output_path) = 0;

    // Folder runs in the window: the run has started (Ok hidden, Cancel moved).
    virtual void folder_run_started() {}
    // Folder runs in the window and on the command line: before each image its
    // name, how many images came before it and the run's total. Each front
    // end decides whether and how it shows them.
    virtual void folder_progress(const std::string& /*name*/, int /*counter*/, int /*total*/) {}
    // The folder run has gone through its images, or was stopped.
    virtual void folder_run_ended() {}
    // Lets the window handle pending events, so Cancel can be clicked between files.
    virtual void process_events() {}
};

}  // namespace scalora
