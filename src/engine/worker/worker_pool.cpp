#include "engine/worker/worker_pool.h"

#include "engine/worker/answer_sides.h"
#include "engine/worker/run_timeline.h"
#include "engine/worker/worker_environment.h"
#include "engine/worker/worker_protocol.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace scalora {

namespace {

void close_fd(int& fd) {
    if (fd >= 0) ::close(fd);
    fd = -1;
}

// Small jobs are estimated at little memory; their answers, headers and
// metadata included, may still take this much.
constexpr std::int64_t smallest_answer_bound = std::int64_t{16} << 20;

// A pipe whose ends are not inherited by anything this process starts.
bool make_pipe(int fds[2]) { return ::pipe2(fds, O_CLOEXEC) == 0; }

// True when `result`, and each of its further results, answers `job`.
bool answers_its_job(const PreparedImage& result, const ImageJob& job) {
    if (!is_result_of(result, job.sequence, job.load_path)) return false;
    if (result.further_results.size() != job.further_outputs.size()) return false;
    return std::all_of(result.further_results.begin(), result.further_results.end(), [&](const PreparedImage& further) {
        return is_result_of(further, job.sequence, job.load_path);
    });
}

// What an answer that cannot be used is said to be.
constexpr const char* damaged_answer = "the worker's answer was damaged";

}  // namespace

PreparedImage failed_job(const ImageJob& job, JobStatus status, std::string cause) {
    PreparedImage result;
    result.sequence = job.sequence;
    result.load_path = job.load_path;
    result.status = status;
    result.cause = std::move(cause);
    return result;
}

std::string worker_end_words(int wait_status) {
    if (WIFSIGNALED(wait_status)) {
        const int signal = WTERMSIG(wait_status);
        const std::string words =
            "the worker stopped: killed by signal " + std::to_string(signal) + " (" + ::strsignal(signal) + ")";
        if (signal == SIGSYS) return words + ": its decoder called the system outside the worker's sandbox";
        return words;
    }
    if (WIFEXITED(wait_status)) return "the worker stopped: exit status " + std::to_string(WEXITSTATUS(wait_status));
    return "the worker stopped";
}

WorkerEnd worker_end_of(int wait_status) {
    // Processor time runs out with SIGXCPU; memory, when the system runs
    // out of it, with the kernel's SIGKILL.
    if (WIFSIGNALED(wait_status) && WTERMSIG(wait_status) == SIGXCPU) return WorkerEnd::out_of_time;
    if (WIFSIGNALED(wait_status) && WTERMSIG(wait_status) == SIGKILL) return WorkerEnd::out_of_limits;
    return WorkerEnd::crashed;
}

WorkerPool::WorkerPool(std::filesystem::path worker_program, int workers, std::int64_t memory_budget)
    : program_(std::move(worker_program)),
      workers_(static_cast<std::size_t>(std::max(1, workers))),
      budget_(memory_budget) {
    // A worker that dies while we write to it must not take this process along.
    std::signal(SIGPIPE, SIG_IGN);
}

WorkerPool::~WorkerPool() {
    note_on_timeline("pool-end");
    rest();
    for (Worker& worker : workers_) stop(worker);
    note_on_timeline("workers-gone");
}

void WorkerPool::rest() {
    // Every idle worker is told at once, so that they give back their memory
    // side by side rather than one after another.
    for (Worker& worker : workers_) {
        if (!worker.busy) close_fd(worker.to_worker);
    }
    for (Worker& worker : workers_) {
        if (!worker.busy) stop(worker);
    }
}

void WorkerPool::expect_jobs(std::size_t count, std::size_t needing_codecs) {
    std::size_t running = 0;
    std::size_t with_codecs = 0;
    for (const Worker& worker : workers_) {
        if (worker.pid < 0) continue;
        ++running;
        if (worker.codecs) ++with_codecs;
    }
    // As many start with the codec libraries as the jobs' names ask for;
    // a job whose content asks for them after all starts its worker again.
    for (Worker& worker : workers_) {
        if (running >= count) return;
        if (worker.pid >= 0) continue;
        const bool codecs = with_codecs < needing_codecs;
        if (!start(worker, codecs)) return;  // said when a job is sent to it
        ++running;
        if (codecs) ++with_codecs;
    }
}

