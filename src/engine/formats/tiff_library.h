// libtiff opened over a TiffSource, for the pages the image library reads
// wrongly or refuses (see tiff_decoder). The source's bytes come from a file
// or from memory; libtiff only ever sees them through the source, never a
// path. Its complaints are kept with the handle rather than spoken through
// the process-wide handlers, and its warnings (an unknown tag type, a tag it
// skips) are not failures.
#pragma once

#include "engine/formats/tiff_source.h"

#include <tiffio.h>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace scalora {

// What a page's directory says, as libtiff reads it with its defaults.
struct TiffPageFacts {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint16_t bits = 1;
    std::uint16_t samples = 1;
    std::uint16_t sample_format = SAMPLEFORMAT_UINT;
    std::uint16_t photometric = PHOTOMETRIC_MINISWHITE;
    std::uint16_t planar = PLANARCONFIG_CONTIG;
    std::uint16_t compression = COMPRESSION_NONE;
    std::uint16_t orientation = ORIENTATION_TOPLEFT;
    std::uint16_t ink_set = INKSET_CMYK;
    std::uint32_t subfile_type = 0;
    bool tiled = false;
    std::vector<std::uint16_t> extra_samples;  // the kind of each sample beyond the colours
    std::optional<std::array<float, 2>> white_point;

    // A reduced-resolution copy of another page (an overview), not a
    // picture of its own.
    bool is_overview() const { return (subfile_type & FILETYPE_REDUCEDIMAGE) != 0; }
};

class LibtiffFile {
public:
    // Opens the source's TIFF; see valid(). The source must outlive it.
    explicit LibtiffFile(TiffSource& source);

    bool valid() const { return tiff_ != nullptr; }
    TIFF* get() const { return tiff_.get(); }

    // The number of directories, overviews included.
    int directory_count();
    // Makes `index` the current directory; false when it cannot be read.
    bool select(int index);
    // The current directory's facts.
    TiffPageFacts facts();

    // What libtiff last complained of; "" when nothing.
    const std::string& error() const { return error_; }
    void note_error(std::string text) { error_ = std::move(text); }

private:
    struct Close {
        void operator()(TIFF* tiff) const { TIFFClose(tiff); }
    };
    std::string error_;
    std::unique_ptr<TIFF, Close> tiff_;
};

}  // namespace scalora
