#include "engine/worker_pool.h"

#include "engine/worker_protocol.h"

#include <algorithm>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace scalora {

namespace {

void close_fd(int& fd) {
    if (fd >= 0) ::close(fd);
    fd = -1;
}

// A pipe whose ends are not inherited by anything this process starts.
bool make_pipe(int fds[2]) { return ::pipe2(fds, O_CLOEXEC) == 0; }

}  // namespace

PreparedImage failed_in_worker(WorkerEnd end) {
    PreparedImage result;
    result.status = end == WorkerEnd::crashed ? JobStatus::load_failed : JobStatus::too_large;
    return result;
}

WorkerEnd worker_end_of(int wait_status) {
    // Processor time runs out with SIGXCPU; memory, when the system runs
    // out of it, with the kernel's SIGKILL.
    if (WIFSIGNALED(wait_status) && (WTERMSIG(wait_status) == SIGXCPU || WTERMSIG(wait_status) == SIGKILL)) {
        return WorkerEnd::out_of_limits;
    }
    return WorkerEnd::crashed;
}

WorkerPool::WorkerPool(std::filesystem::path worker_program, int workers)
    : program_(std::move(worker_program)), workers_(static_cast<std::size_t>(std::max(1, workers))) {
    // A worker that dies while we write to it must not take this process along.
    std::signal(SIGPIPE, SIG_IGN);
}

WorkerPool::~WorkerPool() {
    for (Worker& worker : workers_) stop(worker);
}

bool WorkerPool::start(Worker& worker) {
    int request[2] = {-1, -1};
    int response[2] = {-1, -1};
    if (!make_pipe(request) || !make_pipe(response)) {
        for (int* fd : {&request[0], &request[1], &response[0], &response[1]}) close_fd(*fd);
        return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, request[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, response[1], STDOUT_FILENO);
    // What the library or the C runtime says as a worker dies is no message
    // for the person: the file it was reading is reported instead.
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    std::string program = program_.string();
    char* argv[] = {program.data(), nullptr};
    pid_t pid = -1;
    const int error = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    close_fd(request[0]);
    close_fd(response[1]);
    if (error != 0) {
        close_fd(request[1]);
        close_fd(response[0]);
        return false;
    }
    worker.pid = pid;
    worker.to_worker = request[1];
    worker.from_worker = response[0];
    worker.busy = false;
    return true;
}

void WorkerPool::stop(Worker& worker) {
    if (worker.pid < 0) return;
    close_fd(worker.to_worker);  // an idle worker ends when its input ends
    if (worker.busy) ::kill(worker.pid, SIGKILL);
    close_fd(worker.from_worker);
    while (::waitpid(worker.pid, nullptr, 0) < 0 && errno == EINTR) {}
    worker.pid = -1;
    worker.busy = false;
}

WorkerEnd WorkerPool::end_of_silent(Worker& worker) {
    // It has closed its output, so it is ending or has ended; give it a
    // moment to be gone before it is stopped by force.
    int status = 0;
    for (int wait = 0; wait < 100; ++wait) {
        const pid_t ended = ::waitpid(worker.pid, &status, WNOHANG);
        if (ended == worker.pid) {
            worker.pid = -1;
            worker.busy = false;
            close_fd(worker.to_worker);
            close_fd(worker.from_worker);
            return worker_end_of(status);
        }
        if (ended < 0 && errno != EINTR) break;
        ::usleep(10'000);
    }
    stop(worker);
    return WorkerEnd::crashed;  // alive, yet it answered nonsense
}

void WorkerPool::submit(ImageJob job) {
    entries_.push_back(Entry{std::move(job), -1, std::nullopt});
    dispatch();
}

void WorkerPool::dispatch() {
    for (Entry& entry : entries_) {
        if (entry.worker >= 0 || entry.result) continue;
        const auto idle = std::find_if(workers_.begin(), workers_.end(), [](const Worker& w) { return !w.busy; });
        if (idle == workers_.end()) return;
        Worker& worker = *idle;
        const std::string request = encode_job(entry.job);
        // A worker that died since its last job is replaced once; a worker
        // program that cannot be started at all leaves the job to this process.
        bool sent = worker.pid >= 0 && write_frame(worker.to_worker, request);
        if (!sent) {
            stop(worker);
            sent = start(worker) && write_frame(worker.to_worker, request);
        }
        if (!sent) {
            stop(worker);
            entry.result = prepare_image(entry.job);
            continue;
        }
        worker.busy = true;
        worker.started = std::chrono::steady_clock::now();
        entry.worker = static_cast<int>(idle - workers_.begin());
    }
}

void WorkerPool::finish(Worker& worker, std::optional<PreparedImage> result, bool timed_out) {
    const int index = static_cast<int>(&worker - workers_.data());
    // A worker that gave no result is stopped; how it ended names the file's fault.
    WorkerEnd end = WorkerEnd::crashed;
    if (!result && timed_out) {
        stop(worker);
        end = WorkerEnd::out_of_limits;
    } else if (!result) {
        end = end_of_silent(worker);
    }
    for (Entry& entry : entries_) {
        if (entry.worker != index || entry.result) continue;
        entry.result = result ? std::move(*result) : failed_in_worker(end);
        entry.worker = -1;
        break;
    }
    worker.busy = false;
}

void WorkerPool::wait_for_results() {
    std::vector<pollfd> waits;
    std::vector<Worker*> waiting;
    for (Worker& worker : workers_) {
        if (!worker.busy) continue;
        waits.push_back(pollfd{worker.from_worker, POLLIN, 0});
        waiting.push_back(&worker);
    }
    if (waits.empty()) return;
    if (::poll(waits.data(), waits.size(), 1000) < 0) return;  // interrupted: look again

    const auto now = std::chrono::steady_clock::now();
    for (std::size_t i = 0; i < waits.size(); ++i) {
        Worker& worker = *waiting[i];
        if (waits[i].revents != 0) {
            finish(worker, read_result_frame(worker.from_worker), false);
        } else if (now - worker.started > job_time_limit) {
            finish(worker, std::nullopt, true);  // out of time: stop it
        }
    }
}

PreparedImage WorkerPool::next_result() {
    while (!entries_.front().result) {
        dispatch();
        if (!entries_.front().result) wait_for_results();
    }
    PreparedImage result = std::move(*entries_.front().result);
    entries_.pop_front();
    dispatch();
    return result;
}

}  // namespace scalora
