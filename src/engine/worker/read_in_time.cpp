#include "engine/worker/read_in_time.h"

#include <condition_variable>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

namespace scalora {

namespace {

// Shared by the waiting caller and the reading thread: whichever is last lets it go.
struct ReadState {
    std::mutex mutex;
    std::condition_variable done_signal;
    bool done = false;
    std::optional<std::string> result;
};

}  // namespace

std::optional<std::string> read_in_time(std::function<std::optional<std::string>()> read,
                                        std::chrono::milliseconds time) {
    const auto state = std::make_shared<ReadState>();
    try {
        std::thread([state, read = std::move(read)] {
            std::optional<std::string> result;
            try {
                result = read();
            } catch (...) {
                result.reset();
            }
            const std::lock_guard lock(state->mutex);
            state->result = std::move(result);
            state->done = true;
            state->done_signal.notify_all();
        }).detach();
    } catch (const std::system_error&) {
        return std::nullopt;  // no thread to be had: no bytes either
    }
    std::unique_lock lock(state->mutex);
    if (!state->done_signal.wait_for(lock, time, [&] { return state->done; })) return std::nullopt;
    return std::move(state->result);
}

}  // namespace scalora
