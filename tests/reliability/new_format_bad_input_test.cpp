// The damaged WebP, HEIC and AVIF files of the bad-input corpus, each run as
// a job in the worker as the programs run them: refused (as too large where
// the header declares huge sides), never resized from made-up pixels, and
// the worker still serves a good picture afterwards.
#include "engine/run/profile_job.h"
#include "engine/worker/worker_pool.h"
#include "reliability/bad_corpus.h"
#include "support/heif_images.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

namespace scalora {
namespace {

namespace fs = std::filesystem;
using testing::CorpusCase;
using testing::Expect;

std::int16_t format_of(const std::string& name) {
    const ImageFormat* row = format_of_name(name);
    return row != nullptr ? row->code : format_code::none;
}

// Thumbnails as the default size makes them; HEIF inputs are written as JPEG.
ImageJob thumbnail_job(const fs::path& file, std::int16_t format) {
    SizeProfile thumbnails;
    thumbnails.MaxSize = 100;
    thumbnails.MultiStep = true;
    thumbnails.extension = std::string(same_format);
    return job_for_profile(thumbnails, file.string(), format, JobPurpose::single_image);
}

TEST(NewFormatBadInput, EachDamagedFileIsRefusedInTheWorker) {
    testing::TempFolder folder;
    const std::vector<CorpusCase> cases = testing::make_new_format_corpus(folder.path());
    for (const std::string& ending : testing::new_format_endings()) {
        EXPECT_TRUE(std::any_of(cases.begin(), cases.end(),
                                [&](const CorpusCase& c) { return c.name.ends_with("." + ending); }))
            << "no cases for ." << ending;
    }
    testing::HeifPicture good_picture;
    testing::write_heif_picture(folder / "good.heic", good_picture);

    WorkerPool workers(SCALORA_WORKER_PROGRAM, 1);
    for (const CorpusCase& c : cases) {
        SCOPED_TRACE(c.name + ": " + c.what);
        const PreparedImage result = workers.run(thumbnail_job(folder / c.name, format_of(c.name)));
        switch (c.expect) {
            case Expect::too_large: EXPECT_EQ(result.status, JobStatus::too_large); break;
            case Expect::resized: EXPECT_EQ(result.status, JobStatus::ok); break;
            case Expect::refused_or_resized:
                if (result.status == JobStatus::ok) {
                    EXPECT_EQ(result.target_size, (ImageSize{100, 100}));
                    break;
                }
                [[fallthrough]];
            default: EXPECT_EQ(result.status, JobStatus::load_failed); break;
        }
        if (result.status != JobStatus::ok) {
            EXPECT_TRUE(result.encoded.empty());
        }
        const PreparedImage good = workers.run(thumbnail_job(folder / "good.heic", format_code::heif));
        EXPECT_EQ(good.status, JobStatus::ok) << "the worker no longer serves a good picture";
    }
}

}  // namespace
}  // namespace scalora
