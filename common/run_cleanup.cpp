/*
 * Keeps the cleanup steps as a stack in a fixed array, of which the first step_count entries are
 * live. A step is identified by its function and context together, both when registering and when
 * removing.
 */
#include "common/run_cleanup.h"

#include <cstddef>

void add_run_cleanup(RunCleanups& cleanups, CleanupStep step, void* context) {
    const RegisteredCleanup added{step, context};
    for (int i = 0; i < cleanups.step_count; ++i)
        if (cleanups.steps[static_cast<std::size_t>(i)] == added) return;
    // With MAX_STEPS entries live, the call leaves the list as it is.
    if (cleanups.step_count < RunCleanups::MAX_STEPS) cleanups.steps[static_cast<std::size_t>(cleanups.step_count++)] = added;
}

void remove_run_cleanup(RunCleanups& cleanups, CleanupStep step, void* context) {
    const RegisteredCleanup removed{step, context};
    int kept = 0;
    // Closes the gaps in place and keeps the order: removing B from A, B, C leaves A, C.
    for (int i = 0; i < cleanups.step_count; ++i)
        if (!(cleanups.steps[static_cast<std::size_t>(i)] == removed))
            cleanups.steps[static_cast<std::size_t>(kept++)] = cleanups.steps[static_cast<std::size_t>(i)];
    cleanups.step_count = kept;
}

void run_cleanups(RunCleanups& cleanups) {
    while (cleanups.step_count > 0) {
        // Copied and taken off the list before it runs, so a step that changes the list cannot
        // make itself run again.
        const RegisteredCleanup registered = cleanups.steps[static_cast<std::size_t>(--cleanups.step_count)];
        registered.step(registered.context);
    }
}

void set_stop_steps(RunCleanups& cleanups, StopStep before, StopStep after, void* context) {
    cleanups.before_stop = before;
    cleanups.after_continue = after;
    cleanups.stop_context = context;
}

void before_stop(RunCleanups& cleanups) {
    if (cleanups.before_stop) cleanups.before_stop(cleanups.stop_context);
}

void after_continue(RunCleanups& cleanups) {
    if (cleanups.after_continue) cleanups.after_continue(cleanups.stop_context);
}
