/*
 * Turns a single lock attempt into a bounded wait: try, check a monotonic deadline, then pause in
 * a wait that a signal cuts short.
 */
#include "common/lock_wait.h"

#include <algorithm>
#include <cstdint>

#include "common/signal_wait.h"

namespace {

constexpr std::int64_t LOCK_WAIT_NS = 1000000000;
constexpr std::int64_t LOCK_RETRY_NS = 10000000;

}  // namespace

bool take_lock_within_a_second(const std::function<LockTry()>& try_lock, FileError* error) {
    const std::int64_t until = monotonic_ns() + LOCK_WAIT_NS;
    for (;;) {
        const LockTry tried = try_lock();
        if (tried != LockTry::held_by_another) return tried == LockTry::taken;
        // Checked after the try, so at least one attempt is made. With 4 ms left the pause is 4
        // ms, not 10.
        const std::int64_t left = until - monotonic_ns();
        if (left <= 0) {
            set_file_error(error, {FileErrorKind::in_use, "locked by another program for more than a second"});
            return false;
        }
        if (signal_arrived_within(std::min(left, LOCK_RETRY_NS))) {
            set_file_error(error, {FileErrorKind::in_use, "locked by another program; a signal ended the wait"});
            return false;
        }
    }
}
