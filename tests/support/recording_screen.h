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
    BoxMode mode;
    bool has_second_line;
    std::string second_line;
};

// A test hands in screen_over(recording, cleanups) as the run's screen.
struct RecordingScreen final : ScreenDriver {
    std::vector<ShownBox> boxes;
    std::deque<std::int16_t> keys;
    int beeps = 0;
    int progress_updates = 0;
    int acknowledgements = 0;          // BoxMode::wait boxes that waited for a key
    std::vector<std::string> answers;  // answers given for the technician (--yes)
    std::vector<Question> questions;   // each question asked under a box, in order
    bool started = false;
    bool closed = false;
    bool refuse_start = false;
    std::function<void(const ShownBox&)> on_box;  // what the world does while a box is up
    std::function<void(int done)> on_progress;    // what the world does as the bar moves

    bool start(bool quiet, std::string* reason) override;
    void close() override;
    bool show_box(const BoxContent& box) override;
    void acknowledge(const Question& question) override;
    std::int16_t read_key(const Question& question) override;
    void beep() override;
    void show_progress(int done, int total, std::int32_t elapsed_cs) override;
    void show_answer(const char* answer) override;
};
