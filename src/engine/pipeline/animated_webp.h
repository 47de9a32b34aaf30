// An animated WebP written again as a WebP: every frame, played onto the
// canvas, resized, and encoded again with its timing and number of plays.
#pragma once

#include "engine/records/image_job.h"

#include <optional>
#include <string>

namespace scalora {

// Every frame through the rescale (weighted by alpha, as for a single
// picture), then all of them encoded into one animation: lossless when every
// frame of the input is lossless and the options keep it so, else at the
// options' quality. The decoded canvases together, and the resized
// ones together, must fit the pixel budget of one image. All frames or none.
PreparedImage prepare_webp_animation(const ImageJob& job);

}  // namespace scalora
