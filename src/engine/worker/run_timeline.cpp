/*
 * Appends a line for each event to the file an environment variable names, stamped from the steady
 * clock. The first call opens the file and later calls share it under a mutex; with no file open,
 * a call returns at once.
 */
#include "engine/worker/run_timeline.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <unistd.h>

namespace scalora {

namespace {

struct CloseFile {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

struct Timeline {
    std::unique_ptr<std::FILE, CloseFile> file;
    std::mutex mutex;
};

// Opened on the first event, and flushed as the program ends.
Timeline* timeline() {
    // Initialised once even when threads race here; a null is kept too, so a failed open is not
    // tried again.
    static Timeline* const opened = []() -> Timeline* {
        const char* path = std::getenv("SCALORA_TIMELINE");
        if (path == nullptr || *path == '\0') return nullptr;
        std::FILE* file = std::fopen(path, "ae");
        if (file == nullptr) return nullptr;
        std::setvbuf(file, nullptr, _IOLBF, 0);  // whole lines, as several processes append
        static Timeline kept;
        kept.file.reset(file);
        return &kept;
    }();
    return opened;
}

}  // namespace

void note_on_timeline(std::string_view event, std::uint64_t job, int worker) {
    Timeline* const line = timeline();
    if (line == nullptr) return;
    const auto micros =
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count();
    // Taken after the clock is read, so two threads' lines can land slightly out of time order.
    const std::lock_guard lock(line->mutex);
    std::fprintf(line->file.get(), "%lld %.*s %llu %d %d\n", static_cast<long long>(micros),
                 static_cast<int>(event.size()), event.data(), static_cast<unsigned long long>(job), worker,
                 static_cast<int>(::getpid()));
}

}  // namespace scalora
