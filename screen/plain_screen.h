// The screen without a terminal: a box is one line on standard error, keys
// come from standard input.
#pragma once

#include <cstddef>
#include <string>

#include "screen/screen.h"

struct PlainScreen {
    RunCleanups* cleanups = nullptr;  // acted on when a signal cuts the wait for a key short
    std::size_t line_length = 0;      // of the answer line being read
    bool input_ended = false;
    // Quiet lines: only questions, the boxes that wait or beep (the failures)
    // and what the tool prints itself; a progress box is shown only when a key
    // is asked for under it.
    bool quiet = false;
    std::string held_box_line;  // in quiet mode: the last progress box, shown if a key is asked for
};

extern const ScreenDriver plain_screen_driver;
