#include "common/signal_holds.h"

#include <atomic>

namespace {

// The saves in progress on every thread, with CLOSING added once the owner
// waits for them to end (no save of another thread starts then), or ACTING
// while the owner acts on a signal.
constexpr int CLOSING = 1 << 30;
constexpr int ACTING = -1;
std::atomic<int> holds{0};
thread_local bool owner_thread = false;
thread_local bool acting_here = false;

int saves_of(int state) { return state & ~CLOSING; }

}  // namespace

void own_signals_on_this_thread() { owner_thread = true; }

bool signals_owned_here() { return owner_thread; }

bool take_signal_hold() {
    if (acting_here) return false;
    int seen = holds.load();
    for (;;) {
        // The owner's own saves go on while it waits for the others': it acts at its next wait.
        if (seen == ACTING || (seen & CLOSING && !owner_thread)) {
            holds.wait(seen);  // woken when the owner has stopped and continued
            seen = holds.load();
        } else if (holds.compare_exchange_weak(seen, seen + 1)) {
            return true;
        }
    }
}

bool give_signal_hold_back() { return saves_of(holds.fetch_sub(1)) == 1; }

bool signals_held_back() { return holds.load() != 0; }

bool begin_acting_on_signal() {
    int seen = holds.load();
    for (;;) {
        if (saves_of(seen) > 0) {
            if (holds.compare_exchange_weak(seen, seen | CLOSING)) return false;
        } else if (holds.compare_exchange_weak(seen, ACTING)) {
            acting_here = true;
            return true;
        }
    }
}

void end_acting_on_signal() {
    acting_here = false;
    holds.store(0);
    holds.notify_all();
}
