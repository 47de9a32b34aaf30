#include "worker/sandbox.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <initializer_list>
#include <linux/landlock.h>
#include <memory>
#include <sched.h>
#include <seccomp.h>
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

// Newer than the headers of some systems; the kernel says which it knows.
#ifndef LANDLOCK_ACCESS_FS_TRUNCATE
#define LANDLOCK_ACCESS_FS_TRUNCATE (1ULL << 14)
#endif

namespace scalora {

namespace {

using Filter = std::unique_ptr<void, decltype(&seccomp_release)>;

// What decoding, encoding and the worker's own loop call: memory, threads
// and their waits, the clocks, reading and writing the descriptors already
// open, and the limits and priority the worker moves between jobs.
constexpr int allowed_calls[] = {
    // the job socket, the picture's descriptor and the answer
    SCMP_SYS(read),
    SCMP_SYS(readv),
    SCMP_SYS(pread64),
    SCMP_SYS(preadv),
    SCMP_SYS(write),
    SCMP_SYS(writev),
    SCMP_SYS(recvmsg),
    SCMP_SYS(lseek),
    SCMP_SYS(close),
    SCMP_SYS(fstat),
    SCMP_SYS(fcntl),
    SCMP_SYS(poll),
    SCMP_SYS(ppoll),
    // memory
    SCMP_SYS(brk),
    SCMP_SYS(mmap),
    SCMP_SYS(munmap),
    SCMP_SYS(mremap),
    SCMP_SYS(mprotect),
    SCMP_SYS(madvise),
    // threads (libheif's tiles, libde265, the stall watch) and their waits
    SCMP_SYS(futex),
    SCMP_SYS(set_robust_list),
    SCMP_SYS(get_robust_list),
    SCMP_SYS(rseq),
    SCMP_SYS(sched_yield),
    SCMP_SYS(sched_getaffinity),
    SCMP_SYS(gettid),
    SCMP_SYS(getpid),
    SCMP_SYS(membarrier),
    // signals, and the end
    SCMP_SYS(rt_sigreturn),
    SCMP_SYS(rt_sigprocmask),
    SCMP_SYS(rt_sigaction),
    SCMP_SYS(sigaltstack),
    SCMP_SYS(restart_syscall),
    SCMP_SYS(exit),
    SCMP_SYS(exit_group),
    // time and chance
    SCMP_SYS(clock_gettime),
    SCMP_SYS(clock_getres),
    SCMP_SYS(clock_nanosleep),
    SCMP_SYS(nanosleep),
    SCMP_SYS(gettimeofday),
    SCMP_SYS(getrandom),
    // the limits on memory and processor time moved before each job
    SCMP_SYS(getrlimit),
    SCMP_SYS(setrlimit),
    SCMP_SYS(getrusage),
    SCMP_SYS(getpriority),
    SCMP_SYS(sysinfo),
    SCMP_SYS(uname),
#if defined(SCALORA_SANITIZED)
    // AddressSanitizer tells readable memory from the rest by writing it to a pipe.
    SCMP_SYS(pipe),
    SCMP_SYS(pipe2),
#endif
};

// Calls that name a path: they fail as a missing right would, so that a
// library that looks for a file of its own goes on without it and a
// decoder that tries to read one reports the picture unreadable.
constexpr int refused_calls[] = {
    SCMP_SYS(open),     SCMP_SYS(openat),     SCMP_SYS(openat2), SCMP_SYS(creat),     SCMP_SYS(stat),
    SCMP_SYS(lstat),    SCMP_SYS(statx),      SCMP_SYS(access),  SCMP_SYS(faccessat), SCMP_SYS(faccessat2),
    SCMP_SYS(readlink), SCMP_SYS(readlinkat), SCMP_SYS(mkdir),   SCMP_SYS(unlink),    SCMP_SYS(unlinkat),
    SCMP_SYS(getcwd),   SCMP_SYS(socket),
};

std::string failure(const char* what, int error) {
    return std::string("the worker's sandbox could not be set: ") + what + ": " + std::strerror(error);
}

std::string add_filter_rules(scmp_filter_ctx filter) {
    for (const int call : allowed_calls) {
        if (const int error = seccomp_rule_add(filter, SCMP_ACT_ALLOW, call, 0)) return failure("a call", -error);
    }
    for (const int call : refused_calls) {
        if (const int error = seccomp_rule_add(filter, SCMP_ACT_ERRNO(EPERM), call, 0))
            return failure("a refusal", -error);
    }
    const pid_t self = ::getpid();
    const std::initializer_list<std::pair<int, scmp_arg_cmp>> narrowed = {
        // fstat of an open descriptor, as glibc makes it; a path's status is refused above
        {SCMP_SYS(newfstatat), SCMP_A3(SCMP_CMP_MASKED_EQ, AT_EMPTY_PATH, AT_EMPTY_PATH)},
        // threads only, never a new process
        {SCMP_SYS(clone), SCMP_A0(SCMP_CMP_MASKED_EQ, CLONE_THREAD, CLONE_THREAD)},
        // signals to this process only: abort, and the stall watch's end
        {SCMP_SYS(kill), SCMP_A0(SCMP_CMP_EQ, static_cast<scmp_datum_t>(self))},
        {SCMP_SYS(tgkill), SCMP_A0(SCMP_CMP_EQ, static_cast<scmp_datum_t>(self))},
        {SCMP_SYS(prlimit64), SCMP_A0(SCMP_CMP_EQ, 0)},
        {SCMP_SYS(setpriority), SCMP_A1(SCMP_CMP_EQ, 0)},
        {SCMP_SYS(prctl), SCMP_A0(SCMP_CMP_EQ, PR_SET_NAME)},
        {SCMP_SYS(prctl), SCMP_A0(SCMP_CMP_EQ, PR_GET_NAME)},
        {SCMP_SYS(prctl), SCMP_A0(SCMP_CMP_EQ, PR_SET_VMA)},
    };
    for (const auto& [call, argument] : narrowed) {
        if (const int error = seccomp_rule_add(filter, SCMP_ACT_ALLOW, call, 1, argument))
            return failure("a narrowed call", -error);
    }
    // The status of a path, rather than of an open descriptor, fails as an open does.
    if (const int error = seccomp_rule_add(filter, SCMP_ACT_ERRNO(EPERM), SCMP_SYS(newfstatat), 1,
                                           SCMP_A3(SCMP_CMP_MASKED_EQ, AT_EMPTY_PATH, 0)))
        return failure("a refusal", -error);
    // glibc starts threads with clone3 where it can, and with clone where
    // clone3 is not there; clone3's flags lie in memory, out of the
    // filter's sight, so it is said not to be there.
    if (const int error = seccomp_rule_add(filter, SCMP_ACT_ERRNO(ENOSYS), SCMP_SYS(clone3), 0))
        return failure("clone3", -error);
    return {};
}

// A Landlock domain that handles every file access its kernel knows and
// allows none. Nothing when the kernel has no Landlock.
void shut_out_files() {
    const long abi = ::syscall(SYS_landlock_create_ruleset, nullptr, 0, LANDLOCK_CREATE_RULESET_VERSION);
    if (abi < 1) return;  // ENOSYS or EOPNOTSUPP: the filter alone keeps files out
    landlock_ruleset_attr attributes{};
    attributes.handled_access_fs =
        LANDLOCK_ACCESS_FS_EXECUTE | LANDLOCK_ACCESS_FS_WRITE_FILE | LANDLOCK_ACCESS_FS_READ_FILE |
        LANDLOCK_ACCESS_FS_READ_DIR | LANDLOCK_ACCESS_FS_REMOVE_DIR | LANDLOCK_ACCESS_FS_REMOVE_FILE |
        LANDLOCK_ACCESS_FS_MAKE_CHAR | LANDLOCK_ACCESS_FS_MAKE_DIR | LANDLOCK_ACCESS_FS_MAKE_REG |
        LANDLOCK_ACCESS_FS_MAKE_SOCK | LANDLOCK_ACCESS_FS_MAKE_FIFO | LANDLOCK_ACCESS_FS_MAKE_BLOCK |
        LANDLOCK_ACCESS_FS_MAKE_SYM;
    if (abi >= 2) attributes.handled_access_fs |= LANDLOCK_ACCESS_FS_REFER;
    if (abi >= 3) attributes.handled_access_fs |= LANDLOCK_ACCESS_FS_TRUNCATE;
    // Only the fields of the first version are given: every kernel with
    // Landlock takes them.
    const long ruleset = ::syscall(SYS_landlock_create_ruleset, &attributes, sizeof attributes.handled_access_fs, 0);
    if (ruleset < 0) return;
    ::syscall(SYS_landlock_restrict_self, static_cast<int>(ruleset), 0);
    ::close(static_cast<int>(ruleset));
}

}  // namespace

std::string enter_sandbox() {
#if defined(__SANITIZE_ADDRESS__)
    // LeakSanitizer looks for leaks at exit from a process of its own that
    // reads /proc and traces this one, which the sandbox forbids: the look
    // is taken now, and none at exit.
    __lsan_do_leak_check();
#endif
    if (::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0) return failure("no new privileges", errno);
    shut_out_files();
    const Filter filter(seccomp_init(SCMP_ACT_KILL_PROCESS), seccomp_release);
    if (!filter) return failure("the filter", ENOMEM);
    if (std::string why = add_filter_rules(filter.get()); !why.empty()) return why;
    if (const int error = seccomp_load(filter.get())) return failure("the filter", -error);
    return {};
}

}  // namespace scalora
