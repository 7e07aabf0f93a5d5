#include "common/run_cleanup.h"

#include <signal.h>

#include <array>
#include <csignal>

namespace {

constexpr int MAX_STEPS = 8;
// Plain data only: the signal handler reads these.
std::array<CleanupStep, MAX_STEPS> steps{};
volatile sig_atomic_t step_count = 0;
volatile sig_atomic_t running = 0;

void on_signal(int signal_number) {
    run_cleanups();
    ::signal(signal_number, SIG_DFL);
    ::raise(signal_number);
}

}  // namespace

void add_run_cleanup(CleanupStep step) {
    for (int i = 0; i < step_count; ++i)
        if (steps[static_cast<std::size_t>(i)] == step) return;
    if (step_count < MAX_STEPS) {
        steps[static_cast<std::size_t>(step_count)] = step;
        step_count = step_count + 1;
    }
}

void remove_run_cleanup(CleanupStep step) {
    int kept = 0;
    for (int i = 0; i < step_count; ++i)
        if (steps[static_cast<std::size_t>(i)] != step) steps[static_cast<std::size_t>(kept++)] = steps[static_cast<std::size_t>(i)];
    step_count = kept;
}

void run_cleanups() {
    if (running) return;
    running = 1;
    while (step_count > 0) {
        step_count = step_count - 1;
        steps[static_cast<std::size_t>(step_count)]();
    }
    running = 0;
}

void install_cleanup_signal_handlers() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    struct sigaction action {};
    action.sa_handler = on_signal;
    sigemptyset(&action.sa_mask);
    for (int s : {SIGINT, SIGTERM, SIGHUP}) sigaction(s, &action, nullptr);
}
