#include "desk/desk_screen.h"

namespace {

DeskScreen& desk(void* state) { return *static_cast<DeskScreen*>(state); }

void publish(DeskScreen& screen, DeskScreenEvent event) {
    if (screen.publish) screen.publish(event);
}

// Blocks until the page answers or the run is cancelled; no polling.
std::int16_t wait_for_answer(DeskScreen& screen) {
    std::unique_lock<std::mutex> held(screen.lock);
    screen.answered.wait(held, [&] { return screen.answer.has_value() || screen.cancelled; });
    if (screen.cancelled) return KEY_END_OF_INPUT;
    const std::int16_t key = *screen.answer;
    screen.answer.reset();
    return key;
}

bool desk_start(void*, bool, std::string*) { return true; }
void desk_close(void*) {}

int desk_show_box(void* state, const BoxContent& box) {
    publish(desk(state), {.kind = DeskScreenEvent::Kind::box,
                          .text = box.text,
                          .second_line = box.has_second_line ? box.second_line : "",
                          .waits = box.style->waits});
    return 1;
}

void desk_acknowledge(void* state) { wait_for_answer(desk(state)); }

std::int16_t desk_read_key(void* state) {
    publish(desk(state), {.kind = DeskScreenEvent::Kind::question});
    return wait_for_answer(desk(state));
}

void desk_end_answer(void*) {}
// The page sounds its own beep with the box that beeps.
void desk_beep(void*) {}

void desk_show_progress(void* state, int done, int total, std::int32_t elapsed_cs) {
    publish(desk(state), {.kind = DeskScreenEvent::Kind::progress, .done = done, .total = total, .elapsed_cs = elapsed_cs});
}

void desk_show_answer(void* state, const char* answer) {
    publish(desk(state), {.kind = DeskScreenEvent::Kind::answer, .text = answer});
}

}  // namespace

const ScreenDriver DESK_SCREEN_DRIVER = {
    .available = nullptr,
    .start = desk_start,
    .close = desk_close,
    .show_box = desk_show_box,
    .acknowledge = desk_acknowledge,
    .read_key = desk_read_key,
    .end_answer = desk_end_answer,
    .beep = desk_beep,
    .show_progress = desk_show_progress,
    .suspend = nullptr,
    .resume = nullptr,
    .show_answer = desk_show_answer,
    .draws_boxes = false,
};

Screen desk_screen(DeskScreen& state, RunCleanups& cleanups) { return screen_over(DESK_SCREEN_DRIVER, &state, cleanups); }

void answer_desk_screen(DeskScreen& screen, std::int16_t key) {
    {
        const std::lock_guard<std::mutex> held(screen.lock);
        screen.answer = key;
    }
    screen.answered.notify_all();
}

void cancel_desk_screen(DeskScreen& screen) {
    {
        const std::lock_guard<std::mutex> held(screen.lock);
        screen.cancelled = true;
    }
    screen.answered.notify_all();
}
