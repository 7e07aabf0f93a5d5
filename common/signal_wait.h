// Waiting that a signal cuts short: every wait of the tools goes through here.
#pragma once

#include <poll.h>
#include <time.h>

#include <cstdint>

// Waits like ppoll(2) for up to three descriptors, or until the timeout passes
// (nullptr: no timeout), and wakes when a signal arrives; then acts on it (see
// act_on_pending_signal). Returns how many of the descriptors are ready.
int wait_for_descriptors(pollfd* fds, int count, const timespec* timeout);

// Sleeps until the CLOCK_MONOTONIC time, in nanoseconds, acting on signals.
void sleep_until_monotonic_ns(std::int64_t when_ns);

// Now on CLOCK_MONOTONIC, in nanoseconds.
std::int64_t monotonic_ns();
