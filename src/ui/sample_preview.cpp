#include "ui/sample_preview.h"

#include "engine/core.h"
#include "engine/image_job.h"
#include "engine/image_name.h"
#include "engine/messages.h"
#include "engine/profile_job.h"
#include "profiles/file_io.h"
#include "ui/message_boxes.h"
#include "ui/sample_window.h"

namespace scalora {

std::filesystem::path sample_working_file(const std::filesystem::path& data_folder) {
    return data_folder / "sample" / "sample.jpg";
}

void run_sample_preview(Core& core, const std::filesystem::path& data_folder, const std::string& source,
                        const std::optional<SizingRules>& rules, QWidget* parent) {
    const std::string name = split_image_path(source).name;
    std::string front;
    const std::int16_t format = core.chk_imagefile(name, front, true);
    if (format == format_code::none) return;

    const std::filesystem::path working_file = sample_working_file(data_folder);
    if (!core.make_folder(working_file.parent_path().string())) return;
    // The picture of an earlier preview goes first, so that a preview that
    // fails never shows it as if it were this one's.
    std::error_code ignored;
    std::filesystem::remove(working_file, ignored);

    if (!rules) {
        show_image_error(parent, ImageError::other, name);
        return;
    }
    ImageJob job = job_for_profile(core.new_size, source, format, JobPurpose::sample_preview);
    job.sizing = *rules;
    const PreparedImage prepared = core.runner().run(job);

    switch (prepared.status) {
        case JobStatus::ok:
            if (!replace_file_contents(working_file, prepared.encoded, core.output_sink)) {
                show_image_error(parent, ImageError::other, name);
                return;
            }
            break;
        // An image that cannot be sized is reported, and no picture is shown;
        // one the library cannot read counts as one without size.
        case JobStatus::load_failed:
        case JobStatus::not_an_image: core.show_message(message::not_a_valid_image(source)); return;
        case JobStatus::too_large: core.show_message(message::too_large_to_resize(source)); return;
        case JobStatus::bad_parameters: core.show_message(message::bad_resize_parameters()); return;
        case JobStatus::resize_failed:
        case JobStatus::encode_failed: show_image_error(parent, ImageError::other, name); return;
    }
    DisplaySample(parent, working_file.string());
}

}  // namespace scalora
