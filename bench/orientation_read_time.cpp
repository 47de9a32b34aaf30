// What reading a JPEG's orientation costs before the reduced decode: the
// program's own reader on the Exif segment that the header reader already
// holds, against Exiv2 on the same bytes and Exiv2 opening the file. Prints
// the median of each, in microseconds.
//
//   orientation_read_time FILE.jpg [RUNS]     (built by bench/orientation_speed)
#include "engine/photo/exif_block.h"
#include "engine/formats/image_header.h"

#include <exiv2/exiv2.hpp>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

using namespace scalora;
using Clock = std::chrono::steady_clock;

// Each run is timed alone, then the times are sorted and the middle one is taken, so a few slow
// runs hardly move the result. With 200 runs that is index 100, the upper of the two middle times.
// `work` must return at least 1 for success; anything lower ends the process, so a failed read
// never counts as a fast one. `runs` must be at least 1, or there would be no element to return.
double median_us(int runs, const std::function<int()>& work) {
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        const Clock::time_point start = Clock::now();
        if (work() < 1) {
            std::fprintf(stderr, "orientation_read_time: no orientation read\n");
            std::exit(1);
        }
        times.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// Gives 0 when the tag is absent, which `median_us` takes as a failure.
int exiv2_orientation(const Exiv2::ExifData& exif) {
    const auto found = exif.findKey(Exiv2::ExifKey("Exif.Image.Orientation"));
    return found == exif.end() ? 0 : static_cast<int>(found->toLong());
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: orientation_read_time FILE.jpg [RUNS]\n");
        return 2;
    }
    const std::string path = argv[1];
    // `atoi` gives 0 for text that is no number, and `max` lifts that to 1, so `median_us` has a
    // time to return.
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 200;
    // Muted and set up before the first timed run, so that neither printing warnings nor the XMP
    // set-up counts in the Exiv2 times.
    Exiv2::LogMsg::setLevel(Exiv2::LogMsg::mute);
    Exiv2::XmpParser::initialize();

    const std::optional<JpegFrame> frame = read_jpeg_frame(path);
    if (!frame) return 1;
    const std::string block = frame->exif_block;
    // An Exif segment opens with six bytes, "Exif" and two zeros, before the TIFF header. Exiv2's
    // parser wants the data from the TIFF header on, while the program's own reader takes the
    // whole block.
    const std::string tiff = block.substr(6);

    // Returns 1 for a header that was read, since `median_us` needs a positive number and there is
    // no orientation to report here.
    const double header = median_us(runs, [&] { return read_jpeg_frame(path) ? 1 : 0; });
    const double own = median_us(runs, [&] { return static_cast<int>(exif_block_orientation(block).value_or(0)); });
    const double exiv2_block = median_us(runs, [&] {
        // A new container for each run, so that no run finds entries left by the one before.
        Exiv2::ExifData exif;
        Exiv2::ExifParser::decode(exif, reinterpret_cast<const Exiv2::byte*>(tiff.data()),
                                  static_cast<std::uint32_t>(tiff.size()));
        return exiv2_orientation(exif);
    });
    const double exiv2_file = median_us(runs, [&] {
        const auto image = Exiv2::ImageFactory::open(path, false);
        image->readMetadata();
        return exiv2_orientation(image->exifData());
    });
    std::printf("JPEG header read (needed anyway for the reduced decode): %.1f us\n", header);
    std::printf("own reader on the Exif segment already read:            %.1f us\n", own);
    std::printf("Exiv2 on the same Exif segment:                          %.1f us\n", exiv2_block);
    std::printf("Exiv2 opening the file and reading its metadata:         %.1f us\n", exiv2_file);
    return 0;
}
