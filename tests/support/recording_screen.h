// A screen for tests of the runs: it keeps every box shown, in order, and
// answers read_key from keys the test supplies (end of input when they run out).
// The run is handed it as its screen; nothing else is swapped.
#pragma once

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "screen/screen.h"

struct ShownBox {
    std::string text;
    std::int16_t mode;
    bool has_second_line;
    std::string second_line;
};

struct RecordingScreen {
    std::vector<ShownBox> boxes;
    std::deque<std::int16_t> keys;
    int beeps = 0;
    int progress_updates = 0;
    int acknowledgements = 0;          // MB_WAIT boxes that waited for a key
    std::vector<std::string> answers;  // answers given for the technician (--yes)
    bool started = false;
    bool closed = false;
    bool refuse_start = false;
    std::function<void(const ShownBox&)> on_box;  // what the world does while a box is up
    std::function<void(int done)> on_progress;    // what the world does as the bar moves
};

// The fake's operations; a test hands in screen_over(recording_screen_driver,
// &recording, cleanups) as the run's screen.
extern const ScreenDriver recording_screen_driver;
