// What a run must undo at its end, newest first: the serial port's settings,
// then the terminal. The run's top (the tool's host) owns the list and hands
// it down; the signal handling of each platform (common/signal_wait.h) runs it
// when a signal ends the run.
#pragma once

#include <array>
#include <string>

// A step and what it works on (the link whose port it restores, say).
using CleanupStep = void (*)(void* context);

// The steps around a stop by Ctrl-Z: give the terminal back, take it again.
using StopStep = void (*)(void* context);

struct RegisteredCleanup {
    CleanupStep step = nullptr;
    void* context = nullptr;
    bool operator==(const RegisteredCleanup&) const = default;
};

struct RunCleanups {
    static constexpr int MAX_STEPS = 8;
    std::array<RegisteredCleanup, MAX_STEPS> steps{};
    int step_count = 0;
    StopStep before_stop = nullptr;
    StopStep after_continue = nullptr;
    void* stop_context = nullptr;
    // While the steps of a run that a signal ends are done: the signal's name
    // ("Terminated"), for a step to say; empty otherwise.
    std::string ending_signal_name;
    // The process's exit status then (128 and the signal's number on POSIX).
    int ending_status = 0;
};

// Registers a step; a step registered twice with the same context runs once.
void add_run_cleanup(RunCleanups& cleanups, CleanupStep step, void* context = nullptr);
// Removes a step that has been done in the normal course of the run.
void remove_run_cleanup(RunCleanups& cleanups, CleanupStep step, void* context = nullptr);
// Runs and removes all registered steps, newest first.
void run_cleanups(RunCleanups& cleanups);

// Sets (or, with nullptr, clears) the steps around a stop by Ctrl-Z.
void set_stop_steps(RunCleanups& cleanups, StopStep before_stop, StopStep after_continue, void* context);
void before_stop(RunCleanups& cleanups);
void after_continue(RunCleanups& cleanups);
