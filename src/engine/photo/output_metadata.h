// The metadata a written picture carries: built afresh from what the size's
// metadata mode keeps of its input's Exif, XMP, IPTC and text comments, never
// copied and then thinned out. The library's own copy of the input's metadata
// (and its thumbnail) is taken off the bitmap before it is saved, so nothing
// reaches the output but what is put there here.
//
// What each mode keeps:
// - keep: everything that describes the picture, with its orientation 1 and
//   its pixel sides those of the output;
// - no_location: only the fields known to hold no place (camera, lens,
//   exposure, dates, author, copyright, title, description, keywords,
//   colour, orientation; place_free_fields.h), none of the rest: no GPS
//   directory, no maker note, no unknown tag, namespace or text chunk, and
//   no free text that holds coordinates;
// - none: nothing but the pixels (and the colours the caller settles).
// In no mode does a preview of the old picture go along: no Exif thumbnail
// (nor the library's JFXX or SubIFD copy of it), no further Exif
// directories, no Photoshop resources, no XMP thumbnails.
#pragma once

#include "engine/photo/photo_options.h"
#include "engine/pixels/target_size.h"
#include "engine/records/format_holds.h"

#include <FreeImage.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace scalora {

// Where an input's metadata is read from.
enum class MetadataSource {
    file,            // the file itself, by Exiv2
    decoded_bitmap,  // the bitmap its decoder gave (HEIF keeps its Exif and XMP in boxes of its own)
};

class OutputMetadata {
public:
    OutputMetadata();
    OutputMetadata(OutputMetadata&&) noexcept;
    OutputMetadata& operator=(OutputMetadata&&) noexcept;
    ~OutputMetadata();

    // What `mode` keeps of the metadata of the input file, whose bytes are
    // `input`, read from `source`, and of `decoded`, the bitmap as it was
    // loaded: its text comments. Metadata that cannot be read is left out,
    // and lost() says why.
    static OutputMetadata of_input(std::string_view input, MetadataSource source, FIBITMAP* decoded, MetadataMode mode);

    // The same for a file's content in memory.
    static OutputMetadata of_content(std::string_view content, FIBITMAP* decoded, MetadataMode mode);

    // Takes every piece of metadata and the thumbnail off `bitmap`, the bitmap
    // about to be saved, and gives it the kept text comments, which the
    // library writes itself (PNG text chunks, JPEG and GIF comments).
    void put_comments_on(FIBITMAP* bitmap) const;

    // For a format whose own encoder writes the metadata into its boxes
    // (AVIF, JPEG XL), which Exiv2 cannot write: puts the kept Exif and XMP,
    // fitted to the bitmap's sides, on `bitmap` as a decoder leaves them
    // (bitmap_metadata.h), after put_comments_on. IPTC has no place there.
    void put_blocks_on(FIBITMAP* bitmap) const;

    // `encoded`, a file just saved from a bitmap prepared with
    // put_comments_on, with the kept Exif, XMP and IPTC written into it, as
    // far as its format holds them (`holds`); `size` is its pixel size. The
    // file as it was when nothing is kept or its format holds no metadata;
    // the file without them (never with more) when writing them fails, and
    // then `lost`, when given, receives Exiv2's words for why.
    std::string written_into(std::string encoded, const FormatHolds& holds, ImageSize size,
                             std::string* lost = nullptr) const;

    // Whether anything beyond comments is kept.
    bool empty() const;

    // Why the input's metadata could not be read, in Exiv2's words; "" when it could.
    const std::string& lost() const { return lost_; }

    struct Kept;  // what is kept, in Exiv2's terms

private:
    std::unique_ptr<Kept> kept_;
    std::string lost_;
};

}  // namespace scalora
