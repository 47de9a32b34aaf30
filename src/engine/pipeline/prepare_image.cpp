#include "engine/pipeline/prepare_image.h"

#include "engine/formats/content_format.h"
#include "engine/formats/format_home.h"
#include "engine/formats/image_library.h"
#include "engine/formats/image_loading.h"
#include "engine/formats/output_form.h"
#include "engine/photo/colour_profile.h"
#include "engine/photo/orientation.h"
#include "engine/photo/output_metadata.h"
#include "engine/photo/photo_options.h"
#include "engine/pipeline/byte_budget.h"
#include "engine/pipeline/frame_pipeline.h"
#include "engine/pipeline/multi_frame.h"
#include "engine/pixels/rescaling.h"

#include <algorithm>
#include <new>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace scalora {

namespace {

using scalora::job_status_of;  // the public one, for a target size, beside this one

JobStatus job_status_of(LoadStatus status) {
    return status == LoadStatus::too_large ? JobStatus::too_large : JobStatus::load_failed;
}

// An animation is written whole or not at all: over its budget, it fails.
PreparedImage within_budget(PreparedImage result, std::int64_t max_bytes) {
    const auto bytes = static_cast<std::int64_t>(result.encoded.size());
    if (result.status != JobStatus::ok || max_bytes <= 0 || bytes <= max_bytes) return result;
    result.status = JobStatus::encode_failed;
    result.encoded.clear();
    result.cause = animation_over_budget_cause(max_bytes, bytes);
    return result;
}

// The picture shaped for the output at `sides`; nothing, and why in `cause`,
// when the image library gives no picture.
Bitmap shaped_for_output(Bitmap decoded, int orientation, ImageSize sides, const ImageJob& job,
                         const OutputMetadata& metadata, std::string& cause) {
    const LibraryMessageWatch shaping;
    Bitmap shaped = shape_for_output(std::move(decoded), orientation, sides, job, metadata);
    if (!shaped) cause = shaping.said().empty() ? "the image library gave no converted picture" : shaping.said();
    return shaped;
}

// The output file's bytes with the metadata the job carries (which a format
// whose encoder writes it has already); nothing, and why in `cause`, when the
// picture cannot be saved in the format. `metadata_lost` says why the file
// went without its metadata.
std::optional<std::string> encoded_with_metadata(FIBITMAP* bitmap, const ImageJob& job, const OutputMetadata& metadata,
                                                 std::string& metadata_lost, std::string& cause) {
    const LibraryMessageWatch encoding;
    std::string encoder_said;
    std::optional<std::string> encoded = encode_output(bitmap, job, &encoder_said);
    if (!encoded) {
        cause = !encoder_said.empty()     ? encoder_said
                : encoding.said().empty() ? "the image library could not save the picture in this format"
                                          : encoding.said();
        return std::nullopt;
    }
    metadata_lost.clear();
    const FormatHome* home = format_home(job.output.format);
    if (home != nullptr && home->encoder_writes_metadata) return encoded;
    const ImageSize written{static_cast<std::int32_t>(FreeImage_GetWidth(bitmap)),
                            static_cast<std::int32_t>(FreeImage_GetHeight(bitmap))};
    return metadata.written_into(std::move(*encoded), holds_of(job.output.format), written, &metadata_lost);
}

// The picture shaped and encoded until its file fits the job's byte budget:
// at lower qualities where its format has them, then at smaller sides. Each
// shaping starts from a copy of the decoded bitmap, which stays as it was.
PreparedImage encode_within_budget(const Bitmap& decoded, int orientation, const ImageJob& job,
                                   const OutputMetadata& metadata, PreparedImage result) {
    const FormatHome* home = format_home(job.output.format);
    Bitmap shaped;
    std::string cause;
    const BudgetedPicture picture{
        [&](ImageSize sides) {
            shaped =
                shaped_for_output(Bitmap(FreeImage_Clone(decoded.get())), orientation, sides, job, metadata, cause);
            return static_cast<bool>(shaped);
        },
        [&](int quality) {
            ImageJob at_quality = job;
            if (quality > 0) at_quality.output.quality = quality;
            return encoded_with_metadata(shaped.get(), at_quality, metadata, result.metadata_lost, cause);
        },
    };
    std::optional<int> highest;
    if (home != nullptr && home->budget_by_quality) {
        const int quality = job.output.quality;
        highest = quality >= 1 && quality <= 100 ? quality : highest_budget_quality;
    }
    BudgetedFile file = fit_in_budget(job.output.max_bytes, result.target_size, highest, picture);
    switch (file.outcome) {
        case BudgetOutcome::fits: break;
        case BudgetOutcome::shape_failed: result.status = JobStatus::resize_failed; break;
        case BudgetOutcome::encode_failed: result.status = JobStatus::encode_failed; break;
        case BudgetOutcome::unmet:
            result.status = JobStatus::encode_failed;
            cause = unmet_budget_cause(job.output.max_bytes, file);
            break;
    }
    if (file.outcome != BudgetOutcome::fits) {
        result.cause = std::move(cause);
        result.metadata_lost.clear();
        return result;
    }
    result.target_size = file.sides;
    result.encoded = std::move(file.bytes);
    if (result.metadata_lost.empty()) result.metadata_lost = metadata.lost();
    result.status = JobStatus::ok;
    return result;
}

// A failed result of every output of `job`, for a picture that was not read.
PreparedImage failed_for_every_output(const ImageJob& job, JobStatus status, const std::string& cause) {
    PreparedImage result;
    result.status = status;
    result.cause = cause;
    result.further_results.resize(job.further_outputs.size());
    for (PreparedImage& further : result.further_results) {
        further.status = status;
        further.cause = cause;
    }
    return result;
}

// What an output carries is read from the file and the bitmap as loaded,
// once for each metadata mode the outputs ask for, when the first of them
// needs it.
class MetadataByMode {
public:
    explicit MetadataByMode(const ImageJob& job) : job_(job) { read_.reserve(metadata_modes.size()); }
    const OutputMetadata& of(MetadataMode mode, FIBITMAP* decoded) {
        for (const auto& [read_mode, metadata] : read_) {
            if (read_mode == mode) return metadata;
        }
        read_.emplace_back(mode,
                           OutputMetadata::of_input(job_.input, metadata_source_of(job_.input_format), decoded, mode));
        return read_.back().second;
    }

private:
    const ImageJob& job_;
    std::vector<std::pair<MetadataMode, OutputMetadata>> read_;  // never grows past its reserve
};

// One output of the decoded picture: target size, step-down and final
// rescale, output conversion, colours, metadata, encoding.
PreparedImage make_output(Bitmap decoded, int orientation, ImageSize image_size, const ImageJob& job,
                          const OutputMetadata& metadata) {
    PreparedImage result;
    // Sizes are worked out from the picture as seen: its full size turned
    // by its orientation, also when it was decoded reduced.
    result.image_size = image_size;
    const TargetSize target = output_size_for(result.image_size, job.sizing, job.output);
    if (target.status != SizeStatus::ok) {
        result.status = job_status_of(target.status);
        return result;
    }
    result.target_size = target.size;
    if (!decoded) {
        result.status = JobStatus::resize_failed;
        result.cause = "the image library could not copy the decoded picture";
        return result;
    }
    if (job.output.max_bytes > 0) {
        return encode_within_budget(decoded, orientation, job, metadata, std::move(result));
    }

    const Bitmap final_bitmap =
        shaped_for_output(std::move(decoded), orientation, result.target_size, job, metadata, result.cause);
    if (!final_bitmap) {
        result.status = JobStatus::resize_failed;
        return result;
    }
    std::optional<std::string> encoded =
        encoded_with_metadata(final_bitmap.get(), job, metadata, result.metadata_lost, result.cause);
    if (!encoded) {
        result.status = JobStatus::encode_failed;
        return result;
    }
    result.encoded = std::move(*encoded);
    if (result.metadata_lost.empty()) result.metadata_lost = metadata.lost();
    result.status = JobStatus::ok;
    return result;
}

// The sizing rules of a job's further outputs, which its one decode must hold too.
std::vector<SizingRules> further_rules_of(const ImageJob& job) {
    std::vector<SizingRules> rules;
    for (const FurtherOutput& further : job.further_outputs) rules.push_back(further.sizing);
    return rules;
}

bool any_multi_step(const ImageJob& job) {
    return job.multi_step || std::any_of(job.further_outputs.begin(), job.further_outputs.end(),
                                         [](const FurtherOutput& further) { return further.multi_step; });
}

PreparedImage run_job(const ImageJob& named_job, Decoding decoding) {
    // The picture is read as what its content is, whatever its name says.
    ImageJob job = named_job;
    job.input_format = content_format(job.input, job.input_format);
    // Decoded once for all its outputs, large enough for the largest of them.
    const std::vector<SizingRules> further_rules = further_rules_of(job);
    const SizingRules* rules = decoding == Decoding::full ? nullptr : &job.sizing;
    LoadedImage loaded =
        load_image_from(job.input, job.input_format, rules, {any_multi_step(job), job.decoding_threads, further_rules});
    if (loaded.status != LoadStatus::ok)
        return failed_for_every_output(job, job_status_of(loaded.status), loaded.cause);

    const std::size_t outputs = job.further_outputs.size() + 1;
    MetadataByMode metadata(job);
    const int orientation = exif_orientation(loaded.bitmap.get());
    const ImageSize image_size = oriented_size(loaded.full_size, orientation);
    std::vector<PreparedImage> results;
    for (std::size_t i = 0; i < outputs; ++i) {
        const ImageJob one = job_of_output(job, i);
        // An animation or a document written again in its own format keeps
        // every picture; its frames are read again one at a time.
        if (takes_every_frame(one)) {
            if (i + 1 == outputs) loaded.bitmap.reset();
            results.push_back(within_budget(prepare_every_frame(one), one.output.max_bytes));
            continue;
        }
        const OutputMetadata& carried = metadata.of(one.output.metadata, loaded.bitmap.get());
        // Every output but the last works on a copy; the last takes the decoded bitmap itself.
        Bitmap decoded = i + 1 == outputs ? std::move(loaded.bitmap) : Bitmap(FreeImage_Clone(loaded.bitmap.get()));
        results.push_back(make_output(std::move(decoded), orientation, image_size, one, carried));
    }
    PreparedImage result = std::move(results.front());
    for (std::size_t i = 1; i < outputs; ++i) result.further_results.push_back(std::move(results[i]));
    return result;
}

// A job run where its file is named reads the file here (a worker has read
// its bytes already).
PreparedImage run_job_on_file(const ImageJob& job, Decoding decoding) {
    std::string cause;
    const std::optional<std::string> content = picture_file_content(job.load_path, cause);
    if (!content) return failed_for_every_output(job, JobStatus::load_failed, cause);
    ImageJob with_input = job;
    with_input.input = *content;
    return run_job(with_input, decoding);
}

}  // namespace

JobStatus job_status_of(SizeStatus status) {
    switch (status) {
        case SizeStatus::not_an_image: return JobStatus::not_an_image;
        case SizeStatus::too_large: return JobStatus::too_large;
        case SizeStatus::bad_parameters: return JobStatus::bad_parameters;
        case SizeStatus::ok: break;
    }
    return JobStatus::ok;
}

PreparedImage prepare_image(const ImageJob& job, Decoding decoding) {
    PreparedImage result;
    try {
        result = job.input.data() != nullptr ? run_job(job, decoding) : run_job_on_file(job, decoding);
    } catch (const std::bad_alloc& error) {
        // Only our own copies allocate through new here; running out of the
        // memory an image is given means it is too large to resize.
        result = failed_for_every_output(job, JobStatus::too_large, error.what());
    }
    result.sequence = job.sequence;
    result.load_path = job.load_path;
    for (PreparedImage& further : result.further_results) {
        further.sequence = job.sequence;
        further.load_path = job.load_path;
    }
    return result;
}

}  // namespace scalora
