// One call at a time on a thread of its own, while the calling thread does
// something else until it is done: writing a file (whose flush to disk may
// stall for tens of milliseconds) while the workers are kept fed.
#pragma once

#include <condition_variable>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>

namespace scalora {

class BackgroundCall {
public:
    BackgroundCall() = default;
    BackgroundCall(const BackgroundCall&) = delete;
    BackgroundCall& operator=(const BackgroundCall&) = delete;
    ~BackgroundCall();

    // Runs `work` on the thread and meanwhile, on this one, `meanwhile` with
    // a file descriptor that becomes readable once `work` is done (it may be
    // called again until then). Returns when `work` is done, rethrowing what
    // it threw. Without a thread to be had, `work` runs here.
    void run(const std::function<void()>& work, const std::function<void(int done_fd)>& meanwhile);

private:
    void serve();
    bool start();

    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable wake_;
    const std::function<void()>* work_ = nullptr;
    bool done_ = false;
    bool ending_ = false;
    std::exception_ptr failure_;
    int done_fd_ = -1;  // an eventfd, written when a call is done
};

}  // namespace scalora
