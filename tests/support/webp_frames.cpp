/*
 * Two writers turn solid colours into the bytes of an animated WebP, and a reader turns such bytes
 * back into colours and durations. webp_animation hands full canvases to libwebp's animation
 * encoder, while webp_with_placed_first_frame encodes its two stills itself and joins them through
 * the mux, which lets it choose position, disposal and blending. shown_webp goes over its input
 * twice, first with the decoder for the composed canvases, then with the demuxer for the stored
 * bitstreams. Bytes that libwebp allocates are copied into a std::string before they are released.
 */
#include "support/webp_frames.h"

#include <webp/demux.h>
#include <webp/encode.h>
#include <webp/mux.h>

#include <stdexcept>
#include <string_view>

namespace scalora::testing {

std::string webp_animation(int width, int height, const std::vector<WebpFrame>& frames, int loops, bool lossless) {
    WebPAnimEncoderOptions options;
    WebPConfig config;
    if (!WebPAnimEncoderOptionsInit(&options) || !WebPConfigInit(&config)) throw std::runtime_error("libwebp");
    options.anim_params.loop_count = loops;
    config.lossless = lossless ? 1 : 0;
    config.quality = 90;
    WebPAnimEncoder* encoder = WebPAnimEncoderNew(width, height, &options);
    int timestamp = 0;
    for (const WebpFrame& frame : frames) {
        std::vector<std::uint8_t> pixels;
        for (int i = 0; i < width * height; ++i) {
            pixels.insert(pixels.end(), {frame.colour.red, frame.colour.green, frame.colour.blue, 255});
        }
        WebPPicture picture;
        WebPPictureInit(&picture);
        // With use_argb set, the import fills the ARGB plane instead of converting to YUV, so a
        // lossless frame keeps its exact colour.
        picture.use_argb = 1;
        picture.width = width;
        picture.height = height;
        WebPPictureImportRGBA(&picture, pixels.data(), width * 4);
        const bool added = WebPAnimEncoderAdd(encoder, &picture, timestamp, &config);
        WebPPictureFree(&picture);
        if (!added) throw std::runtime_error("cannot add a WebP frame");
        timestamp += frame.duration_ms;
    }
    // The encoder takes start times, so a frame's duration is known from the next call alone. This
    // closing call without a picture gives the last frame its end: durations of 100 and 200 add
    // frames at 0 and 100 and close at 300.
    WebPAnimEncoderAdd(encoder, nullptr, timestamp, nullptr);
    WebPData data;
    WebPDataInit(&data);
    if (!WebPAnimEncoderAssemble(encoder, &data)) throw std::runtime_error("cannot make a WebP animation");
    std::string content(reinterpret_cast<const char*>(data.bytes), data.size);
    WebPDataClear(&data);
    WebPAnimEncoderDelete(encoder);
    return content;
}

namespace {

// A lossless still picture of one colour, as a frame's bitstream.
std::string solid_still(int width, int height, Colour colour) {
    std::vector<std::uint8_t> pixels;
    for (int i = 0; i < width * height; ++i) pixels.insert(pixels.end(), {colour.red, colour.green, colour.blue, 255});
    std::uint8_t* output = nullptr;
    // The encoder allocates the output itself and reports failure as size 0; the buffer has to go
    // back through WebPFree.
    const std::size_t size = WebPEncodeLosslessRGBA(pixels.data(), width, height, width * 4, &output);
    if (size == 0) throw std::runtime_error("cannot encode a WebP frame");
    std::string still(reinterpret_cast<const char*>(output), size);
    WebPFree(output);
    return still;
}

}  // namespace

std::string webp_with_placed_first_frame(int canvas_width, int canvas_height, int first_width, int first_height,
                                         int left, int top, Colour first, Colour second) {
    WebPMux* mux = WebPMuxNew();
    const std::string stills[] = {solid_still(first_width, first_height, first),
                                  solid_still(canvas_width, canvas_height, second)};
    for (int index = 0; index < 2; ++index) {
        WebPMuxFrameInfo frame{};
        // The bitstream merely points into `stills`; the 1 passed to WebPMuxPushFrame below makes
        // the mux take its own copy.
        frame.bitstream = {reinterpret_cast<const std::uint8_t*>(stills[index].data()), stills[index].size()};
        frame.x_offset = index == 0 ? left : 0;
        frame.y_offset = index == 0 ? top : 0;
        frame.duration = 100;
        frame.id = WEBP_CHUNK_ANMF;
        frame.dispose_method = WEBP_MUX_DISPOSE_NONE;
        // Without blending a frame's pixels replace those on the canvas, so the second frame,
        // which covers it all, leaves nothing of the first.
        frame.blend_method = WEBP_MUX_NO_BLEND;
        if (WebPMuxPushFrame(mux, &frame, 1) != WEBP_MUX_OK) throw std::runtime_error("cannot add a WebP frame");
    }
    // A white background and a loop count of 0, which means for ever.
    WebPMuxAnimParams params{0xFFFFFFFF, 0};
    WebPData data;
    WebPDataInit(&data);
    if (WebPMuxSetAnimationParams(mux, &params) != WEBP_MUX_OK ||
        WebPMuxSetCanvasSize(mux, canvas_width, canvas_height) != WEBP_MUX_OK ||
        WebPMuxAssemble(mux, &data) != WEBP_MUX_OK) {
        throw std::runtime_error("cannot put a WebP animation together");
    }
    std::string content(reinterpret_cast<const char*>(data.bytes), data.size);
    WebPDataClear(&data);
    WebPMuxDelete(mux);
    return content;
}

ShownWebp shown_webp(const std::string& content) {
    ShownWebp shown;
    const WebPData data{reinterpret_cast<const std::uint8_t*>(content.data()), content.size()};
    WebPAnimDecoderOptions options;
    WebPAnimDecoderOptionsInit(&options);
    options.color_mode = MODE_RGBA;
    WebPAnimDecoder* decoder = WebPAnimDecoderNew(&data, &options);
    // Content the decoder refuses gives the default result: sizes of 0, no frames and not
    // lossless.
    if (decoder == nullptr) return shown;
    WebPAnimInfo info;
    WebPAnimDecoderGetInfo(decoder, &info);
    shown.width = static_cast<int>(info.canvas_width);
    shown.height = static_cast<int>(info.canvas_height);
    shown.loops = static_cast<int>(info.loop_count);
    int previous = 0;
    while (WebPAnimDecoderHasMoreFrames(decoder)) {
        std::uint8_t* pixels = nullptr;
        int timestamp = 0;
        if (!WebPAnimDecoderGetNext(decoder, &pixels, &timestamp)) break;
        // The byte offset of the middle pixel at four bytes a pixel. On a canvas of 4 x 2 it is (1
        // * 4 + 2) * 4 = 24.
        const std::size_t centre = (static_cast<std::size_t>(shown.height / 2) * shown.width + shown.width / 2) * 4;
        // The decoder reports when a frame ends, so the duration is the distance from the previous
        // end: ends at 100 and 300 give 100 and 200. The pixels belong to the decoder and are
        // copied before the next step.
        shown.frames.push_back({{pixels[centre], pixels[centre + 1], pixels[centre + 2]}, timestamp - previous});
        shown.corners.push_back({pixels[0], pixels[1], pixels[2]});
        previous = timestamp;
    }
    WebPAnimDecoderDelete(decoder);

    WebPDemuxer* demuxer = WebPDemux(&data);
    WebPIterator frame;
    // Frame numbers start at 1 in the demuxer. The iterator is released below just when this call
    // has filled it.
    shown.lossless = demuxer != nullptr && WebPDemuxGetFrame(demuxer, 1, &frame);
    if (shown.lossless) {
        do {
            // A lossless frame's data begins with the chunk name VP8L. One frame that begins
            // otherwise turns the flag off for the whole file, and the later frames cannot turn it
            // on again.
            shown.lossless = shown.lossless && frame.fragment.size >= 4 &&
                             std::string_view(reinterpret_cast<const char*>(frame.fragment.bytes), 4) == "VP8L";
        } while (WebPDemuxNextFrame(&frame));
        WebPDemuxReleaseIterator(&frame);
    }
    WebPDemuxDelete(demuxer);
    return shown;
}

}  // namespace scalora::testing
