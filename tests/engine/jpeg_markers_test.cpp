// Skipping a scan's coded data stops at the next marker, wherever the
// reader's blocks fall: stuffed bytes and restart markers are data, across a
// block's end as well, and a stream that cannot seek is walked all the same.
#include "engine/formats/jpeg_markers.h"

#include "engine/formats/memory_streambuf.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace scalora {
namespace {

// The same bytes, without seeking.
class ForwardOnly : public std::streambuf {
public:
    explicit ForwardOnly(const std::string& bytes) : bytes_(bytes) {
        char* begin = bytes_.data();
        setg(begin, begin, begin + bytes_.size());
    }

private:
    std::string bytes_;
};

struct Skipped {
    bool found = false;
    int marker = -1;
};

// Start of image, a scan header, `data`, then `after`; what follows the data.
Skipped skip_over(std::streambuf& bytes) {
    JpegMarkers markers(bytes);
    const std::optional<JpegSegment> scan = markers.next();
    if (!markers.starts_well() || !scan || !markers.skip(*scan)) return {};
    if (!markers.skip_scan_data()) return {};
    const std::optional<JpegSegment> next = markers.next();
    return {true, next ? next->marker : -1};
}

std::string scan_file(const std::string& data, const std::string& after) {
    return std::string("\xFF\xD8\xFF\xDA\x00\x02", 6) + data + after;
}

TEST(JpegMarkers, SkipsCodedDataToTheNextMarkerWhereverTheBlocksEnd) {
    std::mt19937 random(7);
    const std::string end_of_image("\xFF\xD9", 2);
    // The first block holds the 4096 bytes after the scan header.
    for (const int pad : {4093, 4094, 4095, 4096}) {
        for (const std::string& pair : {std::string("\xFF\x00", 2), std::string("\xFF\xD3", 2), std::string()}) {
            SCOPED_TRACE(std::to_string(pad) + " bytes before a pair of " + std::to_string(pair.size()));
            const std::string file =
                scan_file(std::string(static_cast<std::size_t>(pad), 'a') + pair + "bb", end_of_image);
            MemoryStreambuf seeking(file);
            const Skipped skipped = skip_over(seeking);
            EXPECT_TRUE(skipped.found);
            EXPECT_EQ(skipped.marker, 0xD9);
        }
    }
    for (int length : {0, 1, 4095, 4096, 8191, 20000}) {
        for (const char* kind : {"stuffed", "restart", "plain"}) {
            SCOPED_TRACE(std::to_string(length) + " bytes, " + kind);
            std::string data;
            while (static_cast<int>(data.size()) < length) {
                const char byte = static_cast<char>(random() % 256);
                if (static_cast<unsigned char>(byte) != 0xFF) {
                    data += byte;
                } else if (std::string(kind) == "restart") {
                    data += std::string("\xFF") + static_cast<char>(0xD0 + random() % 8);
                } else {
                    data += std::string("\xFF\x00", 2);
                }
            }
            for (const std::string& after : {end_of_image, std::string("\xFF\xFF\xFF\xD9", 4), std::string()}) {
                const std::string file = scan_file(data, after);
                MemoryStreambuf seeking(file);
                ForwardOnly forward(file);
                const Skipped by_blocks = skip_over(seeking);
                const Skipped by_bytes = skip_over(forward);
                EXPECT_EQ(by_blocks.found, !after.empty());
                EXPECT_EQ(by_blocks.marker, after.empty() ? -1 : 0xD9);
                EXPECT_EQ(by_blocks.found, by_bytes.found);
                EXPECT_EQ(by_blocks.marker, by_bytes.marker);
            }
        }
    }
}

}  // namespace
}  // namespace scalora
