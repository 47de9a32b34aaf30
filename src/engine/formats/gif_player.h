// The frames of an animated GIF played onto its canvas one after another,
// as a viewer shows them. The canvas is kept from one frame to the next, so
// each frame costs what its own rectangle holds: a tiny frame on a large
// canvas is drawn, and later disposed of, in its rectangle only.
#pragma once

#include "engine/pixels/bitmap.h"
#include "engine/records/image_size.h"

#include <cstdint>
#include <vector>

namespace scalora {

class GifPlayer {
public:
    // `pages` is the GIF opened for pages of their own rectangles, each with
    // 256 palette entries (GIF_LOAD256); `screen` the canvas they are played
    // on (its logical screen, widened to its first frame).
    GifPlayer(FIMULTIBITMAP* pages, ImageSize screen);

    // The canvas as the next frame shows it (frames are played from the
    // first, in order): a 32-bit bitmap of the screen's sides that the
    // caller owns, carrying the frame's delay. Where no frame has drawn, or
    // a frame's rectangle was restored to the background, it holds the
    // background colour, transparent. What a frame holds beyond the canvas
    // is cut off, as ImageMagick and libvips show it. Null when the frame
    // cannot be read, the library complained while decoding it, or memory
    // runs out.
    Bitmap next();

private:
    // What a frame leaves for the next one to undo before it draws.
    struct Disposal {
        int method = 0;  // 2: the rectangle back to the background; 3: back to what it was
        int left = 0;    // the rectangle as drawn: the frame's, within the canvas
        int top = 0;
        int width = 0;
        int height = 0;
        std::vector<RGBQUAD> before;  // method 3: the rectangle as it was
    };

    bool start(FIBITMAP* first_frame);
    void dispose();
    RGBQUAD* canvas_pixel(int x, int y) const;

    FIMULTIBITMAP* pages_;
    ImageSize screen_;
    int index_ = 0;
    Bitmap canvas_;
    RGBQUAD background_{0, 0, 0, 0};
    Disposal pending_;
};

}  // namespace scalora
