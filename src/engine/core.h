// The state that every part of the program shares, and the operations on
// it: the current size profile, the run flags, loading a size, and resizing
// single images and whole folders. Every operation reports through the
// front end and returns; nothing is thrown past it.
#pragma once

#include "engine/frontend.h"
#include "engine/job_runner.h"
#include "profiles/file_io.h"
#include "profiles/profile_loading.h"
#include "profiles/resize_profile.h"
#include "profiles/settings.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace scalora {

class Core {
public:
    Core(Settings settings, Frontend& frontend) : settings(std::move(settings)), frontend(&frontend) {}

    Settings settings;
    Frontend* frontend;

    resize new_size;                 // the current size profile
    SummaryCaptions captions;        // the panel's summary of new_size, set by get_size
    bool in_batch = false;           // running from the command line
    bool replace_all = false;        // replace existing outputs without asking
    bool replace_this_image = false; // the answer for the image at hand
    bool stop_resize = false;        // the person asked the run to stop
    bool for_resize = false;         // the size editor is open for the one-off Resize size
    bool use_same_folder = false;    // collect a folder's names before writing into it
    std::string current_image;       // names the image in messages
    std::string output_folder;       // the output folder of the image or run at hand
    ContentSink* output_sink = nullptr;  // how output files are written; null for plain writes
    ImageJobRunner* job_runner = nullptr; // where image jobs run; null runs them in this process

    // Loads a settings section into new_size and its captions; resets
    // stop_resize. Whether the window then shows its panel is the window's
    // business (it knows for_custom and for_resize).
    void get_size(std::string_view section, bool for_custom);

    // The runner that image jobs go to.
    ImageJobRunner& runner() { return job_runner != nullptr ? *job_runner : in_process_; }

    // Passes a report on to the front end.
    void show_message(const std::string& text) { frontend->show_message(text); }

    // The format code of an image name by its ending, or format_code::none;
    // `front` gets the name without its ending.
    std::int16_t chk_imagefile(const std::string& image_name, std::string& front, bool show_errors);

    // The target size of an image of the given size under new_size; false
    // (after a message naming current_image) when there is nothing to resize.
    bool set_sizes(std::int32_t current_width, std::int32_t current_height, std::int32_t& width,
                   std::int32_t& height);

    // The folder that the outputs of images in `folder` go to under new_size,
    // created when the profile asks for one; "" after a message when it cannot
    // be prepared.
    std::string get_output_folder(const std::string& folder);

    // True when `path` is (now) a folder; creates at most its last level.
    // False after a message.
    bool make_folder(const std::string& path);

    // Resizes one image file. True when the image was handled: resized and
    // saved, or an existing output kept as the person asked.
    bool resize_image(const std::string& image_file);

    // Resizes every image directly inside a folder; `tot` is the number of
    // images counted there by the caller. True when every image was handled.
    bool resize_folder(const std::string& folder_name, int tot);

private:
    InProcessRunner in_process_;
};

}  // namespace scalora
