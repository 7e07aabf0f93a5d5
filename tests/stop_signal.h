// A stop from outside the run, as each platform delivers one: SIGTERM to the
// process on POSIX (taken by whichever thread does not hold it), a console
// Ctrl-Break on Windows (its handler called on a thread of its own, as Windows
// calls it); one file per platform (stop_signal_posix.cpp, stop_signal_windows.cpp).
#pragma once

void deliver_stop_signal();
// Whether a process's exit status is that of a run such a stop ended.
bool ended_by_stop_signal(int exit_status);
