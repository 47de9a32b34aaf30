/*
 * Makes small JPEG previews of the first files of a choice on one background thread and passes
 * each back as a queued signal. start() ends any earlier run, then gives the new thread its own
 * copies of the file list and profile. Stopping is cooperative: the loop checks a shared flag
 * before and after each job, so stop() waits for the job in hand.
 */
#include "ui/panel/thumbnail_maker.h"

#include "engine/run/image_name.h"
#include "engine/run/profile_job.h"
#include "profiles/image_formats.h"

#include <QMetaObject>

#include <algorithm>
#include <exception>
#include <optional>

namespace scalora {

namespace {

// A job that reads the file and writes a small JPEG of it, whatever the size.
std::optional<ImageJob> thumbnail_job(const std::string& file, const SizeProfile& profile) {
    std::string front;
    const std::int16_t format = image_format_of_name(split_image_path(file).name, front);
    // No job still means a made() for that index, with a null image and 0x0, so later files keep
    // their places.
    if (format == format_code::none) return std::nullopt;
    SizeProfile small = profile;
    small.MultiStep = false;
    small.choices.enlarge = false;
    small.choices.metadata = MetadataMode::none;
    ImageJob job = job_for_profile(small, file, format, JobPurpose::sample_preview);
    // Fresh rules drop the sizes the profile set; the 64-pixel limit is then the one rule set
    // here.
    job.sizing = SizingRules{};
    job.sizing.MaxSize = ThumbnailMaker::thumbnail_side;
    return job;
}

}  // namespace

ThumbnailMaker::ThumbnailMaker(ImageJobRunner& runner, QObject* parent) : QObject(parent), runner_(runner) {}

ThumbnailMaker::~ThumbnailMaker() { stop(); }

void ThumbnailMaker::stop() {
    stopping_ = true;
    join();
}

void ThumbnailMaker::join() {
    // Not joinable before the first start or after a join, so repeated stops pass through.
    // Assigning to a std::thread that is still joinable would terminate the program.
    if (thread_.joinable()) thread_.join();
    busy_ = false;
}

void ThumbnailMaker::start(const std::vector<std::string>& files, const SizeProfile& profile) {
    // Must come before the flag is cleared, or the old thread could miss the request and carry on.
    stop();
    stopping_ = false;
    busy_ = true;
    // Of 500 files the first 200 are copied; of 3, all 3.
    const std::vector<std::string> first(files.begin(), files.begin() + std::min(files.size(), most_thumbnails));
    thread_ = std::thread([this, first, profile] {
        for (std::size_t i = 0; i < first.size() && !stopping_; ++i) {
            QImage thumbnail;
            ImageSize sides;
            if (const std::optional<ImageJob> job = thumbnail_job(first[i], profile)) {
                try {
                    const PreparedImage result = runner_.run(*job);
                    if (result.status == JobStatus::ok) {
                        sides = result.image_size;
                        thumbnail.loadFromData(reinterpret_cast<const uchar*>(result.encoded.data()),
                                               static_cast<int>(result.encoded.size()));
                    }
                } catch (const std::exception&) {
                    // A pool out of step gives no thumbnail; the list still names the file.
                }
            }
            // A stop during the job discards its result.
            if (stopping_) break;
            const int index = static_cast<int>(i);
            QMetaObject::invokeMethod(
                this, [this, index, thumbnail, sides] { emit made(index, thumbnail, sides); }, Qt::QueuedConnection);
        }
        // Cleared before finished() is queued, so that this run no longer counts as busy when the
        // signal arrives.
        busy_ = false;
        if (!stopping_)
            QMetaObject::invokeMethod(
                this, [this] { emit finished(); }, Qt::QueuedConnection);
    });
}

}  // namespace scalora
