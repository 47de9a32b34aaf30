#include "engine/formats/jpeg_markers.h"

#include <cstring>
#include <ios>

namespace scalora {

namespace {

using Traits = std::char_traits<char>;

constexpr std::size_t largest_stray_run = 1 << 20;

}  // namespace

JpegMarkers::JpegMarkers(std::streambuf& bytes) : bytes_(bytes) {
    // The second byte is taken only if the first matched, so after a bad start the position may be
    // one byte in rather than two.
    starts_well_ = bytes_.sbumpc() == 0xFF && bytes_.sbumpc() == 0xD8;
}

bool JpegMarkers::has_no_segment(int marker) { return marker == 0x01 || (marker >= 0xD0 && marker <= 0xD9); }

std::optional<JpegSegment> JpegMarkers::next() {
    int byte = bytes_.sbumpc();
    // A few stray bytes are passed over as the decoder does; a file that
    // goes on for long without a marker is no JPEG, however large it is.
    for (std::size_t stray = 0; byte != 0xFF && byte != Traits::eof(); ++stray) {
        if (stray == largest_stray_run) return std::nullopt;
        byte = bytes_.sbumpc();
    }
    while (byte == 0xFF) byte = bytes_.sbumpc();  // fill bytes
    if (byte == Traits::eof()) return std::nullopt;
    JpegSegment segment{byte, 0};
    if (has_no_segment(byte)) return segment;
    const int high = bytes_.sbumpc();
    const int low = bytes_.sbumpc();
    // The end of file is a negative value, so it is ruled out before the two bytes are combined:
    // 0x00 0x11 gives 17, of which 15 are content.
    if (high == Traits::eof() || low == Traits::eof()) return std::nullopt;
    segment.length = static_cast<unsigned>((high << 8) | low);
    if (segment.length < 2) return std::nullopt;
    return segment;
}

bool JpegMarkers::skip(const JpegSegment& segment) {
    if (segment.length <= 2) return true;
    const auto rest = static_cast<std::streamoff>(segment.length - 2);
    // A file is skipped through by seeking, once its end is known.
    const std::streampos here = bytes_.pubseekoff(0, std::ios::cur, std::ios::in);
    if (here != std::streampos(-1) && end_ == std::streampos(-1)) {
        // Finding the end moves the read position, so it is put back at once.
        end_ = bytes_.pubseekoff(0, std::ios::end, std::ios::in);
        bytes_.pubseekpos(here, std::ios::in);
    }
    if (here != std::streampos(-1) && end_ != std::streampos(-1)) {
        // A file can be positioned past its end without an error, so a segment cut short is caught
        // by comparing sizes.
        if (end_ - here < rest) return false;
        return bytes_.pubseekpos(here + rest, std::ios::in) != std::streampos(-1);
    }
    for (std::streamoff i = 0; i < rest; ++i) {
        if (bytes_.sbumpc() == Traits::eof()) return false;
    }
    return true;
}

bool JpegMarkers::read(const JpegSegment& segment, std::string& content) {
    content.assign(segment.length > 2 ? segment.length - 2 : 0, '\0');
    return bytes_.sgetn(content.data(), static_cast<std::streamsize>(content.size())) ==
           static_cast<std::streamsize>(content.size());
}

// Coded data is read a block at a time and searched for 0xFF, the only byte
// that can start a marker; a stream that cannot seek back over what was
// read past the marker is walked byte by byte.
bool JpegMarkers::skip_scan_data() {
    if (bytes_.pubseekoff(0, std::ios::cur, std::ios::in) == std::streampos(-1)) return skip_scan_data_bytewise();
    char block[4096];
    for (;;) {
        const std::streamsize got = bytes_.sgetn(block, sizeof block);
        if (got <= 0) return false;
        const char* const end = block + got;
        const char* at = block;
        while ((at = static_cast<const char*>(std::memchr(at, 0xFF, static_cast<std::size_t>(end - at)))) != nullptr) {
            int next = 0;
            if (at + 1 < end) {
                next = static_cast<unsigned char>(at[1]);
            } else {
                next = bytes_.sgetc();
                if (next == Traits::eof()) return false;
            }
            if (next == 0x00 || (next >= 0xD0 && next <= 0xD7)) {
                if (at + 1 == end) {
                    bytes_.sbumpc();
                    break;
                }
                at += 2;
                continue;
            }
            // A marker: the stream goes back to its 0xFF.
            return bytes_.pubseekoff(at - end, std::ios::cur, std::ios::in) != std::streampos(-1);
        }
    }
}

bool JpegMarkers::skip_scan_data_bytewise() {
    for (;;) {
        const int byte = bytes_.sbumpc();
        if (byte == Traits::eof()) return false;
        if (byte != 0xFF) continue;
        const int next = bytes_.sgetc();
        if (next == 0x00 || (next >= 0xD0 && next <= 0xD7)) {
            bytes_.sbumpc();
            continue;
        }
        bytes_.sungetc();
        return true;
    }
}

}  // namespace scalora
