// Animated WebP files through libwebp's animation API: the frames played
// onto the canvas, one at a time, and an animation built frame by frame.
#pragma once

#include "engine/pixels/bitmap.h"
#include "engine/pixels/target_size.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace scalora {

struct WebpAnimationInfo {
    ImageSize canvas;
    int frame_count = 0;
    int loop_count = 0;     // 0: for ever
    bool animated = false;  // the file says it is an animation
    bool every_frame_lossless = false;
};

// What the WebP `content` holds, read from its chunks without decoding any
// pixels; nothing when it is not a WebP the demuxer can follow.
std::optional<WebpAnimationInfo> read_webp_animation_info(std::string_view content);

// The canvas an extended WebP declares in its VP8X chunk, read from the
// file's first 30 bytes; nothing for a simple WebP or another file.
std::optional<ImageSize> webp_declared_canvas(std::string_view content);

// The frames of an animated WebP as a viewer shows them: each the whole
// canvas, in 32 bits with straight alpha.
class WebpFrameReader {
public:
    explicit WebpFrameReader(std::string_view content);  // kept by the caller while reading
    ~WebpFrameReader();
    WebpFrameReader(const WebpFrameReader&) = delete;
    WebpFrameReader& operator=(const WebpFrameReader&) = delete;

    bool opened() const;

    struct Frame {
        Bitmap bitmap;
        int end_ms = 0;  // when the frame stops being shown, counted from the start
    };
    // The next frame; a null bitmap when there is none or it cannot be decoded.
    Frame next();

private:
    struct Decoder;
    std::unique_ptr<Decoder> decoder_;
};

// An animated WebP built in memory from frames of one size.
class WebpAnimationWriter {
public:
    // `quality` 1 to 100 for lossy frames; nothing for lossless ones.
    WebpAnimationWriter(ImageSize canvas, int loop_count, std::optional<int> quality);
    ~WebpAnimationWriter();
    WebpAnimationWriter(const WebpAnimationWriter&) = delete;
    WebpAnimationWriter& operator=(const WebpAnimationWriter&) = delete;

    // Adds a frame (a 32-bit bitmap of the canvas's sides) shown from
    // `start_ms`. False when the encoder refuses it.
    bool add(FIBITMAP* frame, int start_ms);

    // The file, the last frame ending at `end_ms`; nothing when a frame was
    // refused or the encoder fails.
    std::optional<std::string> finish(int end_ms);

private:
    struct Encoder;
    std::unique_ptr<Encoder> encoder_;
    ImageSize canvas_;
    std::optional<int> quality_;
    bool refused_ = false;
};

}  // namespace scalora
