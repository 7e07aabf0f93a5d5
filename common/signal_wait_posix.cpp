#include "common/signal_wait.h"

#include "common/run_cleanup.h"

int wait_for_descriptors(pollfd* fds, int count, const timespec* timeout) {
    pollfd all[4];
    for (int i = 0; i < count && i < 3; ++i) all[i] = fds[i];
    const int n = count < 3 ? count : 3;
    all[n] = {signal_wake_fd(), POLLIN, 0};  // a negative descriptor is skipped
    const int result = ::ppoll(all, static_cast<nfds_t>(n + 1), timeout, nullptr);
    int ready = 0;
    for (int i = 0; i < n; ++i) {
        fds[i].revents = result > 0 ? all[i].revents : 0;
        if (fds[i].revents) ++ready;
    }
    act_on_pending_signal();
    return ready;
}

std::int64_t monotonic_ns() {
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return std::int64_t{now.tv_sec} * 1000000000 + now.tv_nsec;
}

void sleep_until_monotonic_ns(std::int64_t when_ns) {
    for (std::int64_t left = when_ns - monotonic_ns(); left > 0; left = when_ns - monotonic_ns()) {
        const timespec span{static_cast<time_t>(left / 1000000000), static_cast<long>(left % 1000000000)};
        wait_for_descriptors(nullptr, 0, &span);
    }
}
