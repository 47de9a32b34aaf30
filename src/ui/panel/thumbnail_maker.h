// Small pictures of the chosen files, made by a worker process (a file that
// crashes the image library costs its thumbnail, never the window) on a
// thread of their own, so the window answers while they are made.
#pragma once

#include "engine/records/image_size.h"
#include "engine/worker/job_runner.h"
#include "profiles/resize_profile.h"

#include <QImage>
#include <QObject>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace scalora {

class ThumbnailMaker : public QObject {
    Q_OBJECT
public:
    // The most thumbnails made for one choice: a choice of thousands lists
    // the rest without a picture.
    static constexpr std::size_t most_thumbnails = 200;
    // The longest side of a thumbnail, in the picture's pixels.
    static constexpr int thumbnail_side = 64;

    explicit ThumbnailMaker(ImageJobRunner& runner, QObject* parent = nullptr);
    ~ThumbnailMaker() override;

    // Makes the thumbnails of the first most_thumbnails files, in order;
    // those of an earlier choice are given up.
    void start(const std::vector<std::string>& files, const SizeProfile& profile);
    // Gives up the thumbnails not yet made.
    void stop();
    // The thread is between two files or idle: nothing more is being made.
    bool busy() const { return busy_; }

signals:
    // One file's thumbnail, with the picture's own sides (turned by its
    // orientation); a null image and 0x0 when it could not be read.
    void made(int index, const QImage& thumbnail, ImageSize sides);
    // All thumbnails of the choice are made.
    void finished();

private:
    void join();

    ImageJobRunner& runner_;
    std::thread thread_;
    std::atomic<bool> stopping_{false};
    std::atomic<bool> busy_{false};
};

}  // namespace scalora
