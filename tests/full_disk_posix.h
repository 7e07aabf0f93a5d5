// Runs a piece of a test with the size of written files limited to 100
// bytes, which makes writes fail like a full disk, even for root.
#pragma once

#include <sys/resource.h>

#include <csignal>

template <typename Work>
auto with_full_disk(Work work) {
    auto previous_handler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit saved{};
    ::getrlimit(RLIMIT_FSIZE, &saved);
    rlimit small = saved;
    small.rlim_cur = 100;
    ::setrlimit(RLIMIT_FSIZE, &small);
    const auto result = work();
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous_handler);
    return result;
}
