// AVIF and JPEG XL written by the engine, checked by the formats' own tools
// (heif-info, djxl) and ImageMagick: their sides, alpha, colour profile and
// Exif as the metadata mode says, 10 bits from deep inputs and a lossless
// JPEG XL at quality 100. JPEG XL read upright, and damaged AVIF and JPEG
// XL inputs and answers refused.
#include "engine/formats/content_format.h"
#include "engine/formats/encoded_header.h"
#include "engine/formats/encoded_structure.h"
#include "engine/formats/image_loading.h"
#include "engine/formats/jxl_encoder.h"
#include "engine/photo/colour_profile.h"
#include "engine/pipeline/prepare_image.h"
#include "engine_images.h"
#include "support/run_program.h"
#include "support/temp_folder.h"
#include "tagged_photos.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace scalora {
namespace {

using testing::TempFolder;

struct Written {
    const char* word;
    std::int16_t code;
};
constexpr Written written_formats[] = {{"avif", format_code::avif}, {"jxl", format_code::jxl}};

ImageJob job_for(const std::filesystem::path& input, const Written& output, MetadataMode mode = MetadataMode::keep) {
    ImageJob job;
    job.load_path = input.string();
    job.input_format = content_format(testing::read_file(input), format_code::none);
    job.sizing = {0, 0, 60, 0};
    job.output.extension = output.word;
    job.output.format = output.code;
    job.output.metadata = mode;
    return job;
}

// The job's output, written beside its input as out.<word>.
std::filesystem::path written(const ImageJob& job, const TempFolder& folder) {
    const PreparedImage prepared = prepare_image(job);
    EXPECT_EQ(prepared.status, JobStatus::ok) << prepared.cause;
    const std::filesystem::path file = folder / ("out." + job.output.extension);
    testing::write_file(file, prepared.encoded);
    return file;
}

std::string tool_output(const char* program, const std::vector<std::string>& arguments,
                        const std::filesystem::path& folder) {
    const testing::ProgramRun run = testing::run_program(program, arguments, folder);
    EXPECT_EQ(run.exit_status, 0) << program << ": " << run.errors;
    return run.output;
}

std::string tool_output(const char* program, const std::vector<std::string>& arguments, const TempFolder& folder) {
    return tool_output(program, arguments, folder.path());
}

// ImageMagick's view of the file: the JPEG XL through djxl, which this
// ImageMagick cannot read, as a 16-bit PNG.
std::string magick_view(const std::filesystem::path& file, const std::string& format,
                        const std::vector<std::string>& options = {}) {
    const std::filesystem::path folder = file.parent_path();
    std::string seen = file.filename().string();
    if (file.extension() == ".jxl") {
        tool_output("/usr/bin/djxl", {seen, "seen.png"}, folder);
        seen = "seen.png";
    }
    std::vector<std::string> arguments{seen};
    arguments.insert(arguments.end(), options.begin(), options.end());
    arguments.insert(arguments.end(), {"-format", format, "info:"});
    return tool_output("/usr/bin/convert", arguments, folder);
}

TEST(AvifJxlOutput, EachOpensInItsOwnToolAndInImageMagickWithItsSides) {
    TempFolder folder;
    testing::write_gradient(folder / "wide.jpg", 120, 80);
    for (const Written& format : written_formats) {
        SCOPED_TRACE(format.word);
        const std::filesystem::path file = written(job_for(folder / "wide.jpg", format), folder);
        if (format.code == format_code::avif) {
            EXPECT_NE(tool_output("/usr/bin/heif-info", {file.filename()}, folder).find("60x40"), std::string::npos);
        }
        EXPECT_EQ(magick_view(file, "%w %h"), "60 40");
    }
}

TEST(AvifJxlOutput, TheHalfTransparencyOfAPngStays) {
    TempFolder folder;
    const Bitmap half = testing::gradient_bitmap(80, 80, 32);
    for (unsigned y = 0; y < 80; ++y) {
        BYTE* line = FreeImage_GetScanLine(half.get(), static_cast<int>(y));
        for (unsigned x = 0; x < 80; ++x) line[4 * x + FI_RGBA_ALPHA] = 128;
    }
    testing::write_bitmap(folder / "half.png", format_code::png, half.get());
    for (const Written& format : written_formats) {
        SCOPED_TRACE(format.word);
        const std::filesystem::path file = written(job_for(folder / "half.png", format), folder);
        // This ImageMagick reads an AVIF's alpha as opaque: libheif's own
        // converter gives it a PNG to measure instead.
        std::filesystem::path measured = file;
        if (format.code == format_code::avif) {
            tool_output("/usr/bin/heif-convert", {file.filename(), "alpha.png"}, folder);
            measured = folder / "alpha.png";
        }
        // Opacity as the mean of the alpha channel, 0 to 1.
        const double alpha = std::atof(magick_view(measured, "%[fx:mean]", {"-alpha", "extract"}).c_str());
        EXPECT_NEAR(alpha, 128.0 / 255, 0.02);
    }
}

// A JPEG with the Adobe RGB profile of Ghostscript, a camera's Make and a
// GPS position.
std::filesystem::path tagged_photo(const TempFolder& folder) {
    testing::write_gradient(folder / "photo.jpg", 120, 80);
    testing::run_exiftool(
        folder.path(), {"-q", "-overwrite_original", "-Make=Scalora Camera", "-GPSLatitude=48.85", "-GPSLatitudeRef=N",
                        "-ICC_Profile<=/usr/share/color/icc/ghostscript/a98.icc", "photo.jpg"});
    return folder / "photo.jpg";
}

TEST(AvifJxlOutput, ProfileAndExifGoAsTheMetadataModeSays) {
    TempFolder folder;
    const std::filesystem::path photo = tagged_photo(folder);
    struct Case {
        MetadataMode mode;
        const char* make;
        const char* latitude;
        bool profile;
    };
    const Case cases[] = {
        {MetadataMode::keep, "Scalora Camera", "48.85", true},
        {MetadataMode::no_location, "Scalora Camera", "", true},
        {MetadataMode::none, "", "", false},
    };
    for (const Written& format : written_formats) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(format.word) + " under mode " + std::to_string(static_cast<int>(c.mode)));
            const std::filesystem::path file = written(job_for(photo, format, c.mode), folder);
            const std::string name = file.filename();
            EXPECT_EQ(testing::run_exiftool(folder.path(), {"-s3", "-Make", name}),
                      c.make[0] != '\0' ? std::string(c.make) + "\n" : "");
            EXPECT_EQ(testing::run_exiftool(folder.path(), {"-s3", "-n", "-GPSLatitude", name}),
                      c.latitude[0] != '\0' ? std::string(c.latitude) + "\n" : "");
            // exiftool cannot read a profile inside a JPEG XL codestream; djxl writes it into its PNG.
            std::string profiled = name;
            if (format.code == format_code::jxl) {
                tool_output("/usr/bin/djxl", {name, "seen.png"}, folder);
                profiled = "seen.png";
            }
            const std::string description =
                testing::run_exiftool(folder.path(), {"-s3", "-ProfileDescription", profiled});
            EXPECT_EQ(description.find("Adobe") != std::string::npos || description.find("A98") != std::string::npos ||
                          description.find("a98") != std::string::npos,
                      c.profile)
                << description;
        }
    }
}

