#include "tests/support/recording_screen.h"

namespace {

RecordingScreen& recording(void* state) { return *static_cast<RecordingScreen*>(state); }

bool fake_start(void* state, bool, std::string* reason) {
    if (recording(state).refuse_start) {
        if (reason) *reason = "refused by the test";
        return false;
    }
    recording(state).started = true;
    return true;
}

void fake_close(void* state) { recording(state).closed = true; }

std::int16_t fake_read_key(void* state) {
    RecordingScreen& screen = recording(state);
    if (screen.keys.empty()) return KEY_END_OF_INPUT;
    const std::int16_t key = screen.keys.front();
    screen.keys.pop_front();
    return key;
}

int fake_show_box(void* state, const BoxContent& box) {
    RecordingScreen& screen = recording(state);
    if (box.style->beeps) ++screen.beeps;
    screen.boxes.push_back({box.text, box.mode, box.has_second_line, box.second_line});
    if (screen.on_box) screen.on_box(screen.boxes.back());
    return 1;
}

void fake_acknowledge(void* state) {
    ++recording(state).acknowledgements;
    fake_read_key(state);
}
void fake_show_answer(void* state, const char* answer) { recording(state).answers.emplace_back(answer); }
void fake_end_answer(void*) {}
void fake_beep(void* state) { ++recording(state).beeps; }
void fake_progress(void* state, int done, int, std::int32_t) {
    RecordingScreen& screen = recording(state);
    ++screen.progress_updates;
    if (screen.on_progress) screen.on_progress(done);
}

}  // namespace

const ScreenDriver recording_screen_driver = {
    .available = nullptr,
    .start = fake_start,
    .close = fake_close,
    .show_box = fake_show_box,
    .acknowledge = fake_acknowledge,
    .read_key = fake_read_key,
    .end_answer = fake_end_answer,
    .beep = fake_beep,
    .show_progress = fake_progress,
    .suspend = nullptr,
    .resume = nullptr,
    .show_answer = fake_show_answer,
    .draws_boxes = false,
};
