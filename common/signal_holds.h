// Which thread acts on a signal, and the saves that hold it back: the part of
// the signal layer every platform shares (common/signal_wait_posix.cpp and
// common/signal_wait_windows.cpp build on it).
//
// The thread that installs the handlers owns them: only its waits wake for a
// signal and only it acts on one, with the cleanups of its run. A save on any
// thread holds the signal back until every save has ended, so that ending the
// process never cuts a save short; and once the owner waits for them, a save
// of another thread that would start waits for the process to end instead.
#pragma once

// Makes the calling thread the one that acts on signals.
void own_signals_on_this_thread();
// Whether the calling thread is that one.
bool signals_owned_here();

// A save begins: waits while the owner acts on a signal (there, the owner's
// own cleanups may save, and do not wait). False when the hold was not
// counted (the acting thread's own), and must not be given back.
bool take_signal_hold();
// A save has ended: true when it was the last one on any thread.
bool give_signal_hold_back();
// Whether a signal would wait now: a save holds the signals on some thread,
// or the owner acts on one already.
bool signals_held_back();

// The owner, about to act on a signal: true when no save holds it, and from
// then on every save waits. False when one does: no save of another thread
// starts from then on, and the end of the last wakes the owner.
bool begin_acting_on_signal();
// The owner has stopped and continued (Ctrl-Z): saves go on again.
void end_acting_on_signal();
