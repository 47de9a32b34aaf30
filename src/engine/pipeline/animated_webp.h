// An animated WebP written again as a WebP: every frame, played onto the
// canvas, resized, and encoded again with its timing and number of plays.
#pragma once

#include "engine/records/image_job.h"

#include <optional>
#include <string>

namespace scalora {

// The number of frames of the WebP at `path`: 1 for a still picture;
// nothing when it cannot be read.
std::optional<int> webp_frame_count(const std::string& path);

// Every frame through the rescale (weighted by alpha, as for a single
// picture), then all of them encoded into one animation: lossless when every
// frame of the input is lossless and the size sets no quality, else at the
// size's WebP quality. The decoded canvases together, and the resized
// ones together, must fit the pixel budget of one image. All frames or none.
PreparedImage prepare_webp_animation(const ImageJob& job);

}  // namespace scalora
