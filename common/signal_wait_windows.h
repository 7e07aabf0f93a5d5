// Waiting on handles, cut short by a console stop (Ctrl-C, Ctrl-Break, the
// console window closed): every wait of the Windows platform files goes
// through here.
#pragma once

#include <windows.h>

#include <cstdint>

#include "common/signal_wait.h"

// The console control handler that install_cleanup_signal_handlers registers,
// which Windows calls on a thread of its own: it records the stop, wakes the
// owner's wait, and never returns (the owner ends the process). A test calls
// it so too, to deliver a stop.
BOOL WINAPI record_console_stop(DWORD event);

// Waits until one of the handles (at most three) is signalled or the time of
// monotonic_ns() passes (a negative time: no limit), on a high-resolution
// waitable timer, so that a 20 ms pause takes 20 ms and not the default
// tick's 31. Acts on a console stop meanwhile (act_on_pending_signal).
// Returns the index of the signalled handle, or -1 when the time passed.
int wait_for_handles(RunCleanups& cleanups, const HANDLE* handles, int count, std::int64_t until_ns);
