// While the curses screen owns the terminal, what is written to standard error
// would land under the boxes or vanish with the screen: it waits in memory and
// is written out, in order, when the screen gives the terminal back.
#pragma once

struct HeldStandardError {
    int saved = -1;  // standard error as it was, while held
    int held = -1;   // what was written meanwhile
};

// Holds standard error back when it is a terminal; a file or pipe keeps
// receiving at once. Holding twice holds once.
void hold_standard_error(HeldStandardError& held);
// Puts standard error back and writes out what was held.
void release_standard_error(HeldStandardError& held);
