// The sample preview: a picture resized with a size in the size's own
// format, written to a working file in the data folder, read back by the
// worker and shown at its own size with the file's sides and bytes.
#pragma once

#include "engine/pixels/target_size.h"
#include "engine/records/image_size.h"
#include "profiles/resize_profile.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

class QWidget;

namespace scalora {

class Core;

// The working file of the preview in `data_folder`, with the ending of the
// format it is written in.
std::filesystem::path sample_working_file(const std::filesystem::path& data_folder, const std::string& ending);

// True when an output of `output` sides shows an input of `input` sides
// stretched: neither side is the other's share of the input's proportions,
// allowing a pixel for rounding.
bool changes_proportions(ImageSize input, ImageSize output);

// Resizes `source` with `rules` and the rest of `profile` (its format, its
// steps and its output choices), writes the file the size would write to the
// working file, has the worker read that file back, and shows the picture as
// the file holds it, transparency over a checkerboard, with its sides and
// bytes. A fixed size that stretches the picture says so; with
// `crop_instead` it also offers to crop instead. Neither the picture nor the
// file it was written to is read by the window itself. A name that is no
// image, a working folder that cannot be made, or a failed resize end the
// preview with a message, and so does an image that cannot be sized; the
// picture of an earlier preview is gone then, never shown again. No rules
// (values that do not fit the stored sizes) end it with a message too.
void run_sample_preview(Core& core, const std::filesystem::path& data_folder, const std::string& source,
                        const std::optional<SizingRules>& rules, const SizeProfile& profile,
                        std::function<void()> crop_instead, QWidget* parent);

}  // namespace scalora
