// Resizing one image file with the current profile.
#include "engine/core.h"
#include "engine/image_name.h"
#include "engine/resize_steps.h"

#include <exception>

namespace scalora {

namespace {

bool resize_one(Core& core, const std::string& image_file) {
    const SplitPath split = split_image_path(image_file);
    std::string front;
    const std::int16_t format = core.chk_imagefile(split.name, front, true);
    if (format == format_code::none) return false;

    // The folders are prepared before the image is read.
    core.output_folder = core.get_output_folder(split.folder);
    if (core.output_folder.empty()) return false;

    core.current_image = image_file;
    const PreparedImage prepared =
        core.runner().run(image_job_for(core, image_file, format, single_image_save_flags));
    const std::string output_path = output_file_path(core.output_folder, core.new_size.Prefix, front,
                                                     core.new_size.suffix, output_extension_for(core, split.name));
    if (prepared.status != JobStatus::ok) {
        // An unreadable file is reported as an image of no size would be.
        report_job_failure(core, prepared, image_file, output_path,
                           size_problem_message(SizeStatus::not_an_image, core.current_image));
        return false;
    }
    return check_and_write_output(core, output_path, prepared.encoded) != OutputResult::failed;
}

}  // namespace

bool Core::resize_image(const std::string& image_file) {
    try {
        return resize_one(*this, image_file);
    } catch (const std::exception&) {
        show_message("Could not resize " + image_file);
        return false;
    }
}

}  // namespace scalora