bool WorkerPool::start(Worker& worker, bool codecs) {
    int request[2] = {-1, -1};
    int response[2] = {-1, -1};
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, request) != 0 || !make_pipe(response)) {
        send_failure_ = std::string("the worker could not be started: ") + std::strerror(errno);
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
    std::string with_codecs(worker_codecs_option);
    char* argv[] = {program.data(), codecs ? with_codecs.data() : nullptr, nullptr};
    pid_t pid = -1;
    std::vector<std::string> environment = worker_environment(environ);
    std::vector<char*> envp;
    for (std::string& entry : environment) envp.push_back(entry.data());
    envp.push_back(nullptr);
    note_on_timeline("spawn", 0, static_cast<int>(&worker - workers_.data()));
    const int error = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, envp.data());
    note_on_timeline("spawned", 0, static_cast<int>(&worker - workers_.data()));
    posix_spawn_file_actions_destroy(&actions);
    close_fd(request[0]);
    close_fd(response[1]);
    if (error != 0) {
        send_failure_ = std::string("the worker could not be started: ") + std::strerror(error);
        close_fd(request[1]);
        close_fd(response[0]);
        return false;
    }
    worker.pid = pid;
    worker.to_worker = request[1];
    worker.from_worker = response[0];
    worker.busy = false;
    worker.codecs = codecs;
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

WorkerPool::JobFault WorkerPool::fault_of_silent(Worker& worker) {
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
            // A decoder that reached outside the sandbox was reading a file it
            // could not make sense of.
            if (WIFSIGNALED(status) && WTERMSIG(status) == SIGSYS)
                return {JobStatus::load_failed, worker_end_words(status)};
            switch (worker_end_of(status)) {
                case WorkerEnd::out_of_limits: return {JobStatus::too_large, worker_end_words(status)};
                case WorkerEnd::out_of_time: return {JobStatus::too_slow, worker_end_words(status)};
                case WorkerEnd::crashed: break;
            }
            return {JobStatus::worker_failed, worker_end_words(status)};
        }
        if (ended < 0 && errno != EINTR) break;
        ::usleep(10'000);
    }
    stop(worker);
    return {JobStatus::worker_failed, damaged_answer};  // alive, yet it answered nonsense
}

// A worker that died since its last job is replaced once. A worker program
// that cannot be started at all is a broken installation, said once; no job
// is ever run in this process instead.
bool WorkerPool::send(Worker& worker, const std::string& request, int file, bool needs_codecs) {
    const auto give = [&] { return write_frame(worker.to_worker, request) && send_descriptor(worker.to_worker, file); };
    if (needs_codecs && !worker.codecs) stop(worker);
    if (worker.pid >= 0 && give()) return true;
    const bool codecs = worker.codecs || needs_codecs;
    stop(worker);
    if (!start(worker, codecs)) {
        if (!start_failure_told_ && on_start_failure) on_start_failure(program_);
        start_failure_told_ = true;
        return false;
    }
    if (give()) return true;
    send_failure_ = std::string("the job could not be given to the worker: ") + std::strerror(errno);
    stop(worker);
    return false;
}

JobTicket WorkerPool::submit(ImageJob job) {
    job.sequence = next_sequence_++;
    note_on_timeline("submit", job.sequence);
    // A file whose header is not read here (HEIC and AVIF, or a damaged
    // one) is given an equal share of the budget, so that a folder of phone
    // photographs still keeps every worker busy; its worker is held to that
    // share.
    const std::int64_t fair_share = budget_ / static_cast<std::int64_t>(workers_.size());
    // The picture is opened here, once: its header is read from this
    // descriptor and its worker, which can open nothing, is handed it.
    OpenedInput input = open_input(job.load_path);
    if (!input.fd) {
        const JobTicket ticket = job.sequence;
        PreparedImage failed = failed_job(job, JobStatus::load_failed, std::move(input.cause));
        entries_.push_back(Entry{std::move(job), 0, -1, std::move(failed), std::nullopt, {}});
        return ticket;
    }
    JobEstimate estimate = estimate_job(job, input.fd.get());
    const std::int64_t need = estimate.need.value_or(fair_share);
    job.memory_limit = std::min(need, budget_);
    const JobTicket ticket = job.sequence;
    entries_.push_back(Entry{std::move(job), need, -1, std::nullopt, std::move(estimate.input), std::move(input.fd),
                             estimate.needs_codec_libraries});
    dispatch();
    return ticket;
}

