#include "ui/dialogs/sample_preview.h"

#include "engine/records/image_job.h"
#include "engine/run/core.h"
#include "engine/run/image_name.h"
#include "engine/run/messages.h"
#include "engine/run/profile_job.h"
#include "profiles/file_io.h"
#include "ui/common/message_boxes.h"
#include "ui/dialogs/sample_window.h"

#include <QImage>
#include <QWidget>

#include <cmath>
#include <cstdlib>

namespace scalora {

namespace {

// The name every working file of the preview begins with.
constexpr std::string_view working_stem = "sample";

// Earlier previews' files go first, whatever their format, so that a preview
// that fails never shows one as if it were this one's.
void remove_earlier_samples(const std::filesystem::path& folder) {
    std::error_code ignored;
    for (std::filesystem::directory_iterator entry(folder, ignored), end; !ignored && entry != end;
         entry.increment(ignored)) {
        if (entry->path().stem() == working_stem) std::filesystem::remove(entry->path(), ignored);
    }
}

// The job that has the worker read the written file back and hand it over as
// a lossless PNG, alpha and all, which the window then only has to show.
ImageJob read_back_job(const std::filesystem::path& written, std::int16_t format) {
    ImageJob job;
    job.load_path = written.string();
    job.input_format = format;
    job.sizing.percentage = 100;  // the same sides: no resampling
    job.output.extension = "png";
    job.output.format = *format_code_of_word("png");
    job.output.enlarge = false;
    job.output.metadata = MetadataMode::none;
    return job;
}

}  // namespace

std::filesystem::path sample_working_file(const std::filesystem::path& data_folder, const std::string& ending) {
    return data_folder / "sample" / (std::string(working_stem) + "." + ending);
}

bool changes_proportions(ImageSize input, ImageSize output) {
    if (input.width <= 0 || input.height <= 0 || output.width <= 0 || output.height <= 0) return false;
    const double width_for_height = static_cast<double>(input.width) * output.height / input.height;
    const double height_for_width = static_cast<double>(input.height) * output.width / input.width;
    return std::abs(width_for_height - output.width) > 1 && std::abs(height_for_width - output.height) > 1;
}

void run_sample_preview(Core& core, const std::filesystem::path& data_folder, const std::string& source,
                        const std::optional<SizingRules>& rules, const SizeProfile& profile,
                        std::function<void()> crop_instead, QWidget* parent) {
    const std::string name = split_image_path(source).name;
    std::string front;
    const std::int16_t format = core.chk_imagefile(name, front, true);
    if (format == format_code::none) return;

    const std::filesystem::path folder = data_folder / "sample";
    if (!core.make_folder(folder.string())) return;
    remove_earlier_samples(folder);

    if (!rules) {
        show_image_error(parent, ImageError::other, name);
        return;
    }
    // The quality of a folder run: the size's own, else its format's best.
    ImageJob job = job_for_profile(profile, source, format, JobPurpose::folder_run);
    job.sizing = *rules;
    const PreparedImage prepared = core.runner().run(job);
    // The window may have been closed while the preview was made.
    if (parent != nullptr && !parent->window()->isVisible()) return;

    // A picture that was read but could not be made or saved gets the
    // image error box; one that cannot be sized is reported in words, and one
    // the library cannot read counts as one without size. No picture is shown.
    const std::filesystem::path working_file = sample_working_file(data_folder, output_extension_for(profile, name));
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

    // What the file holds is what is shown: read back by the worker, so that
    // a format the window cannot read, or a damaged file, never reaches it.
    const PreparedImage read_back = core.runner().run(read_back_job(working_file, job.output.format));
    if (parent != nullptr && !parent->window()->isVisible()) return;
    QImage picture;
    if (read_back.status != JobStatus::ok ||
        !picture.loadFromData(reinterpret_cast<const uchar*>(read_back.encoded.data()),
                              static_cast<int>(read_back.encoded.size()), "PNG")) {
        show_image_error(parent, ImageError::other, working_file.string());
        return;
    }
    // Crop and pad keep the picture's proportions inside a fixed size.
    const bool stretched = profile.choices.fit == FitChoice::stretch &&
                           changes_proportions(prepared.image_size, {picture.width(), picture.height()});
    const SampleFacts facts{picture.width(), picture.height(), prepared.encoded.size(), stretched};
    DisplaySample(parent, picture, facts, std::move(crop_instead));
}

}  // namespace scalora
