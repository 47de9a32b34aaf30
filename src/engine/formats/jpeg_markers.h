// Walking the markers of a JPEG file as its decoder does, without decoding:
// stray bytes before a marker are skipped, as are fill bytes, and a scan's
// coded data runs up to the next marker that is neither a stuffed zero nor a
// restart. The header reader and the check that a file reaches its end both
// walk with it.
#pragma once

#include <ios>
#include <optional>
#include <streambuf>
#include <string>

namespace scalora {

struct JpegSegment {
    int marker = 0;
    unsigned length = 0;  // the bytes that follow the marker, its own 2 length bytes included; 0 for none
};

class JpegMarkers {
public:
    // Reads the start-of-image marker; `starts_well` says whether it was there.
    explicit JpegMarkers(std::streambuf& bytes);
    bool starts_well() const { return starts_well_; }

    // The next marker, with the length of its segment read (markers without
    // a segment have none); nothing at the end of the file or for a length
    // below 2. The segment's content is next: skip or read it.
    std::optional<JpegSegment> next();

    // The rest of the segment `next` gave; false when the file ends first.
    bool skip(const JpegSegment& segment);
    bool read(const JpegSegment& segment, std::string& content);

    // After a start-of-scan segment: skips its coded data, leaving the next
    // marker to `next`; false when the file ends first.
    bool skip_scan_data();

    // Whether a marker stands alone, with no segment: the restarts, TEM, and
    // start and end of image.
    static bool has_no_segment(int marker);

private:
    bool skip_scan_data_bytewise();

    std::streambuf& bytes_;
    bool starts_well_ = false;
    std::streampos end_ = std::streampos(-1);  // the end of a file that can seek, once known
};

}  // namespace scalora
