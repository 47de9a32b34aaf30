// Each format the program reads or writes has one home under formats/: a
// file of its own (jpeg_format.cpp, png_format.cpp, …) that fills in one
// FormatHome, and the table of homes (format_homes.cpp) lists them all.
// The rest of the engine asks a format's home, never compares format codes:
// what its files can hold, how they are saved and with which of the output
// options, how their several pictures are read, how their header is read
// to estimate a job's memory, and how a worker's answer in it is checked.
// A home leaves null what it has nothing special for; the engine then does
// what it does for any format of the image library.
#pragma once

#include "engine/formats/frame_source.h"
#include "engine/formats/own_encoding.h"
#include "engine/photo/output_metadata.h"
#include "engine/records/format_holds.h"
#include "engine/records/image_job.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace scalora {

// Which decoder reads a format.
enum class Decoder {
    image_library,  // FreeImage
    libheif,        // HEIF and AVIF, which FreeImage cannot read
    libjxl,         // JPEG XL, which FreeImage cannot read
};

// How a format's several pictures are read and written again in it.
enum class Frames {
    one,            // one picture a file
    library_pages,  // the image library's pages, read through open_frames and written back as pages
    own_animation,  // the program's own reader and writer of the format's animations
};

// What a file's first bytes declare, read without decoding, to estimate
// the memory its job needs.
struct DeclaredLayout {
    ImageSize size;
    std::int64_t bytes_per_pixel = 4;    // at least 4: rescaling and the conversions expand palettes
    std::int64_t decoder_bytes = 0;      // what the decoder holds for the whole picture, whatever the scale
    std::optional<int> orientation = 1;  // none: the format may carry one that was not read
};

struct FormatHome {
    std::int16_t code = -1;  // the format code of its row in profiles/image_formats.cpp
    std::string_view name;   // as people call it ("JPEG")
    Decoder decoder = Decoder::image_library;
    // Whether reading or writing it goes through libheif or libjxl, which a
    // process loads only when it needs them (codec_libraries.h).
    bool uses_codec_libraries = false;
    FormatHolds holds;
    // Reading: where the metadata of an input comes from.
    MetadataSource metadata_source = MetadataSource::file;

    // Saving. The quality folder runs and the sample write at when the size
    // names none; 0 for the format's own default.
    int best_quality = 0;
    // The quality its encoder writes at when the options name none; 0 when
    // not known.
    int default_quality = 0;
    // Whether its pictures are stored lossy or lossless as the options'
    // `lossless` says.
    bool stores_either_way = false;
    // Whether a byte budget lowers its encoder's quality before the sides
    // shrink: a lossy format whose quality the options set.
    bool budget_by_quality = false;
    // The image library's save flags for the job's output in this format;
    // null: the library's defaults.
    int (*save_flags)(const ImageJob& job) = nullptr;

    // Several pictures: how they are kept, how many a file holds (nothing
    // when that cannot be read), and for library pages their reader.
    Frames frames = Frames::one;
    // Both read the file's bytes, which outlive the source.
    std::optional<int> (*frame_count)(std::string_view content) = nullptr;
    std::unique_ptr<FrameSource> (*open_frames)(std::string_view content) = nullptr;

    // The header: the layout the first bytes of the file at `path` declare
    // (nothing when the format's header cannot be read alone), whether the
    // sides it gives are those a worker decodes at, and the sides the
    // decoder gives for a target when it decodes reduced (null: the full sides).
    std::optional<DeclaredLayout> (*declared_layout)(const std::string& prefix, const std::string& path) = nullptr;
    bool declares_decoded_sides = false;
    ImageSize (*decoded_size)(ImageSize image, ImageSize target) = nullptr;

    // Its own encoder, for a format the image library does not write:
    // the file's content, or why it cannot be written. Null: the image
    // library saves it with save_flags.
    OwnEncoding (*encode)(FIBITMAP* bitmap, const ImageJob& job) = nullptr;
    // What that encoder holds for each pixel it writes, beyond the bitmap:
    // its own planes, transforms and tables, for the estimate of a job's memory.
    std::int64_t encoder_bytes_per_pixel = 0;
    // Whether that encoder takes 16 bits a channel (RGB16, RGBA16) and
    // writes them deeper than 8; otherwise it is given standard bitmaps.
    bool encodes_deep_samples = false;
    // Whether that encoder writes the Exif and XMP the bitmap carries
    // (OutputMetadata::put_blocks_on) itself, where Exiv2 cannot.
    bool encoder_writes_metadata = false;

    // A worker's answer in this format: the sides its first bytes declare,
    // whether they are a whole file to their end, and the largest side its
    // header can state (0: any), beyond which a declared side says nothing.
    // Null readers refuse every answer.
    std::optional<ImageSize> (*encoded_sides)(std::string_view bytes) = nullptr;
    bool (*encoded_is_whole)(std::string_view bytes) = nullptr;
    std::int32_t largest_declared_side = 0;
};

// Every home, in the order of the rows of profiles/image_formats.cpp.
std::span<const FormatHome* const> format_homes();

// The home of a format code, or null for a code of no format of the program.
const FormatHome* format_home(std::int16_t code);

// What the files of a format can hold; nothing for an unknown code.
FormatHolds holds_of(std::int16_t code);

// Where the metadata of an input of the format is read from.
MetadataSource metadata_source_of(std::int16_t code);

// Whether the job, whose input's content is of `input_format`, reads or
// writes a format that needs the codec libraries.
bool needs_codec_libraries(const ImageJob& job, std::int16_t input_format);

// The image library's save flags for the job's output.
int library_save_flags(const ImageJob& job);

// The quality an output is written at: the options' own when 1 to 100,
// else its format's default_quality.
int written_quality(const OutputOptions& options);

}  // namespace scalora