void WorkerPool::dispatch() {
    for (Entry& entry : entries_) {
        if (entry.worker >= 0 || entry.result) continue;
        if (entry.need > budget_) {
            entry.result = failed_job(entry.job, JobStatus::too_large);
            continue;
        }
        // Jobs start in their order; a job that does not fit yet waits for
        // the running ones, and the jobs after it wait with it.
        if (entry.need > budget_ - in_use_) return;
        Worker* const idle = idle_worker_for(entry.needs_codecs);
        if (idle == nullptr) return;
        // A job that cannot be sent fails alone, with the reason; the pool
        // goes on with the others.
        bool sent = false;
        try {
            sent = send(*idle, encode_job(entry.job), entry.file.get(), entry.needs_codecs);
        } catch (const std::exception& error) {
            send_failure_ = std::string("the job could not be given to the worker: ") + error.what();
        }
        if (!sent) {
            entry.result = failed_job(entry.job, JobStatus::worker_failed, send_failure_);
            continue;
        }
        entry.file.reset();  // the worker holds it now
        idle->busy = true;
        idle->started = std::chrono::steady_clock::now();
        entry.worker = static_cast<int>(idle - workers_.data());
        note_on_timeline("sent", entry.job.sequence, entry.worker);
        in_use_ += entry.need;
        const auto running = std::count_if(workers_.begin(), workers_.end(), [](const Worker& w) { return w.busy; });
        most_jobs_at_once_ = std::max(most_jobs_at_once_, static_cast<int>(running));
    }
}

WorkerPool::Worker* WorkerPool::idle_worker_for(bool needs_codecs) {
    // Best a running worker as the job needs it, then one with more than it
    // needs, then one yet to start, and last one to start again.
    const auto rank = [needs_codecs](const Worker& worker) {
        if (worker.pid < 0) return 2;
        if (worker.codecs == needs_codecs) return 0;
        return worker.codecs ? 1 : 3;
    };
    Worker* best = nullptr;
    for (Worker& worker : workers_) {
        if (!worker.busy && (best == nullptr || rank(worker) < rank(*best))) best = &worker;
    }
    return best;
}

void WorkerPool::release(Entry& entry) {
    if (entry.worker < 0) return;
    in_use_ -= entry.need;
    entry.worker = -1;
}

// Ends the job that `worker` runs with `result`. Without a usable result, the
// job fails with `fault` when one is given, else as the way its worker ended
// says: too large or too slow after a limit, the worker's fault after a crash.
// An answer for another job, or a picture of other sides than its job gives,
// is the worker's fault too. A worker whose answer is not used is stopped:
// what it would say next cannot be trusted.
void WorkerPool::finish(Worker& worker, std::optional<PreparedImage> result, std::optional<JobFault> fault) {
    const int index = static_cast<int>(&worker - workers_.data());
    const auto entry =
        std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.worker == index && !e.result; });
    bool usable = entry != entries_.end() && result && answers_its_job(*result, entry->job);
    if (result && !usable && !fault) fault = JobFault{JobStatus::worker_failed, damaged_answer};
    if (usable && !answer_has_planned_sides(*result, entry->job, entry->input)) {
        usable = false;
        fault = JobFault{JobStatus::worker_failed, "the worker's answer has other sides than planned"};
    }
    if (!usable) {
        if (!fault) {
            fault = fault_of_silent(worker);
        } else {
            stop(worker);  // still marked busy, so it is killed rather than waited for
        }
    }
    worker.busy = false;
    if (entry == entries_.end()) return;
    release(*entry);
    entry->result = usable ? std::move(*result) : failed_job(entry->job, fault->status, fault->cause);
}

