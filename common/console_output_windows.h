// What the tools write on a console window (standard output, standard
// error): the C library writes it, often a few bytes at a time, into a pipe
// of its own; a thread writes it on the console with WriteConsoleW, whole
// lines where it can and never part of a character. While the boxes are up
// it is held, and written once they have gone. A stream that is a pipe or a
// file keeps receiving the UTF-8 bytes at once.
#pragma once

// Once, at the start of the program; what is still on its way is written
// when the program ends (std::exit, or returning from main).
void start_console_output();
// Holds what is written from now on; holding twice holds once.
void hold_console_output();
// Writes out what was held, then lets the rest through again.
void release_console_output();
// Returns once what was written so far is on the console (bounded, as a
// console paused by a selection holds its writes): before a read of the
// console's input, whose echo would else be drawn where the prompt goes.
void flush_console_output();
// Writes out what is still on its way; before the process ends by another
// way than std::exit (a console stop).
void finish_console_output();
