// The screen without a terminal: a box is one line on standard error, keys
// come from standard input.
#pragma once

#include "screen/screen.h"

extern const ScreenDriver plain_screen_driver;

// Quiet lines: only questions, the boxes that wait or beep (the failures)
// and what the tool prints itself; a progress box is shown only when a key
// is asked for under it.
void set_plain_screen_quiet(bool quiet);
