// The engine's handling of image files of each format it reads, with the
// image work done in a worker process as the programs do it. Input: a first
// byte that picks the format (the six, then WebP, HEIC, AVIF and JPEG XL), then the
// file's content. Whatever the content,
// this process must come to no harm, a result must make sense, and the
// workers must go on serving good files after a bad one.
#include "engine/formats/format_home.h"
#include "engine/formats/image_loading.h"
#include "engine/records/image_job.h"
#include "engine/run/profile_job.h"
#include "engine/worker/worker_pool.h"
#include "fuzz_support.h"

#include <FreeImage.h>

#include <array>
#include <fstream>
#include <memory>

namespace {

using namespace scalora;
using fuzzing::check;

struct Format {
    const char* ending;
    std::int16_t code;
};
constexpr std::array<Format, 10> formats{{{".jpg", format_code::jpeg},
                                          {".gif", format_code::gif},
                                          {".png", format_code::png},
                                          {".bmp", format_code::bmp},
                                          {".tiff", format_code::tiff},
                                          {".ico", format_code::ico},
                                          {".webp", format_code::webp},
                                          {".heic", format_code::heif},
                                          {".avif", format_code::avif},
                                          {".jxl", format_code::jxl}}};

constexpr std::int32_t largest_output_side = 48;

// The job a size with a longest side and "Same Format" makes.
ImageJob job_for(const std::filesystem::path& file, std::int16_t format) {
    SizeProfile profile;
    profile.MaxSize = largest_output_side;
    profile.extension = std::string(same_format);
    return job_for_profile(profile, file.string(), format, JobPurpose::single_image);
}

// A small picture that any worker in good health resizes.
std::filesystem::path good_picture() {
    const std::filesystem::path file = fuzzing::scratch_folder() / "good.png";
    FIBITMAP* bitmap = FreeImage_Allocate(30, 20, 24);
    check(bitmap != nullptr && FreeImage_Save(FIF_PNG, bitmap, file.c_str(), 0), "the good picture is written");
    FreeImage_Unload(bitmap);
    return file;
}

struct MemoryClose {
    void operator()(FIMEMORY* memory) const { FreeImage_CloseMemory(memory); }
};
struct BitmapUnload {
    void operator()(FIBITMAP* bitmap) const { FreeImage_Unload(bitmap); }
};

// A finished result holds a picture of the target size in the output format.
void check_result(const PreparedImage& result, std::int16_t format) {
    if (result.status != JobStatus::ok) {
        check(result.encoded.empty(), "a failed job carries no output");
        return;
    }
    check(result.image_size.width >= 1 && result.image_size.height >= 1 && result.image_size.width <= 32767 &&
              result.image_size.height <= 32767,
          "a decoded image has sides from 1 to 32767");
    check(static_cast<double>(result.image_size.width) * result.image_size.height <= 268435456.0,
          "a decoded image has at most 268,435,456 pixels");
    check(result.target_size.width <= largest_output_side && result.target_size.height <= largest_output_side,
          "the target keeps to the longest side");
    check(!result.encoded.empty(), "a finished job carries its output");
    ImageSize read_back;
    if (format_home(format)->decoder == Decoder::image_library) {
        std::string encoded = result.encoded;
        const std::unique_ptr<FIMEMORY, MemoryClose> memory(
            FreeImage_OpenMemory(reinterpret_cast<BYTE*>(encoded.data()), static_cast<DWORD>(encoded.size())));
        const std::unique_ptr<FIBITMAP, BitmapUnload> output(
            FreeImage_LoadFromMemory(static_cast<FREE_IMAGE_FORMAT>(format), memory.get(), 0));
        check(output != nullptr, "the output reads back in its format");
        read_back = {static_cast<std::int32_t>(FreeImage_GetWidth(output.get())),
                     static_cast<std::int32_t>(FreeImage_GetHeight(output.get()))};
    } else {
        // AVIF and JPEG XL outputs are read back by the engine's own decoders.
        const std::filesystem::path file = fuzzing::scratch_folder() / "output";
        std::ofstream(file, std::ios::binary | std::ios::trunc) << result.encoded;
        const LoadedImage output = load_image(file.string(), format);
        check(output.status == LoadStatus::ok, "the output reads back in its format");
        read_back = output.full_size;
    }
    check(read_back == result.target_size, "the output has the target size");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static WorkerPool workers(SCALORA_WORKER_PROGRAM, 1);
    static const std::filesystem::path good = good_picture();
    if (size < 1) return 0;

    const Format& format = formats[data[0] % formats.size()];
    const std::filesystem::path file = fuzzing::scratch_folder() / (std::string("input") + format.ending);
    {
        std::ofstream stream(file, std::ios::binary | std::ios::trunc);
        stream.write(reinterpret_cast<const char*>(data + 1), static_cast<std::streamsize>(size - 1));
    }
    const PreparedImage result = workers.run(job_for(file, format.code));
    check_result(result, kept_format_of(format.code));

    // After a failed job, whose worker may have died, a good picture: the
    // worker must have been replaced.
    if (result.status != JobStatus::ok) {
        const PreparedImage good_result = workers.run(job_for(good, format_code::png));
        check(good_result.status == JobStatus::ok, "the workers still resize a good picture");
        check_result(good_result, format_code::png);
    }
    return 0;
}
