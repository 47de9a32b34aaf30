// The state that every part of the program shares: the settings, the front
// end, the current size profile and where image jobs run. What lasts only for
// one run (the replace-all answer, the stop request, the output folder) is
// the run's own (engine/run/resize_run.h); what only the window needs is the
// window's. Every operation reports through the front end and returns;
// nothing is thrown past it.
#pragma once

#include "engine/run/frontend.h"
#include "engine/worker/job_runner.h"
#include "profiles/file_io.h"
#include "profiles/profile_loading.h"
#include "profiles/resize_profile.h"
#include "profiles/settings.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace scalora {

class Core {
public:
    // `runner` runs the image jobs (in worker processes); it outlives the core.
    Core(Settings settings, Frontend& frontend, ImageJobRunner& runner)
        : settings(std::move(settings)), frontend(&frontend), job_runner(&runner) {}

    Settings settings;
    Frontend* frontend;

    SizeProfile new_size;                    // the current size profile
    std::vector<SizeProfile> further_sizes;  // the sizes that go with it in a run, after it
    SummaryCaptions captions;                // the panel's summary of new_size, set by get_size
    bool in_batch = false;                   // running from the command line
    ContentSink* output_sink = nullptr;      // how output files are written; null for plain writes
    ImageJobRunner* job_runner;              // where image jobs run; never null

    // Loads a settings section into new_size and its captions, and the
    // sizes its With= names into further_sizes; what With= names that is
    // no size, or goes round in a cycle, is told to `warn`. Whether the
    // window then shows its panel is the window's business.
    void get_size(std::string_view section, const std::function<void(const std::string&)>& warn = nullptr);

    // Loads several sizes for one run, each with the sizes its With= names:
    // the first into new_size, the others, each once, into further_sizes.
    void get_sizes(const std::vector<std::string>& sections,
                   const std::function<void(const std::string&)>& warn = nullptr);

    // The runner that image jobs go to.
    ImageJobRunner& runner() { return *job_runner; }

    // Passes a report on to the front end.
    void show_message(const std::string& text) { frontend->show_message(text); }

    // The format code of an image name by its ending, or format_code::none;
    // `front` gets the name without its ending.
    std::int16_t chk_imagefile(const std::string& image_name, std::string& front, bool show_errors);

    // True when `path` is (now) a folder; creates at most its last level.
    // False after a message.
    bool make_folder(const std::string& path);
};

}  // namespace scalora
