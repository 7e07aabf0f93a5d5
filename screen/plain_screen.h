// The screen without a terminal: a box is one line on standard error, keys
// come from standard input.
#pragma once

#include <cstddef>
#include <string>

#include "screen/screen.h"

struct PlainScreen final : ScreenDriver {
    RunCleanups* cleanups = nullptr;  // acted on when a signal cuts the wait for a key short
    std::size_t line_length = 0;      // of the answer line being read
    bool input_ended = false;
    // Quiet lines: only questions, the boxes that wait or beep (the failures)
    // and what the tool prints itself; a progress box is shown only when a key
    // is asked for under it.
    bool quiet = false;
    std::string held_box_line;  // in quiet mode: the last progress box, shown if a key is asked for

    bool start(bool quiet, std::string* reason) override;
    void close() override;
    bool show_box(const BoxContent& box) override;
    void acknowledge(const Question& question) override;
    std::int16_t read_key(const Question& question) override;
    void end_answer() override;
    void beep() override;
    void show_progress(int done, int total, std::int32_t elapsed_cs) override;
    void show_answer(const char* answer) override;
};
