#include "tests/support/recording_screen.h"

bool RecordingScreen::start(bool, std::string* reason) {
    if (refuse_start) {
        if (reason) *reason = "refused by the test";
        return false;
    }
    started = true;
    return true;
}

void RecordingScreen::close() { closed = true; }

std::int16_t RecordingScreen::read_key(const Question&) {
    if (keys.empty()) return KEY_END_OF_INPUT;
    const std::int16_t key = keys.front();
    keys.pop_front();
    return key;
}

bool RecordingScreen::show_box(const BoxContent& box) {
    if (box.style->beeps) ++beeps;
    boxes.push_back({box.text, box.mode, box.has_second_line, box.second_line});
    if (box.question) questions.push_back(*box.question);
    if (on_box) on_box(boxes.back());
    return true;
}

void RecordingScreen::acknowledge(const Question& question) {
    ++acknowledgements;
    read_key(question);
}

void RecordingScreen::show_answer(const char* answer) { answers.emplace_back(answer); }

void RecordingScreen::beep() { ++beeps; }

void RecordingScreen::show_progress(int done, int, std::int32_t) {
    ++progress_updates;
    if (on_progress) on_progress(done);
}
