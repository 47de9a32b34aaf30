// Animations and documents of several pages. When such a file is written
// again in its own format, every frame of the GIF and every page of the TIFF
// is resized, so that an original is never replaced by its first picture.
// Formats that hold one picture get the first one, as the single-image
// pipeline loads it.
#pragma once

#include "engine/pixels/bitmap.h"
#include "engine/records/image_job.h"

#include <cstdint>
#include <optional>
#include <string>

namespace scalora {

// True when `job` writes its input's own format, that format holds several
// pictures, and the input is not known to hold just one (a file whose
// frames cannot be counted goes the way of several, where it is refused).
// Asked once the input has loaded as a single image, so it is known to be a
// regular file of its format.
bool takes_every_frame(const ImageJob& job);

// Every frame through the single image's colour handling, turn, step-down,
// final rescale, output conversion (so each GIF frame is colour-reduced) and
// metadata mode, then all of them encoded
// in one file. GIF frames are played onto the whole canvas, as a viewer
// shows them, and keep their delays and the number of plays; TIFF pages are
// each sized by the rules from their own sides. All frames or none: a frame
// that cannot be read, resized or encoded fails the job. The decoded frames
// together, and the resized ones together, must fit the pixel budget of one
// image. The sizes reported are the first frame's.
PreparedImage prepare_every_frame(const ImageJob& job);

// A file of several pictures built in memory, one picture after another.
class FrameEncoder {
public:
    explicit FrameEncoder(std::int16_t format);

    // Adds a copy of `frame`. False when the library does not take it; the
    // file is then never finished, so no frame goes missing unnoticed.
    bool add(FIBITMAP* frame);

    // The file's content with the library's save flags; nothing when a frame
    // was refused, none was added, or the library cannot save them.
    std::optional<std::string> finish(int flags);

private:
    std::int16_t format_;
    MemoryStream memory_;  // declared before the pages, which read from it
    MultiBitmap pages_;
    int added_ = 0;
    bool refused_ = false;
};

}  // namespace scalora
