// Helpers for the per-size choices about how a photograph is written (its
// JPEG quality, whether a picture smaller than the size is enlarged, and how
// much of its metadata goes with it); the choices travel in OutputOptions.
#pragma once

#include "engine/pixels/target_size.h"
#include "profiles/output_choices.h"  // MetadataMode

namespace scalora {

// The library's JPEG save flags with the quality set to `quality` (1..100);
// `flags` unchanged for any other quality. The library reads a number in the
// low bits of the flags as the quality, in place of its named levels.
int jpeg_save_flags(int flags, int quality);

// The quality (1..100) the library's JPEG saver writes at with `flags`: the
// number in their low bits, else the named level, else its default of 75.
int jpeg_quality_of_flags(int flags);

// The size to write a picture of size `image` at, given its computed
// `target`, when it is not to be enlarged: its own size when it already fits
// inside the target, else the target.
ImageSize without_enlarging(ImageSize image, ImageSize target);

// The sides an output is written at for a picture seen at `seen` (turned by
// its orientation): the rules' target, kept to the picture's own sides as
// above when it is not to be enlarged. Workers size their pictures with it,
// and the program checks their answers with it.
TargetSize output_size_for(ImageSize seen, const SizingRules& rules, bool enlarge);

}  // namespace scalora
