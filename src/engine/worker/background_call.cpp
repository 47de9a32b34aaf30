/*
 * Hands one function at a time to a thread that is started on first use and kept for later calls.
 * run() publishes a pointer to the work under the mutex and wakes serve(), which calls it
 * unlocked, then records the outcome and signals the eventfd. run() repeats its other task until
 * done_ is set, then rethrows any failure. The destructor wakes the idle thread to end it.
 */
#include "engine/worker/background_call.h"

#include <cstdint>
#include <sys/eventfd.h>
#include <system_error>
#include <utility>
#include <unistd.h>

namespace scalora {

BackgroundCall::~BackgroundCall() {
    if (thread_.joinable()) {
        {
            const std::lock_guard lock(mutex_);
            ending_ = true;
        }
        wake_.notify_all();
        thread_.join();
    }
    // Closed only after the join, since serve() writes to it.
    if (done_fd_ >= 0) ::close(done_fd_);
}

bool BackgroundCall::start() {
    if (thread_.joinable()) return true;
    if (done_fd_ < 0) done_fd_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (done_fd_ < 0) return false;
    try {
        thread_ = std::thread([this] { serve(); });
    } catch (const std::system_error&) {
        return false;
    }
    return true;
}

void BackgroundCall::serve() {
    std::unique_lock lock(mutex_);
    for (;;) {
        // done_ stays true until the next run() clears it, which keeps finished work from being
        // called twice while work_ still points to it.
        wake_.wait(lock, [this] { return ending_ || (work_ != nullptr && !done_); });
        if (ending_) return;
        const std::function<void()>* const work = work_;
        lock.unlock();
        std::exception_ptr failure;
        try {
            (*work)();
        } catch (...) {
            failure = std::current_exception();
        }
        lock.lock();
        failure_ = failure;
        done_ = true;
        const std::uint64_t one = 1;
        // Written with the mutex held: once run() sees done_, the count is there for its read to
        // clear, so the next call starts unsignalled.
        [[maybe_unused]] const ssize_t written = ::write(done_fd_, &one, sizeof one);
    }
}

void BackgroundCall::run(const std::function<void()>& work, const std::function<void(int done_fd)>& meanwhile) {
    if (!start()) return work();
    {
        const std::lock_guard lock(mutex_);
        work_ = &work;
        done_ = false;
        failure_ = nullptr;
    }
    wake_.notify_all();
    for (;;) {
        {
            const std::lock_guard lock(mutex_);
            if (done_) break;
        }
        meanwhile(done_fd_);
    }
    std::uint64_t count = 0;
    [[maybe_unused]] const ssize_t read = ::read(done_fd_, &count, sizeof count);
    std::exception_ptr failure;
    {
        const std::lock_guard lock(mutex_);
        work_ = nullptr;
        failure = std::exchange(failure_, nullptr);
    }
    if (failure) std::rethrow_exception(failure);
}

}  // namespace scalora
