// Waiting on descriptors, cut short by a signal: every wait of the POSIX
// platform files goes through here.
#pragma once

#include <poll.h>
#include <time.h>

#include "common/signal_wait.h"

// Waits like ppoll(2) for up to three descriptors, or until the timeout passes
// (nullptr: no timeout), and wakes when a signal arrives; then acts on it (see
// act_on_pending_signal). Returns how many of the descriptors are ready.
int wait_for_descriptors(RunCleanups& cleanups, pollfd* fds, int count, const timespec* timeout);