void WorkerPool::take_from(Worker& worker) {
    try {
        if (before_read) before_read();
        // The answer may hold no more than its job's share of the budget: a
        // worker that announces more is not believed.
        const int index = static_cast<int>(&worker - workers_.data());
        const auto entry = std::find_if(entries_.begin(), entries_.end(),
                                        [&](const Entry& e) { return e.worker == index && !e.result; });
        const std::int64_t share = entry != entries_.end() ? std::max(entry->need, smallest_answer_bound) : budget_;
        // A worker that stops halfway through its answer, or trickles it, is
        // given no more than the job's time, and a stop is heard meanwhile.
        const AnswerWait wait{worker.started + job_time_limit, stop_requested};
        const std::size_t further = entry != entries_.end() ? entry->job.further_outputs.size() : 0;
        std::optional<PreparedImage> result = read_result_frame(
            worker.from_worker, static_cast<std::uint64_t>(std::max<std::int64_t>(share, 0)), wait, further);
        if (!result && stop_requested && stop_requested()) {
            return finish(worker, std::nullopt, JobFault{JobStatus::load_failed, {}});
        }
        if (!result && std::chrono::steady_clock::now() >= wait.deadline) {
            return finish(worker, std::nullopt, out_of_time());
        }
        note_on_timeline("answered", entry != entries_.end() ? entry->job.sequence : 0, index);
        if (after_read) after_read(result);
        // A worker that gave no answer is asked how it ended; one that
        // answered for another job is taken as one that babbles.
        finish(worker, std::move(result), std::nullopt);
    } catch (const std::exception& error) {
        // Out of memory, or any other trouble here, while the result was
        // taken: this job fails and its worker goes, the others carry on.
        finish(
            worker, std::nullopt,
            JobFault{JobStatus::worker_failed, std::string("the worker's answer could not be taken: ") + error.what()});
    } catch (...) {
        finish(worker, std::nullopt, JobFault{JobStatus::worker_failed, "the worker's answer could not be taken"});
    }
}

WorkerPool::JobFault WorkerPool::out_of_time() const {
    return {JobStatus::too_slow,
            "the worker was stopped at its time limit of " + std::to_string(job_time_limit.count()) + " s"};
}

bool WorkerPool::wait_for_results(int also_fd) {
    std::vector<pollfd> waits;
    std::vector<Worker*> waiting;
    for (Worker& worker : workers_) {
        if (!worker.busy) continue;
        waits.push_back(pollfd{worker.from_worker, POLLIN, 0});
        waiting.push_back(&worker);
    }
    if (also_fd >= 0) waits.push_back(pollfd{also_fd, POLLIN, 0});
    if (waits.empty()) return false;
    // A stop signal cuts the wait short; the timeout only bounds a signal
    // that came just before it.
    if (::poll(waits.data(), waits.size(), 250) < 0) return false;  // interrupted: look again

    const auto now = std::chrono::steady_clock::now();
    for (std::size_t i = 0; i < waiting.size(); ++i) {
        Worker& worker = *waiting[i];
        if (waits[i].revents != 0) {
            take_from(worker);
        } else if (now - worker.started > job_time_limit) {
            finish(worker, std::nullopt, out_of_time());  // out of time: stop it
        }
    }
    return also_fd >= 0 && waits.back().revents != 0;
}

void WorkerPool::serve_until_readable(int fd) {
    for (;;) {
        // After a stop nothing new starts; the jobs under way go when their results are asked for.
        if (!(stop_requested && stop_requested())) dispatch();
        if (wait_for_results(fd)) return;
    }
}

WorkerPool::Entry* WorkerPool::entry_of(JobTicket ticket) {
    const auto entry =
        std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.job.sequence == ticket; });
    return entry != entries_.end() ? &*entry : nullptr;
}

void WorkerPool::abandon_all() {
    for (Entry& entry : entries_) {
        if (entry.result) continue;
        if (entry.worker >= 0) {
            stop(workers_[static_cast<std::size_t>(entry.worker)]);
            release(entry);
        }
        entry.result = failed_job(entry.job, JobStatus::load_failed);
    }
}

// The job leaves the pool; a worker still running it is stopped.
void WorkerPool::forget(JobTicket ticket) {
    const auto entry =
        std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.job.sequence == ticket; });
    if (entry == entries_.end()) return;
    if (entry->worker >= 0) {
        stop(workers_[static_cast<std::size_t>(entry->worker)]);
        release(*entry);
    }
    entries_.erase(entry);
}

PreparedImage WorkerPool::take_result(JobTicket ticket) {
    // Whatever happens here, the job is gone afterwards.
    struct Forget {
        WorkerPool& pool;
        JobTicket ticket;
        ~Forget() { pool.forget(ticket); }
    } forget_job{*this, ticket};

    if (entry_of(ticket) == nullptr) return PreparedImage{};  // answers no job, so nothing is written from it
    while (!entry_of(ticket)->result) {
        if (stop_requested && stop_requested()) {
            abandon_all();
            break;
        }
        dispatch();
        if (!entry_of(ticket)->result) wait_for_results();
    }
    PreparedImage result = std::move(*entry_of(ticket)->result);
    note_on_timeline("taken", ticket);
    // The worker this job had is free again: the next waiting job starts now
    // rather than at the next call.
    dispatch();
    return result;
}

}  // namespace scalora
