// The sample preview: a picture resized with a size, written to a working
// file in the data folder, and shown at its own size.
#pragma once

#include "engine/pixels/target_size.h"
#include "profiles/output_choices.h"

#include <filesystem>
#include <optional>
#include <string>

class QWidget;

namespace scalora {

class Core;

// The working file of the preview in `data_folder`.
std::filesystem::path sample_working_file(const std::filesystem::path& data_folder);

// Resizes `source` with `rules` (shrinking in steps as the current profile
// says) and the output `choices` (quality, enlarging, metadata), writes it as a JPEG to the working file and shows that file. A name
// that is no image, a working folder that cannot be made, or a failed resize
// end the preview with a message, and so does an image that cannot be sized;
// the picture of an earlier preview is gone then, never shown again. No
// rules (values that do not fit the stored sizes) end it with a message too.
void run_sample_preview(Core& core, const std::filesystem::path& data_folder, const std::string& source,
                        const std::optional<SizingRules>& rules, const OutputChoices& choices, QWidget* parent);

}  // namespace scalora
