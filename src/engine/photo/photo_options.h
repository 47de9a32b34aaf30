// Helpers for the per-size choices about how a photograph is written (whether a picture smaller than the size is enlarged, and how
// much of its metadata goes with it); the choices travel in OutputOptions.
#pragma once

#include "engine/pixels/target_size.h"
#include "engine/records/image_job.h"

namespace scalora {

// The size to write a picture of size `image` at, given its computed
// `target`, when it is not to be enlarged: its own size when it already fits
// inside the target, else the target.
ImageSize without_enlarging(ImageSize image, ImageSize target);

// The sides an output is written at for a picture seen at `seen` (turned by
// its orientation): the rules' target, kept to the picture's own sides as
// above when it is not to be enlarged. Workers size their pictures with it,
// and the program checks their answers with it.
TargetSize output_size_for(ImageSize seen, const SizingRules& rules, bool enlarge);

// The same for a job's output: a padded picture fills its box also when it
// is not to be enlarged.
TargetSize output_size_for(ImageSize seen, const SizingRules& rules, const OutputOptions& output);

}  // namespace scalora
