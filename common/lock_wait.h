// Waiting for a lock that other runs hold for moments only (the run log's).
#pragma once

#include <functional>
#include <string>

#include "common/file_error.h"

enum class LockTry { taken, held_by_another, failed };

// Tries the lock again every hundredth until it is taken, for a second at
// most, and gives up at once when a signal asks the run to end (the signal is
// left for the run to act on). A lock held that long is a stuck program, or
// this run's own lock on the same file: the caller goes on without it. False
// with the error (in_use) when it was not taken; try_lock says its own failures.
// (Neither flock nor LockFileEx waits with a time-out.)
bool take_lock_within_a_second(const std::function<LockTry()>& try_lock, FileError* error);
