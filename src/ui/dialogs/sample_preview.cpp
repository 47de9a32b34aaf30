#include "ui/dialogs/sample_preview.h"

#include "engine/run/core.h"
#include "engine/records/image_job.h"
#include "engine/run/image_name.h"
#include "engine/run/messages.h"
#include "engine/run/profile_job.h"
#include "profiles/file_io.h"
#include "ui/common/message_boxes.h"
#include "ui/dialogs/sample_window.h"

#include <QWidget>

namespace scalora {

std::filesystem::path sample_working_file(const std::filesystem::path& data_folder) {
    return data_folder / "sample" / "sample.jpg";
}

void run_sample_preview(Core& core, const std::filesystem::path& data_folder, const std::string& source,
                        const std::optional<SizingRules>& rules, const OutputChoices& choices, QWidget* parent) {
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
    SizeProfile profile = core.new_size;
    profile.choices = choices;
    ImageJob job = job_for_profile(profile, source, format, JobPurpose::sample_preview);
    job.sizing = *rules;
    const PreparedImage prepared = core.runner().run(job);
    // The window may have been closed while the preview was made.
    if (parent != nullptr && !parent->window()->isVisible()) return;

    // A picture that was read but could not be made or saved gets the
    // image error box; one that cannot be sized is reported in words, and one
    // the library cannot read counts as one without size. No picture is shown.
    const bool made = prepared.status == JobStatus::ok;
    if ((made && !replace_file_contents(working_file, prepared.encoded, core.output_sink)) ||
        prepared.status == JobStatus::resize_failed || prepared.status == JobStatus::encode_failed) {
        show_image_error(parent, ImageError::other, name);
        return;
    }
    if (!made) {
        const std::string unreadable = message::not_a_valid_image(source);
        core.show_message(message::job_failure(prepared.status, {source, source, "", unreadable, prepared.cause}));
        return;
    }
    DisplaySample(parent, working_file.string());
}

}  // namespace scalora
