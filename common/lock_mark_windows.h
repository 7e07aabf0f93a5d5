// The lock our tools take on a file on Windows, with the holder's process id
// marked beside it so that a program refused the lock can name the holder:
// the Restart Manager names nobody under Wine, and names no lock. The mark is
// itself made of locks (one byte for each bit of the id set, then a byte that
// says the mark is whole), so the system takes it away with the process: a
// crash leaves no stale record behind, as a side file would.
#pragma once

#include <windows.h>

// Takes the lock's byte of the file open in H, refused at once when another
// holds it (false, GetLastError telling why), then marks this process as its
// holder.
bool take_marked_lock(HANDLE h);
// Takes the mark back before H is closed, so that a reader never sees the
// mark whole while its bits go.
void clear_lock_mark(HANDLE h);
// The process id the holder of the lock on H's file marked; 0 when none is
// marked whole (a holder still marking, or a program of another kind).
DWORD marked_lock_holder(HANDLE h);