TEST(AvifJxlOutput, DeepInputsStayDeeperThanEightBits) {
    TempFolder folder;
    testing::run_convert(folder.path(), {"-size", "80x60", "gradient:#000010-#ffff20", "-depth", "16", "deep.png"});
    testing::write_gradient(folder / "plain.png", 80, 60);
    // The pixel information box gives the bits of each channel.
    const auto avif_depth = [&](const char* input) {
        const std::filesystem::path file = written(job_for(folder / input, written_formats[0]), folder);
        return testing::run_exiftool(folder.path(), {"-s3", "-ImagePixelDepth", file.filename()});
    };
    EXPECT_EQ(avif_depth("deep.png"), "10 10 10\n");
    EXPECT_EQ(avif_depth("plain.png"), "8 8 8\n");
    EXPECT_EQ(magick_view(written(job_for(folder / "deep.png", written_formats[1]), folder), "%z"), "16");
}

TEST(AvifJxlOutput, JpegXlAtQualityOneHundredIsLossless) {
    TempFolder folder;
    testing::write_gradient(folder / "plain.png", 60, 40);
    ImageJob job = job_for(folder / "plain.png", written_formats[1]);
    for (const int quality : {100, 75}) {
        SCOPED_TRACE(quality);
        job.output.quality = quality;
        tool_output("/usr/bin/djxl", {written(job, folder), "back.png"}, folder);
        const testing::ProgramRun compare = testing::run_program(
            "/usr/bin/compare", {"-metric", "AE", "plain.png", "back.png", "null:"}, folder.path());
        EXPECT_EQ(compare.errors == "0", quality == 100) << compare.errors;
    }
}

// An sRGB profile by another name is written as sRGB, whose lossy pixels
// libjxl codes far smaller than those of a profile of their own.
TEST(AvifJxlOutput, AJpegXlOfAnSrgbProfileIsCodedAsSrgb) {
    const std::pair<const char*, bool> profiles[] = {{"/usr/share/color/icc/ghostscript/srgb.icc", true},
                                                     {"/usr/share/color/icc/ghostscript/a98.icc", false},
                                                     {"/usr/share/color/icc/ghostscript/default_gray.icc", false}};
    for (const auto& [file, srgb] : profiles) EXPECT_EQ(is_srgb_profile(testing::read_file(file)), srgb) << file;

    TempFolder folder;
    testing::run_convert(folder.path(), {"-size", "200x150", "plasma:", "-seed", "3", "plain.jpg"});
    testing::run_exiftool(folder.path(), {"-q", "-o", "srgb.jpg",
                                          "-ICC_Profile<=/usr/share/color/icc/ghostscript/srgb.icc", "plain.jpg"});
    const auto bytes_of = [&](const char* input) {
        return std::filesystem::file_size(written(job_for(folder / input, written_formats[1]), folder));
    };
    EXPECT_LT(bytes_of("srgb.jpg"), bytes_of("plain.jpg") * 11 / 10);
}

