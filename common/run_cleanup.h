// One place where a run registers what must be undone at its end: the serial
// port's settings, then the terminal, newest first.
//
// Signals: the handlers only record the signal and wake the wait the run is
// in (every wait polls signal_wake_fd() beside what it waits for and then
// calls act_on_pending_signal()). The run then puts port and screen back in
// normal context and ends by the same signal. Ctrl-Z puts the terminal back,
// stops, and brings the screen back when the run continues.
#pragma once

#include <signal.h>

// A step and what it works on (the link whose port it restores, say).
using CleanupStep = void (*)(void* context);

// Registers a step; a step registered twice with the same context runs once.
void add_run_cleanup(CleanupStep step, void* context = nullptr);
// Removes a step that has been done in the normal course of the run.
void remove_run_cleanup(CleanupStep step, void* context = nullptr);
// Runs and removes all registered steps, newest first.
void run_cleanups();

// The steps around a stop by Ctrl-Z: put the terminal back, bring the screen back.
using StopStep = void (*)();
void set_stop_steps(StopStep before_stop, StopStep after_continue);

// Ignores SIGPIPE and SIGXFSZ, so that a write that fails (a closed pipe, the
// file-size limit) is reported where it happens.
void ignore_write_signals();
// Installs the handlers (once per process) for the signals whose default ends
// or stops the process; a signal ignored when the tool started stays ignored.
void install_cleanup_signal_handlers();
// Readable while a signal waits to be acted on; -1 before the handlers exist.
int signal_wake_fd();
// In normal context, after a wait: acts on a signal that arrived. Returns at
// once when none did, and after the stop for Ctrl-Z; for any other signal it
// runs the cleanups and ends the process by that signal.
void act_on_pending_signal();
// The signal that is ending the process, for a cleanup step to name; 0 otherwise.
int ending_signal();

// Holds back the handled signals for the life of the object; one that arrived
// meanwhile is acted on when the outermost hold ends.
class SignalsHeld {
public:
    SignalsHeld();
    ~SignalsHeld();
    SignalsHeld(const SignalsHeld&) = delete;
    SignalsHeld& operator=(const SignalsHeld&) = delete;

private:
    sigset_t previous_;
};
