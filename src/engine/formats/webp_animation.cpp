/*
 * Reads and writes animated WebP held in memory, with libwebp's demuxer, animation decoder and
 * animation encoder. Two functions answer questions about a file without decoding its pixels: one
 * walks the frames with the demuxer, the other looks only at the leading bytes. The reader plays
 * frames in order, copying each finished canvas into a bitmap of its own. The writer works the
 * other way: frames go in by start time, and finishing supplies the end time and assembles the
 * file. A failure while setting up the writer or adding a frame stays in its refused flag and
 * stops all later work.
 */
#include "engine/formats/webp_animation.h"

#include <webp/demux.h>
#include <webp/encode.h>
#include <webp/mux.h>

#include <array>
#include <cstring>
#include <string_view>
#include <vector>

namespace scalora {

namespace {

// Nothing is copied: the result points into `content`, whose bytes must outlive whatever is opened
// on it.
WebPData data_of(std::string_view content) {
    return {reinterpret_cast<const std::uint8_t*>(content.data()), content.size()};
}

struct DemuxDelete {
    void operator()(WebPDemuxer* demuxer) const { WebPDemuxDelete(demuxer); }
};

// Whether a frame's bitstream is lossless: its image chunk is VP8L.
bool frame_is_lossless(const WebPIterator& frame) {
    return frame.fragment.size >= 4 &&
           std::string_view(reinterpret_cast<const char*>(frame.fragment.bytes), 4) == "VP8L";
}

}  // namespace

std::optional<WebpAnimationInfo> read_webp_animation_info(std::string_view content) {
    const WebPData data = data_of(content);
    const std::unique_ptr<WebPDemuxer, DemuxDelete> demuxer(WebPDemux(&data));
    if (!demuxer) return std::nullopt;
    WebpAnimationInfo info;
    info.canvas = {static_cast<std::int32_t>(WebPDemuxGetI(demuxer.get(), WEBP_FF_CANVAS_WIDTH)),
                   static_cast<std::int32_t>(WebPDemuxGetI(demuxer.get(), WEBP_FF_CANVAS_HEIGHT))};
    info.frame_count = static_cast<int>(WebPDemuxGetI(demuxer.get(), WEBP_FF_FRAME_COUNT));
    info.loop_count = static_cast<int>(WebPDemuxGetI(demuxer.get(), WEBP_FF_LOOP_COUNT));
    info.animated = (WebPDemuxGetI(demuxer.get(), WEBP_FF_FORMAT_FLAGS) & ANIMATION_FLAG) != 0;
    // A file with no frames must not count as lossless, so the value starts true only when there
    // are some; one lossy frame then turns it false for good.
    info.every_frame_lossless = info.frame_count > 0;
    WebPIterator frame;
    // The demuxer counts frames from 1; asking for 0 would give the last one.
    if (WebPDemuxGetFrame(demuxer.get(), 1, &frame)) {
        do {
            info.every_frame_lossless = info.every_frame_lossless && frame_is_lossless(frame);
        } while (WebPDemuxNextFrame(&frame));
        WebPDemuxReleaseIterator(&frame);
    }
    return info;
}

std::optional<ImageSize> webp_declared_canvas(std::string_view content) {
    std::array<unsigned char, 30> start{};
    // 30 bytes are the 12 of the RIFF header, the 8 of the chunk's head and the 10 of the VP8X
    // content, whose last six hold the two sides.
    if (content.size() < start.size()) return std::nullopt;
    std::memcpy(start.data(), content.data(), start.size());
    const auto text = [&](std::size_t at) { return std::string_view(reinterpret_cast<const char*>(&start[at]), 4); };
    if (text(0) != "RIFF" || text(8) != "WEBP" || text(12) != "VP8X") return std::nullopt;
    const auto side = [&](std::size_t at) {
        // Each side is stored less one in 24 bits, lowest byte first: 7F 07 00 is 1919, so the
        // side is 1920.
        return static_cast<std::int32_t>((start[at] | (start[at + 1] << 8) | (start[at + 2] << 16)) + 1);
    };
    return ImageSize{side(24), side(27)};
}

struct WebpFrameReader::Decoder {
    WebPAnimDecoder* decoder = nullptr;
    WebPAnimInfo info{};
    ~Decoder() { WebPAnimDecoderDelete(decoder); }
};

WebpFrameReader::WebpFrameReader(std::string_view content) : decoder_(std::make_unique<Decoder>()) {
    WebPAnimDecoderOptions options;
    if (!WebPAnimDecoderOptionsInit(&options)) return;
    options.color_mode = MODE_BGRA;  // the library's byte order, straight alpha
    options.use_threads = 0;
    const WebPData data = data_of(content);
    decoder_->decoder = WebPAnimDecoderNew(&data, &options);
    // An open decoder always has its canvas sides in `info`, which next() relies on. The pointer
    // is set to null after deletion so that opened() says false and the destructor does not delete
    // it again.
    if (decoder_->decoder != nullptr && !WebPAnimDecoderGetInfo(decoder_->decoder, &decoder_->info)) {
        WebPAnimDecoderDelete(decoder_->decoder);
        decoder_->decoder = nullptr;
    }
}

// Defined here, where Decoder is complete, as unique_ptr needs to delete it.
WebpFrameReader::~WebpFrameReader() = default;

bool WebpFrameReader::opened() const { return decoder_->decoder != nullptr; }

WebpFrameReader::Frame WebpFrameReader::next() {
    Frame frame;
    if (!opened() || !WebPAnimDecoderHasMoreFrames(decoder_->decoder)) return frame;
    std::uint8_t* pixels = nullptr;
    int timestamp = 0;
    // The pixels belong to the decoder, which reuses them for the next frame, so they are copied
    // out below.
    if (!WebPAnimDecoderGetNext(decoder_->decoder, &pixels, &timestamp) || pixels == nullptr) return frame;
    const int width = static_cast<int>(decoder_->info.canvas_width);
    const int height = static_cast<int>(decoder_->info.canvas_height);
    frame.bitmap.reset(FreeImage_Allocate(width, height, 32, FI_RGBA_RED_MASK, FI_RGBA_GREEN_MASK, FI_RGBA_BLUE_MASK));
    if (!frame.bitmap) return frame;
    const std::size_t row = static_cast<std::size_t>(width) * 4;
    for (int y = 0; y < height; ++y) {  // the library's rows run from the bottom up
        std::memcpy(FreeImage_GetScanLine(frame.bitmap.get(), height - 1 - y),
                    pixels + row * static_cast<std::size_t>(y), row);
    }
    // The decoder's timestamp is the frame's end: frames lasting 100 and 50 ms give 100 and 150.
    frame.end_ms = timestamp;
    return frame;
}

struct WebpAnimationWriter::Encoder {
    WebPAnimEncoder* encoder = nullptr;
    WebPConfig config{};
    ~Encoder() { WebPAnimEncoderDelete(encoder); }
};

WebpAnimationWriter::WebpAnimationWriter(ImageSize canvas, int loop_count, std::optional<int> quality)
    : encoder_(std::make_unique<Encoder>()), canvas_(canvas), quality_(quality) {
    WebPAnimEncoderOptions options;
    if (!WebPAnimEncoderOptionsInit(&options) || !WebPConfigInit(&encoder_->config)) {
        refused_ = true;
        return;
    }
    options.anim_params.loop_count = loop_count;
    encoder_->config.lossless = quality ? 0 : 1;
    if (quality) encoder_->config.quality = static_cast<float>(*quality);
    if (!WebPValidateConfig(&encoder_->config)) {
        refused_ = true;
        return;
    }
    encoder_->encoder = WebPAnimEncoderNew(canvas.width, canvas.height, &options);
    if (encoder_->encoder == nullptr) refused_ = true;
}

WebpAnimationWriter::~WebpAnimationWriter() = default;

bool WebpAnimationWriter::add(FIBITMAP* frame, int start_ms) {
    // The flag is tested first, which also keeps a null encoder from being used; the null test
    // must come before the calls that look into the frame.
    if (refused_ || frame == nullptr || FreeImage_GetBPP(frame) != 32 ||
        FreeImage_GetWidth(frame) != static_cast<unsigned>(canvas_.width) ||
        FreeImage_GetHeight(frame) != static_cast<unsigned>(canvas_.height)) {
        refused_ = true;
        return false;
    }
    // The encoder takes rows from the top down.
    const std::size_t row = static_cast<std::size_t>(canvas_.width) * 4;
    std::vector<std::uint8_t> pixels(row * static_cast<std::size_t>(canvas_.height));
    for (int y = 0; y < canvas_.height; ++y) {
        std::memcpy(pixels.data() + row * static_cast<std::size_t>(y),
                    FreeImage_GetScanLine(frame, canvas_.height - 1 - y), row);
    }
    WebPPicture picture;
    if (!WebPPictureInit(&picture)) {
        refused_ = true;
        return false;
    }
    picture.use_argb = 1;
    picture.width = canvas_.width;
    picture.height = canvas_.height;
    // The frame reaches the encoder only if the import succeeded; the picture is freed either way.
    const bool added = WebPPictureImportBGRA(&picture, pixels.data(), static_cast<int>(row)) &&
                       WebPAnimEncoderAdd(encoder_->encoder, &picture, start_ms, &encoder_->config);
    WebPPictureFree(&picture);
    if (!added) refused_ = true;
    return added;
}

std::optional<std::string> WebpAnimationWriter::finish(int end_ms) {
    // A null picture marks the end and gives the last frame its length: started at 200 with
    // `end_ms` 300, it lasts 100 ms.
    if (refused_ || !WebPAnimEncoderAdd(encoder_->encoder, nullptr, end_ms, nullptr)) return std::nullopt;
    WebPData data;
    WebPDataInit(&data);
    if (!WebPAnimEncoderAssemble(encoder_->encoder, &data)) return std::nullopt;
    std::string content(reinterpret_cast<const char*>(data.bytes), data.size);
    WebPDataClear(&data);
    return content;
}

}  // namespace scalora
