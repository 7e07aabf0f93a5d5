/*
 * Turns the calls of a radio operation into events and blocks its thread where a key is needed.
 * Each event is published before the wait begins and without holding lock, under which answer and
 * cancelled are shared with the answering thread.
 */
#include "desk/desk_screen.h"

void DeskScreen::send(const DeskScreenEvent& event) {
    // Calling an empty std::function would throw.
    if (publish) publish(event);
}

// Blocks until the page answers or the run is cancelled; no polling.
std::int16_t DeskScreen::wait_for_answer() {
    std::unique_lock<std::mutex> held(lock);
    // The condition also covers an answer that arrived before the wait began. Cancellation wins
    // over an answer.
    answered.wait(held, [&] { return answer.has_value() || cancelled; });
    if (cancelled) return KEY_END_OF_INPUT;
    const std::int16_t key = *answer;
    // Used up here, or the next question would take the same key.
    answer.reset();
    return key;
}

bool DeskScreen::show_box(const BoxContent& box) {
    send({.kind = DeskScreenEvent::Kind::box,
          .text = box.text,
          .second_line = box.has_second_line ? box.second_line : "",
          .waits = box.style->waits});
    return true;
}

// The page shows a box that waits with its OK: any key acknowledges it.
void DeskScreen::acknowledge() {
    send({.kind = DeskScreenEvent::Kind::question, .waits = true});
    wait_for_answer();
}

std::int16_t DeskScreen::read_key() {
    send({.kind = DeskScreenEvent::Kind::question});
    return wait_for_answer();
}

void DeskScreen::show_progress(int done, int total, std::int32_t elapsed_cs) {
    send({.kind = DeskScreenEvent::Kind::progress, .done = done, .total = total, .elapsed_cs = elapsed_cs});
}

void DeskScreen::show_answer(const char* given) { send({.kind = DeskScreenEvent::Kind::answer, .text = given}); }

Screen desk_screen(DeskScreen& state, RunCleanups& cleanups) { return screen_over(state, cleanups); }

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
        // Not reset here, so later waits on this screen end at once too.
        screen.cancelled = true;
    }
    screen.answered.notify_all();
}
