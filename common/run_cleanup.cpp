#include "common/run_cleanup.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdlib>

namespace {

struct RegisteredStep {
    CleanupStep step;
    void* context;
    bool operator==(const RegisteredStep&) const = default;
};

constexpr int MAX_STEPS = 8;
std::array<RegisteredStep, MAX_STEPS> steps{};
int step_count = 0;
StopStep stop_step = nullptr;
StopStep continue_step = nullptr;
int ending_signal_number = 0;

// What the handler touches: a flag and a pipe.
volatile sig_atomic_t pending_signal = 0;
int wake_pipe[2] = {-1, -1};

// The asynchronous signals whose default action ends the process, and Ctrl-Z.
// Faults (SIGSEGV and the like) keep their default: they are bugs, not requests.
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
    pending_signal = signal_number;
    const char byte = 1;
    if (wake_pipe[1] >= 0 && ::write(wake_pipe[1], &byte, 1) < 0) {
        // A full pipe already wakes every wait.
    }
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

void stop_and_continue() {
    if (stop_step) stop_step();
    ::signal(SIGTSTP, SIG_DFL);
    sigset_t tstp;
    sigemptyset(&tstp);
    sigaddset(&tstp, SIGTSTP);
    sigprocmask(SIG_UNBLOCK, &tstp, nullptr);
    ::raise(SIGTSTP);  // stops here until SIGCONT
    install_handler(SIGTSTP);
    if (continue_step) continue_step();
}

[[noreturn]] void end_by_signal(int signal_number) {
    const sigset_t all = handled_signals();
    sigprocmask(SIG_BLOCK, &all, nullptr);  // a second signal must not cut the cleanup short
    ending_signal_number = signal_number;
    run_cleanups();
    ::signal(signal_number, SIG_DFL);
    sigset_t just_this;
    sigemptyset(&just_this);
    sigaddset(&just_this, signal_number);
    ::raise(signal_number);
    sigprocmask(SIG_UNBLOCK, &just_this, nullptr);
    std::_Exit(128 + signal_number);
}

}  // namespace

void add_run_cleanup(CleanupStep step, void* context) {
    const RegisteredStep added{step, context};
    for (int i = 0; i < step_count; ++i)
        if (steps[static_cast<std::size_t>(i)] == added) return;
    if (step_count < MAX_STEPS) steps[static_cast<std::size_t>(step_count++)] = added;
}

void remove_run_cleanup(CleanupStep step, void* context) {
    const RegisteredStep removed{step, context};
    int kept = 0;
    for (int i = 0; i < step_count; ++i)
        if (!(steps[static_cast<std::size_t>(i)] == removed))
            steps[static_cast<std::size_t>(kept++)] = steps[static_cast<std::size_t>(i)];
    step_count = kept;
}

void run_cleanups() {
    while (step_count > 0) {
        const RegisteredStep registered = steps[static_cast<std::size_t>(--step_count)];
        registered.step(registered.context);
    }
}

void set_stop_steps(StopStep before_stop, StopStep after_continue) {
    stop_step = before_stop;
    continue_step = after_continue;
}

void ignore_write_signals() {
    ::signal(SIGPIPE, SIG_IGN);
    ::signal(SIGXFSZ, SIG_IGN);
}

void install_cleanup_signal_handlers() {
    ignore_write_signals();
    if (wake_pipe[0] >= 0) return;
    if (::pipe2(wake_pipe, O_NONBLOCK | O_CLOEXEC) != 0) wake_pipe[0] = wake_pipe[1] = -1;
    for (int s : ENDING_SIGNALS) install_handler(s);
    for (int s = SIGRTMIN; s <= SIGRTMAX; ++s) install_handler(s);
    install_handler(SIGTSTP);
}

int signal_wake_fd() { return wake_pipe[0]; }

int ending_signal() { return ending_signal_number; }

void act_on_pending_signal() {
    const int signal_number = pending_signal;
    if (signal_number == 0) return;
    pending_signal = 0;
    drain_wake_pipe();
    if (signal_number == SIGTSTP)
        stop_and_continue();
    else
        end_by_signal(signal_number);
}

SignalsHeld::SignalsHeld() {
    const sigset_t all = handled_signals();
    sigprocmask(SIG_BLOCK, &all, &previous_);
}

SignalsHeld::~SignalsHeld() {
    sigprocmask(SIG_SETMASK, &previous_, nullptr);
    const bool outermost = sigismember(&previous_, SIGTERM) == 0;
    if (outermost) act_on_pending_signal();  // what arrived meanwhile is acted on now
}
