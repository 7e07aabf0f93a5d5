#include "tests/support/recording_screen.h"

#include <utility>

namespace {

RecordingScreen* recording = nullptr;

bool fake_start(std::string* reason) {
    if (recording->refuse_start) {
        if (reason) *reason = "refused by the test";
        return false;
    }
    recording->started = true;
    return true;
}

void fake_close() { recording->closed = true; }

std::int16_t fake_read_key() {
    if (recording->keys.empty()) return KEY_END_OF_INPUT;
    const std::int16_t key = recording->keys.front();
    recording->keys.pop_front();
    return key;
}

int fake_show_box(const BoxContent& box) {
    if (box.style->beeps) ++recording->beeps;
    recording->boxes.push_back({box.text, box.mode, box.has_second_line, box.second_line});
    if (recording->on_box) recording->on_box(recording->boxes.back());
    return 1;
}

void fake_acknowledge() {
    ++recording->acknowledgements;
    fake_read_key();
}
void fake_show_answer(const char* answer) { recording->answers.emplace_back(answer); }
void fake_end_answer() {}
void fake_beep() { ++recording->beeps; }
void fake_progress(int done, int, std::int32_t) {
    ++recording->progress_updates;
    if (recording->on_progress) recording->on_progress(done);
}

const ScreenDriver recording_driver = {
    fake_start, fake_close, fake_show_box, fake_acknowledge, fake_read_key, fake_end_answer, fake_beep, fake_progress,
    nullptr, nullptr, fake_show_answer,
};

}  // namespace

ScopedScreen::ScopedScreen(RecordingScreen& screen)
    : previous_screen_(std::exchange(recording, &screen)), driver_(&recording_driver) {}

ScopedScreen::~ScopedScreen() { recording = previous_screen_; }
