// The steps every decoded picture takes on its way to an output, whether it
// is a single image or one frame of an animation or a document: colours out
// of CMYK, turned upright, rescaled to its target, converted to what the
// output format holds, its colour profile kept or its colours made sRGB, and
// only the metadata the size's mode keeps.
#pragma once

#include "engine/photo/output_metadata.h"
#include "engine/pixels/bitmap.h"
#include "engine/pixels/box_resample.h"
#include "engine/records/image_job.h"

namespace scalora {

// `decoded` made ready to encode at `target`, the size of the picture as
// seen, carrying the comments of `metadata`; `orientation` is what its Exif
// says; the frames of one animation share their crop `windows`. Null when
// it cannot be turned, rescaled or converted.
Bitmap shape_for_output(Bitmap decoded, int orientation, ImageSize target, const ImageJob& job,
                        const OutputMetadata& metadata, CropWindows* windows = nullptr);

}  // namespace scalora