TEST(AvifJxlOutput, QualityMapsToTheDistanceOfJxlsave) {
    const std::pair<int, double> cases[] = {{90, 1.0}, {75, 2.35}, {30, 6.4}, {10, 12.65}};
    for (const auto& [quality, distance] : cases) EXPECT_NEAR(jxl_distance(quality), distance, 1e-6) << quality;
}

// A camera JPEG stored on its side (Orientation 6) made into a JPEG XL by
// cjxl, which moves the orientation into the codestream and keeps the Exif.
TEST(JxlInput, AnOrientedPictureIsReadUprightOnce) {
    TempFolder folder;
    testing::run_convert(folder.path(), {"-size", "80x40", "xc:red", "-fill", "blue", "-draw", "rectangle 0,0 19,39",
                                         "-quality", "95", "sideways.jpg"});
    testing::run_exiftool(folder.path(), {"-q", "-overwrite_original", "-Orientation#=6", "sideways.jpg"});
    for (const char* lossless_jpeg : {"1", "0"}) {
        SCOPED_TRACE(std::string("lossless_jpeg=") + lossless_jpeg);
        tool_output("/usr/bin/cjxl", {"sideways.jpg", "upright.jxl", std::string("--lossless_jpeg=") + lossless_jpeg},
                    folder);
        const LoadedImage loaded = load_image((folder / "upright.jxl").string(), format_code::jxl);
        ASSERT_EQ(loaded.status, LoadStatus::ok) << loaded.cause;
        EXPECT_EQ(FreeImage_GetWidth(loaded.bitmap.get()), 40u);
        EXPECT_EQ(FreeImage_GetHeight(loaded.bitmap.get()), 80u);
        // Turned clockwise, the blue band on the left lies along the top.
        const BYTE* top = FreeImage_GetScanLine(loaded.bitmap.get(), 79);
        EXPECT_GT(top[20 * 3 + FI_RGBA_BLUE], 200);
        const BYTE* bottom = FreeImage_GetScanLine(loaded.bitmap.get(), 0);
        EXPECT_GT(bottom[20 * 3 + FI_RGBA_RED], 200);

        const std::filesystem::path file = written(job_for(folder / "upright.jxl", {"jpg", format_code::jpeg}), folder);
        EXPECT_EQ(magick_view(file, "%w %h"), "30 60");
        // cjxl keeps the Exif only beside the JPEG it can give back.
        EXPECT_NE(testing::run_exiftool(folder.path(), {"-s3", "-n", "-Orientation", file.filename()}), "6\n");
    }
}

// What a worker would answer, whole and cut short: the run checks it.
TEST(AvifJxlAnswers, SidesAreReadAndOnlyAWholeFileIsTaken) {
    TempFolder folder;
    const std::filesystem::path photo = tagged_photo(folder);
    for (const Written& format : written_formats) {
        SCOPED_TRACE(format.word);
        const PreparedImage prepared = prepare_image(job_for(photo, format));
        ASSERT_EQ(prepared.status, JobStatus::ok) << prepared.cause;
        const std::string& file = prepared.encoded;
        EXPECT_EQ(encoded_sides(file, format.code), (ImageSize{60, 40}));
        EXPECT_TRUE(encoded_is_whole(file, format.code));
        for (const std::size_t cut : {std::size_t{1}, std::size_t{16}, file.size() / 2}) {
            EXPECT_FALSE(encoded_is_whole(file.substr(0, file.size() - cut), format.code)) << cut;
        }
        EXPECT_FALSE(encoded_is_whole(file + std::string(8, '\0'), format.code));
    }
}

// Inputs cut short or overwritten past their header are refused, with why.
TEST(AvifJxlInput, ADamagedFileIsRefusedWithACause) {
    TempFolder folder;
    testing::run_convert(folder.path(), {"-size", "200x150", "plasma:", "-seed", "7", "noisy.png"});
    for (const Written& format : written_formats) {
        ImageJob job = job_for(folder / "noisy.png", format);
        job.sizing = {0, 0, 0, 100};
        const PreparedImage whole = prepare_image(job);
        ASSERT_EQ(whole.status, JobStatus::ok) << whole.cause;
        const std::string& content = whole.encoded;
        std::string overwritten = content;
        for (std::size_t i = overwritten.size() / 2; i < overwritten.size(); ++i) overwritten[i] = '\x5a';
        const std::pair<const char*, std::string> damaged[] = {
            {"cut in half", content.substr(0, content.size() / 2)},
            {"cut by 20 bytes", content.substr(0, content.size() - 20)},
            {"second half overwritten", overwritten},
        };
        for (const auto& [how, bytes] : damaged) {
            SCOPED_TRACE(std::string(format.word) + ": " + how);
            const std::filesystem::path file = folder / (std::string("damaged.") + format.word);
            testing::write_file(file, bytes);
            const PreparedImage read = prepare_image(job_for(file, {"png", format_code::png}));
            EXPECT_EQ(read.status, JobStatus::load_failed);
            EXPECT_FALSE(read.cause.empty());
        }
    }
}

}  // namespace
}  // namespace scalora
