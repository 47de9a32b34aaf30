// Telling a worker whose threads wait for each other forever from one that
// works, waits for a while or reads.
#include "engine/worker/stall_watch.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <csignal>
#include <functional>
#include <mutex>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace scalora {
namespace {

// Runs `child` in a process of its own, whose only thread is the one that
// calls it, so that threads other tests leave behind are not looked at; the
// process ends with what `child` gives, or after 10 seconds with 99.
int in_own_process(const std::function<int()>& child) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::alarm(10);
        ::_exit(child());
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 99;
}

// Threads are left running or blocked when the child process ends.
void leave_running(std::function<void()> body) { std::thread(std::move(body)).detach(); }

void compute_forever() {
    std::atomic<unsigned long> sum{0};
    for (;;) sum.fetch_add(1, std::memory_order_relaxed);
}

void wait_forever_on_a_condition() {
    static std::mutex mutex;
    static std::condition_variable never;
    std::unique_lock lock(mutex);
    never.wait(lock, [] { return false; });
}

TEST(StallWatch, OnlyThreadsWaitingWithoutTimeoutWaitForever) {
    struct Case {
        const char* what;
        std::function<void()> start_threads;
        bool forever;
    };
    const Case cases[] = {
        {"no other thread", [] {}, false},
        {"waits on a condition nobody signals", [] { leave_running(wait_forever_on_a_condition); }, true},
        {"waits on a condition, and another joins it",
         [] {
             leave_running([] {
                 std::thread waiter(wait_forever_on_a_condition);
                 waiter.join();
             });
         },
         true},
        {"one waits, one computes",
         [] {
             leave_running(wait_forever_on_a_condition);
             leave_running(compute_forever);
         },
         false},
        {"waits with a timeout", [] { leave_running([] { std::this_thread::sleep_for(std::chrono::hours(1)); }); },
         false},
        {"reads a pipe nobody writes",
         [] {
             leave_running([] {
                 int ends[2];
                 if (::pipe(ends) != 0) return;
                 char byte = 0;
                 [[maybe_unused]] const auto got = ::read(ends[0], &byte, 1);
             });
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(in_own_process([&] {
                      c.start_threads();
                      std::this_thread::sleep_for(std::chrono::milliseconds(300));
                      return other_threads_wait_forever() ? 1 : 0;
                  }),
                  c.forever ? 1 : 0);
    }
}

std::atomic<bool> stall_seen{false};

// The watch calls back while a job runs and the threads wait forever, and
// only then: the child ends with 1 when it was called, with 0 when an alarm
// two seconds on finds it was not.
int watch_while(bool job_running, const std::function<void()>& meanwhile) {
    return in_own_process([&] {
        std::signal(SIGALRM, [](int) { ::_exit(stall_seen ? 1 : 0); });
        ::alarm(2);
        StallWatch watch(
            [&] {
                stall_seen = true;
                ::_exit(1);
            },
            std::chrono::milliseconds(100), 3);
        if (job_running) watch.job_started();
        meanwhile();
        std::this_thread::sleep_for(std::chrono::seconds(5));
        return stall_seen ? 1 : 0;
    });
}

TEST(StallWatch, CallsBackOnlyWhenAJobsThreadsWaitForever) {
    EXPECT_EQ(watch_while(true, wait_forever_on_a_condition), 1) << "a job waiting forever";
    EXPECT_EQ(watch_while(false, wait_forever_on_a_condition), 0) << "no job running: the worker waits for one";
    EXPECT_EQ(watch_while(true, compute_forever), 0) << "a job computing";
    EXPECT_EQ(watch_while(true, [] { std::this_thread::sleep_for(std::chrono::seconds(5)); }), 0)
        << "a job waiting for a while";
}

}  // namespace
}  // namespace scalora
