#include "common/signal_wait_posix.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "common/run_cleanup.h"
#include "common/signal_holds.h"

namespace {

// What the handler touches, and the only state of this file: the signal that
// arrived and the pipe that wakes the owner's waits. Both belong to the
// process, not to a run, and are safe to touch from a handler on any thread
// (a lock-free atomic is); the run's cleanups are handed to each wait instead.
std::atomic<int> pending_signal{0};
static_assert(std::atomic<int>::is_always_lock_free);
int wake_pipe[2] = {-1, -1};

void wake_the_owner() {
    const char byte = 1;
    if (wake_pipe[1] >= 0 && ::write(wake_pipe[1], &byte, 1) < 0) {
        // A full pipe already wakes the owner.
    }
}

// Only the owner's waits watch the pipe: another thread's would take the
// owner's wake-up, or, never acting, wake for it again and again.
int wake_descriptor() { return signals_owned_here() ? wake_pipe[0] : -1; }

// The asynchronous signals whose default action ends the process, and Ctrl-Z.
// Faults (SIGSEGV and the like) keep their default: they are bugs, not requests.
// SIGPWR and SIGSTKFLT are Linux's own; the BSDs and macOS have SIGINFO instead.
const int ENDING_SIGNALS[] = {SIGHUP,  SIGINT,    SIGQUIT, SIGTERM, SIGALRM, SIGUSR1, SIGUSR2,
                              SIGVTALRM, SIGPROF, SIGIO,   SIGPWR,  SIGSTKFLT};

sigset_t handled_signals() {
    sigset_t set;
    sigemptyset(&set);
    for (int s : ENDING_SIGNALS) sigaddset(&set, s);
    for (int s = SIGRTMIN; s <= SIGRTMAX; ++s) sigaddset(&set, s);
    sigaddset(&set, SIGTSTP);
    return set;
}

void record_signal(int signal_number) {
    const int saved_errno = errno;
    pending_signal.store(signal_number);
    wake_the_owner();
    errno = saved_errno;
}

void install_handler(int signal_number) {
    struct sigaction current {};
    if (sigaction(signal_number, nullptr, &current) != 0) return;
    if (current.sa_handler == SIG_IGN) return;  // nohup, a background job: stays ignored
    struct sigaction action {};
    action.sa_handler = record_signal;
    action.sa_mask = handled_signals();
    action.sa_flags = 0;  // no SA_RESTART: a blocking call returns EINTR and the run looks
    sigaction(signal_number, &action, nullptr);
}

void drain_wake_pipe() {
    char buffer[64];
    while (wake_pipe[0] >= 0 && ::read(wake_pipe[0], buffer, sizeof buffer) > 0) {
    }
}

void stop_and_continue(RunCleanups& cleanups) {
    before_stop(cleanups);
    ::signal(SIGTSTP, SIG_DFL);
    sigset_t tstp;
    sigemptyset(&tstp);
    sigaddset(&tstp, SIGTSTP);
    pthread_sigmask(SIG_UNBLOCK, &tstp, nullptr);
    ::raise(SIGTSTP);  // stops here until SIGCONT
    install_handler(SIGTSTP);
    after_continue(cleanups);
}

[[noreturn]] void end_by_signal(RunCleanups& cleanups, int signal_number) {
    const sigset_t all = handled_signals();
    pthread_sigmask(SIG_BLOCK, &all, nullptr);  // a second signal must not cut the cleanup short
    cleanups.ending_signal_name = ::strsignal(signal_number);
    cleanups.ending_status = 128 + signal_number;
    run_cleanups(cleanups);
    ::signal(signal_number, SIG_DFL);
    sigset_t just_this;
    sigemptyset(&just_this);
    sigaddset(&just_this, signal_number);
    ::raise(signal_number);
    pthread_sigmask(SIG_UNBLOCK, &just_this, nullptr);
    std::_Exit(128 + signal_number);
}

}  // namespace

void ignore_write_signals() {
    ::signal(SIGPIPE, SIG_IGN);
    ::signal(SIGXFSZ, SIG_IGN);
}

void install_cleanup_signal_handlers() {
    ignore_write_signals();
    if (wake_pipe[0] >= 0) return;
    if (::pipe2(wake_pipe, O_NONBLOCK | O_CLOEXEC) != 0) wake_pipe[0] = wake_pipe[1] = -1;
    own_signals_on_this_thread();
    for (int s : ENDING_SIGNALS) install_handler(s);
    for (int s = SIGRTMIN; s <= SIGRTMAX; ++s) install_handler(s);
    install_handler(SIGTSTP);
}

void act_on_pending_signal(RunCleanups& cleanups) {
    if (!signals_owned_here() || pending_signal.load() == 0) return;
    if (!begin_acting_on_signal()) return;  // a save holds it; its end wakes this thread
    const int signal_number = pending_signal.exchange(0);
    drain_wake_pipe();
    if (signal_number == SIGTSTP) {
        stop_and_continue(cleanups);
        end_acting_on_signal();
    } else {
        end_by_signal(cleanups, signal_number);
    }
}

SignalsHeld::SignalsHeld() {
    const sigset_t all = handled_signals();
    sigset_t previous;
    pthread_sigmask(SIG_BLOCK, &all, &previous);
    outermost_ = sigismember(&previous, SIGTERM) == 0;
    counted_ = take_signal_hold();
}

SignalsHeld::~SignalsHeld() {
    if (counted_ && give_signal_hold_back() && pending_signal.load() != 0) wake_the_owner();
    if (!outermost_) return;
    const sigset_t all = handled_signals();
    pthread_sigmask(SIG_UNBLOCK, &all, nullptr);  // what arrived meanwhile is recorded now and wakes the owner
}

int wait_for_descriptors(RunCleanups& cleanups, pollfd* fds, int count, const timespec* timeout) {
    pollfd all[4];
    for (int i = 0; i < count && i < 3; ++i) all[i] = fds[i];
    const int n = count < 3 ? count : 3;
    all[n] = {wake_descriptor(), POLLIN, 0};  // a negative descriptor is skipped
    const int result = ::ppoll(all, static_cast<nfds_t>(n + 1), timeout, nullptr);
    int ready = 0;
    for (int i = 0; i < n; ++i) {
        fds[i].revents = result > 0 ? all[i].revents : 0;
        if (fds[i].revents) ++ready;
    }
    // Woken while a save held the signal: the save's end wakes the owner again.
    if (result > 0 && all[n].revents) drain_wake_pipe();
    act_on_pending_signal(cleanups);
    return ready;
}

std::int64_t monotonic_ns() {
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return std::int64_t{now.tv_sec} * 1000000000 + now.tv_nsec;
}

void sleep_until_monotonic_ns(RunCleanups& cleanups, std::int64_t when_ns) {
    for (std::int64_t left = when_ns - monotonic_ns(); left > 0; left = when_ns - monotonic_ns()) {
        const timespec span{static_cast<time_t>(left / 1000000000), static_cast<long>(left % 1000000000)};
        wait_for_descriptors(cleanups, nullptr, 0, &span);
    }
}

bool signal_arrived_within(std::int64_t span_ns) {
    if (pending_signal.load() != 0) return true;
    pollfd wake{wake_descriptor(), POLLIN, 0};  // a negative descriptor is skipped: a sleep alone
    const timespec span{static_cast<time_t>(span_ns / 1000000000), static_cast<long>(span_ns % 1000000000)};
    ::ppoll(&wake, 1, &span, nullptr);
    return pending_signal.load() != 0;
}
