// Signals and the waits they cut short, as every platform offers them. A signal
// (on Windows a console control event) only records itself and wakes the wait
// the run is in; the run then acts on it in normal context: it does the run's
// cleanups and ends by that signal, or, for Ctrl-Z, gives the terminal back,
// stops, and takes it again when it continues.
//
// Threads: the thread that installs the handlers owns them, a tool's main
// thread (the run's). Only its waits wake for a signal and only it acts on one;
// a wait or act_on_pending_signal on any other thread leaves the signal to
// the owner. A save (SignalsHeld) on any thread holds the signal back from the
// owner until every save has ended. The desk does not install them: its main
// thread takes its signals itself and stops the runs of its worker threads
// through their links.
//
// The POSIX side is common/signal_wait_posix.* (waits on descriptors there),
// what both platforms share common/signal_holds.*.
#pragma once

#include <cstdint>

struct RunCleanups;

// Ignores SIGPIPE and SIGXFSZ, so that a write that fails (a closed pipe, the
// file-size limit) is reported where it happens.
void ignore_write_signals();
// Installs the handlers (once per process) for the signals whose default ends
// or stops the process; a signal ignored when the tool started stays ignored.
void install_cleanup_signal_handlers();
// In normal context, after a wait: acts on a signal that arrived. Returns at
// once when none did, and after the stop for Ctrl-Z; for any other signal it
// runs the cleanups and ends the process by that signal.
void act_on_pending_signal(RunCleanups& cleanups);

// Holds back the handled signals for the life of the object, on whichever
// thread it lives. One that arrived meanwhile stays recorded, and the owner's
// next wait (or the end of the run) acts on it once no thread holds it.
class SignalsHeld {
public:
    SignalsHeld();
    ~SignalsHeld();
    SignalsHeld(const SignalsHeld&) = delete;
    SignalsHeld& operator=(const SignalsHeld&) = delete;

private:
    bool outermost_;  // the thread's first hold, which alone gives its signals back
    bool counted_;    // counted among the holds of every thread (the acting thread's own are not)
};

// Sleeps until that monotonic time, in nanoseconds, acting on signals.
void sleep_until_monotonic_ns(RunCleanups& cleanups, std::int64_t when_ns);

// Sleeps for up to span_ns, or until a signal arrives: true when one has
// (arrived now or before), left recorded for the run to act on. For a wait
// that must end early and be said before the run acts on the signal.
bool signal_arrived_within(std::int64_t span_ns);

// Now on the monotonic clock, in nanoseconds.
std::int64_t monotonic_ns();
