#include "ui/sample_preview.h"

#include "engine/core.h"
#include "engine/image_job.h"
#include "engine/image_name.h"
#include "profiles/file_io.h"
#include "ui/message_boxes.h"
#include "ui/sample_window.h"

namespace scalora {

namespace {

constexpr int jpeg_quality_superb = 0x80;  // FreeImage's JPEG_QUALITYSUPERB

// What the preview says when the image cannot be sized.
std::optional<SizeStatus> size_problem_of(JobStatus status) {
    switch (status) {
    case JobStatus::load_failed:
    case JobStatus::not_an_image:
        // An image the library cannot read is reported as one without size.
        return SizeStatus::not_an_image;
    case JobStatus::too_large:
        return SizeStatus::too_large;
    case JobStatus::bad_parameters:
        return SizeStatus::bad_parameters;
    default:
        return std::nullopt;
    }
}

}  // namespace

SizingRules sizing_rules_of(const resize& profile) {
    return {profile.Width, profile.Height, profile.MaxSize, profile.percentage};
}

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
    core.output_folder = working_file.parent_path().string();
    if (!core.make_folder(core.output_folder)) return;
    // The picture of an earlier preview goes first, so that a preview that
    // fails never shows it as if it were this one's.
    std::error_code ignored;
    std::filesystem::remove(working_file, ignored);

    if (!rules) {
        show_image_error(parent, ImageError::other, name);
        return;
    }
    core.current_image = source;
    ImageJob job;
    job.load_path = source;
    job.input_format = format;
    job.sizing = *rules;
    job.multi_step = core.new_size.MultiStep;
    job.extension = "jpg";  // always a JPEG, whatever the size's own format
    job.output_format = format_code::jpeg;
    job.save_flags = jpeg_quality_superb;
    const PreparedImage prepared = core.runner().run(job);

    if (prepared.status == JobStatus::ok) {
        if (!replace_file_contents(working_file, prepared.encoded, core.output_sink)) {
            show_image_error(parent, ImageError::other, name);
            return;
        }
    } else if (const auto problem = size_problem_of(prepared.status)) {
        core.show_message(size_problem_message(*problem, core.current_image));
        return;
    } else {
        show_image_error(parent, ImageError::other, name);
        return;
    }
    DisplaySample(parent, working_file.string());
}

}  // namespace scalora
