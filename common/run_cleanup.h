// One place where a run registers what must be undone at its end: the serial
// port's settings, then the terminal. The steps also run on SIGINT, SIGTERM and
// SIGHUP, newest first, before the program ends by that signal.
#pragma once

using CleanupStep = void (*)();

// Registers a step; a step registered twice runs once.
void add_run_cleanup(CleanupStep step);
// Removes a step that has been done in the normal course of the run.
void remove_run_cleanup(CleanupStep step);
// Runs and removes all registered steps, newest first.
void run_cleanups();
// Installs the signal handlers (once per process).
void install_cleanup_signal_handlers();
