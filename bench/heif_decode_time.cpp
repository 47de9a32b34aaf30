// How long a HEIC or AVIF photograph takes to decode: in this process as the
// worker decodes it (wall time, and processor time of all threads, which a
// busy machine does not inflate), and as whole worker jobs (decode, resize,
// encode as JPEG) at half size and at longest side 450. Prints the median
// of each.
//
//   heif_decode_time FILE [RUNS]     (built by bench/heif_speed)
#include "engine/formats/heif_decoder.h"
#include "engine/records/image_job.h"
#include "engine/worker/worker_pool.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

using namespace scalora;
using Clock = std::chrono::steady_clock;

double median_ms(int runs, const std::function<bool()>& work) {
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        const Clock::time_point start = Clock::now();
        if (!work()) {
            std::fprintf(stderr, "heif_decode_time: the work failed\n");
            std::exit(1);
        }
        times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

ImageJob jpeg_job(const std::string& file, std::int16_t format, SizingRules sizing) {
    ImageJob job;
    job.load_path = file;
    job.input_format = format;
    job.sizing = sizing;
    job.output.extension = std::string(same_format);
    job.output.format = format_code::jpeg;
    job.output.save_flags = JPEG_QUALITYSUPERB;
    return job;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: heif_decode_time FILE [RUNS]\n");
        return 2;
    }
    const std::string file = argv[1];
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
    const std::int16_t format = file.ends_with(".avif") ? format_code::avif : format_code::heif;

    ImageSize size;
    std::vector<double> processor_ms;
    const double decode = median_ms(runs, [&] {
        const std::clock_t start = std::clock();
        const LoadedImage loaded = load_image(file, format);
        processor_ms.push_back(1000.0 * static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC);
        size = loaded.full_size;
        return loaded.status == LoadStatus::ok;
    });
    std::sort(processor_ms.begin(), processor_ms.end());
    WorkerPool workers(SCALORA_WORKER_PROGRAM, 1);
    workers.run(jpeg_job(file, format, {0, 0, 450, 0}));  // starts the worker
    const auto job_ms = [&](SizingRules sizing) {
        return median_ms(runs, [&] { return workers.run(jpeg_job(file, format, sizing)).status == JobStatus::ok; });
    };
    const double half = job_ms({0, 0, 0, 50});
    const double small = job_ms({0, 0, 450, 0});
    std::printf("%s: %d x %d, median of %d runs\n", file.c_str(), size.width, size.height, runs);
    std::printf("  decode only (in this process, as the worker does): %8.1f ms, processor time %.1f ms\n", decode,
                processor_ms[processor_ms.size() / 2]);
    std::printf("  worker job, half size to JPEG:                     %8.1f ms\n", half);
    std::printf("  worker job, longest side 450 to JPEG:              %8.1f ms\n", small);
    return 0;
}
