// From a size to the job of one input: the format written, the output's
// ending and the library's save flags its format's home makes of the
// options, for the formats that are read only (written as JPEG under "Same
// Format") and for WebP (whose flags carry its quality).
#include "engine/run/profile_job.h"

#include "engine/formats/format_home.h"
#include "engine/formats/webp_format.h"
#include "engine/pixels/resampling_filter.h"
#include "engine/pixels/sharpening.h"

#include <FreeImage.h>

#include <gtest/gtest.h>

namespace scalora {
namespace {

struct Case {
    std::string word;  // the size's format word
    std::string input_name;
    JobPurpose purpose;
    std::int16_t written_format;
    std::string ending;
    int save_flags;
};

std::int16_t format_of(const std::string& name) {
    const ImageFormat* row = format_of_name(name);
    return row != nullptr ? row->code : format_code::none;
}

TEST(ProfileJob, FormatEndingAndSaveFlagsOfEachInput) {
    const std::string same(same_format);
    const int superb = 100;  // the best JPEG quality, as a number in the flags
    const int webp_default = default_webp_quality;
    const Case cases[] = {
        // HEIC and HEIF are not written: "Same Format" makes a JPEG. AVIF
        // and JPEG XL stay themselves.
        {same, "IMG_0001.HEIC", JobPurpose::single_image, format_code::jpeg, "jpg", 0},
        {same, "scan.heif", JobPurpose::single_image, format_code::jpeg, "jpg", 0},
        {same, "clip.avif", JobPurpose::folder_run, format_code::avif, "avif", 0},
        {same, "shot.jxl", JobPurpose::folder_run, format_code::jxl, "jxl", 0},
        // A format word that names no written format keeps the input's, the same way.
        {"heic", "IMG_0001.heic", JobPurpose::single_image, format_code::jpeg, "jpg", 0},
        {"heic", "shot.png", JobPurpose::single_image, format_code::png, "png", 0},
        {"jpg", "IMG_0001.heic", JobPurpose::folder_run, format_code::jpeg, "jpg", superb},
        {"png", "clip.avif", JobPurpose::single_image, format_code::png, "png", 0},
        // WebP is written at its quality, in folder runs too.
        {"webp", "beach.jpg", JobPurpose::single_image, format_code::webp, "webp", webp_default},
        {"webp", "beach.jpg", JobPurpose::folder_run, format_code::webp, "webp", webp_default},
        {"webp", "IMG_0001.HEIC", JobPurpose::folder_run, format_code::webp, "webp", webp_default},
        {same, "banner.WEBP", JobPurpose::single_image, format_code::webp, "WEBP", webp_default},
        {same, "banner.webp", JobPurpose::folder_run, format_code::webp, "webp", webp_default},
        // The others as before.
        {same, "beach.JPG", JobPurpose::single_image, format_code::jpeg, "JPG", 0},
        {same, "shot.png", JobPurpose::folder_run, format_code::png, "png", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word + " / " + c.input_name);
        SizeProfile profile;
        profile.MaxSize = 100;
        profile.extension = c.word;
        const ImageJob job = job_for_profile(profile, "pics/" + c.input_name, format_of(c.input_name), c.purpose);
        EXPECT_EQ(job.input_format, format_of(c.input_name));
        EXPECT_EQ(job.output.format, c.written_format);
        EXPECT_EQ(library_save_flags(job), c.save_flags);
        EXPECT_EQ(output_extension_for(profile, c.input_name), c.ending);
    }
}

TEST(ProfileJob, TheJpegQualityASizeWritesWith) {
    const struct {
        std::string word;
        int quality;  // the size's own; 0 for none
        JobPurpose purpose;
        std::optional<int> written;
    } cases[] = {
        // Without a quality of its own: the library's default for chosen
        // images, its best for folder runs and the sample.
        {"jpg", 0, JobPurpose::single_image, 75},
        {"jpg", 0, JobPurpose::folder_run, 100},
        {"jpg", 0, JobPurpose::sample_preview, 100},
        {std::string(same_format), 0, JobPurpose::single_image, 75},
        {std::string(same_format), 0, JobPurpose::folder_run, 100},
        // A word naming no written format keeps the input's: a JPEG input stays one.
        {"", 0, JobPurpose::folder_run, 100},
        {"xyz", 0, JobPurpose::single_image, 75},
        {"heic", 0, JobPurpose::single_image, 75},
        // The size's own quality holds for every purpose.
        {"jpg", 85, JobPurpose::single_image, 85},
        {"jpg", 85, JobPurpose::folder_run, 85},
        {std::string(same_format), 1, JobPurpose::folder_run, 1},
        // Another format named: no JPEG is written, except as the sample.
        {"png", 0, JobPurpose::single_image, std::nullopt},
        {"webp", 85, JobPurpose::folder_run, std::nullopt},
        {"bmp", 0, JobPurpose::sample_preview, 100},
    };
    for (const auto& c : cases) {
        SizeProfile profile;
        profile.extension = c.word;
        profile.choices.quality = c.quality;
        EXPECT_EQ(jpeg_quality_written(profile, c.purpose), c.written)
            << "'" << c.word << "' quality " << c.quality << " purpose " << static_cast<int>(c.purpose);
    }
}

// A size's filter, sharpening and JPEG options reach its jobs; a size
// without them asks for none, as before.
TEST(ProfileJob, TheFilterAndSharpeningGoWithTheJob) {
    SizeProfile profile;
    profile.extension = "png";
    EXPECT_EQ(output_options_for(profile, format_code::jpeg, JobPurpose::single_image).filter, "");
    EXPECT_EQ(output_options_for(profile, format_code::jpeg, JobPurpose::single_image).sharpen, "");
    EXPECT_FALSE(output_options_for(profile, format_code::jpeg, JobPurpose::single_image).progressive);
    profile.choices.filter = FilterChoice::lanczos;
    profile.choices.sharpen = SharpenChoice::strong;
    profile.choices.progressive = true;
    profile.choices.subsampling = SubsamplingChoice::s422;
    for (const JobPurpose purpose : {JobPurpose::single_image, JobPurpose::folder_run, JobPurpose::sample_preview}) {
        const OutputOptions options = output_options_for(profile, format_code::jpeg, purpose);
        EXPECT_EQ(filter_named(options.filter).name, "lanczos");
        EXPECT_EQ(sharpening_named(options.sharpen), Sharpening::strong);
        EXPECT_TRUE(options.progressive);
        EXPECT_EQ(options.chroma_subsampling, ChromaSubsampling::half_across);
    }
}

// A size's budget goes with its jobs in bytes, and writes a WebP lossy
// as a quality does; a size without one has none.
TEST(ProfileJob, TheBudgetGoesWithTheJobInBytes) {
    SizeProfile profile;
    profile.extension = same_format;
    EXPECT_EQ(output_options_for(profile, format_code::webp, JobPurpose::folder_run).max_bytes, 0);
    EXPECT_EQ(output_options_for(profile, format_code::webp, JobPurpose::folder_run).lossless, Lossless::like_input);
    profile.choices.max_kb = 300;
    for (const JobPurpose purpose : {JobPurpose::single_image, JobPurpose::folder_run, JobPurpose::sample_preview}) {
        const OutputOptions options = output_options_for(profile, format_code::webp, purpose);
        EXPECT_EQ(options.max_bytes, 300'000);
        EXPECT_EQ(options.lossless, Lossless::no);
    }
}

// A box's fit goes with the job only where the size has both sides: a size
// of one side or a longest side keeps the proportions anyway.
TEST(ProfileJob, TheFitGoesWithTheJobOfABox) {
    SizeProfile profile;
    profile.extension = "png";
    profile.Width = 1080;
    profile.Height = 1080;
    EXPECT_EQ(output_options_for(profile, format_code::jpeg, JobPurpose::single_image).fit, FitChoice::stretch);
    profile.choices.fit = FitChoice::pad;
    profile.choices.gravity = GravityChoice::attention;
    profile.choices.background = {0x123456, true};
    for (const JobPurpose purpose : {JobPurpose::single_image, JobPurpose::folder_run, JobPurpose::sample_preview}) {
        const OutputOptions options = output_options_for(profile, format_code::jpeg, purpose);
        EXPECT_EQ(options.fit, FitChoice::pad);
        EXPECT_EQ(options.gravity, GravityChoice::attention);
        EXPECT_EQ(options.background, (BackgroundChoice{0x123456, true}));
    }
    for (const auto& [width, height] : {std::pair(1080, 0), std::pair(0, 1080)}) {
        profile.Width = static_cast<std::int16_t>(width);
        profile.Height = static_cast<std::int16_t>(height);
        EXPECT_EQ(output_options_for(profile, format_code::jpeg, JobPurpose::single_image).fit, FitChoice::stretch);
    }
}

TEST(ProfileJob, TheSampleIsAJpegWhateverTheFormat) {
    for (const char* word : {"webp", "Same Format"}) {
        SizeProfile profile;
        profile.MaxSize = 100;
        profile.extension = word;
        for (const char* name : {"sample.heic", "sample.webp"}) {
            const ImageJob job = job_for_profile(profile, name, format_of(name), JobPurpose::sample_preview);
            EXPECT_EQ(job.output.format, format_code::jpeg) << word << " " << name;
            EXPECT_EQ(job.output.quality, 100) << word << " " << name;
        }
    }
}

// A size's own quality reaches a WebP's flags for every purpose, and no
// flags of a format without a quality.
TEST(ProfileJob, AQualityGoesIntoTheWebpFlagsOnly) {
    const auto flags_of = [](const char* word, int quality, JobPurpose purpose) {
        SizeProfile profile;
        profile.MaxSize = 100;
        profile.extension = word;
        profile.choices.quality = quality;
        return library_save_flags(job_for_profile(profile, "pics/beach.jpg", format_code::jpeg, purpose));
    };
    for (JobPurpose purpose : {JobPurpose::single_image, JobPurpose::folder_run}) {
        EXPECT_EQ(flags_of("webp", 60, purpose), 60);
        EXPECT_EQ(flags_of("webp", 0, purpose), default_webp_quality);
        EXPECT_EQ(flags_of("png", 60, purpose), 0);
    }
    EXPECT_EQ(flags_of("jpg", 0, JobPurpose::single_image), 0);
    EXPECT_EQ(flags_of("jpg", 0, JobPurpose::folder_run), 100);
    EXPECT_EQ(quality_for(format_code::jpeg, 0, JobPurpose::folder_run), 100);
    EXPECT_EQ(quality_for(format_code::webp, 0, JobPurpose::folder_run), 0);
}

TEST(ProfileJob, FewerPicturesThanCoresShareEveryCoreTwiceOver) {
    // Pictures of a run differ in size: with twice as many decoding threads
    // as cores, the larger ones take up the cores the smaller ones leave.
    struct ThreadsCase {
        std::size_t images;
        int cores;
        int threads;
    };
    for (const ThreadsCase& c :
         {ThreadsCase{1, 15, 15}, ThreadsCase{2, 15, 15}, ThreadsCase{7, 15, 5}, ThreadsCase{10, 15, 3},
          ThreadsCase{14, 15, 3}, ThreadsCase{15, 15, 0}, ThreadsCase{40, 15, 0}, ThreadsCase{0, 15, 0},
          ThreadsCase{1, 2, 2}, ThreadsCase{2, 2, 0}, ThreadsCase{1, 1, 0}}) {
        EXPECT_EQ(decoding_threads_for(c.images, c.cores), c.threads)
            << c.images << " pictures, " << c.cores << " cores";
    }
}

TEST(ProfileJob, ALargerFileTakesALargerShareOfTheDecodingThreads) {
    struct SizesCase {
        std::vector<std::uint64_t> sizes;
        int cores;
        std::vector<int> threads;
    };
    constexpr std::uint64_t mb = 1'000'000;
    const std::vector<SizesCase> cases = {
        {{2 * mb, 2 * mb, 2 * mb, 2 * mb, 2 * mb, 2 * mb, 2 * mb}, 15, {5, 5, 5, 5, 5, 5, 5}},  // as evenly
        {{1 * mb, 3 * mb}, 15, {11, 15}},
        {{1 * mb, 1 * mb, 1 * mb, 1 * mb, 4 * mb, 4 * mb, 4 * mb, 4 * mb, 4 * mb, 4 * mb},
         15,
         {2, 2, 2, 2, 4, 4, 4, 4, 4, 4}},
        {{0, 0, 0}, 15, {10, 10, 10}},             // no size known: evenly
        {{1 * mb, 50 * mb}, 3, {2, 3}},            // at most every core
        {{1 * mb, 2 * mb, 3 * mb}, 2, {0, 0, 0}},  // a picture for every core
    };
    for (const SizesCase& c : cases) {
        EXPECT_EQ(decoding_threads_by_size(c.sizes, c.cores), c.threads) << ::testing::PrintToString(c.sizes);
    }
}

}  // namespace
}  // namespace scalora
