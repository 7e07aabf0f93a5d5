#include "desk/desk_screen.h"

void DeskScreen::send(const DeskScreenEvent& event) {
    // Calling an empty std::function would throw.
    if (publish) publish(event);
}

bool DeskScreen::show_box(const BoxContent& box) {
    if (box.question) asking_box_ = box;
    send({.kind = DeskScreenEvent::Kind::box,
          .text = box.text,
          .second_line = box.has_second_line ? box.second_line : "",
          .waits = box.style->waits});
    return true;
}

// The question is waited at before the page learns of it, so that an answer
// the page sends at once finds it; it blocks until the page answers or the
// run is cancelled, with no polling. A run cancelled already (a series
// stopped part-way goes on to its next radio's question) asks the page
// nothing: no answer could reach it, and its dialog would outlive the run.
std::int16_t DeskScreen::read_key(const Question& question) {
    {
        const std::lock_guard<std::mutex> held(lock);
        if (cancelled) return KEY_END_OF_INPUT;
        waiting = question.id;
    }
    send({.kind = DeskScreenEvent::Kind::question,
          .text = asking_box_.text,
          .second_line = asking_box_.has_second_line ? asking_box_.second_line : "",
          .question = question});
    std::unique_lock<std::mutex> held(lock);
    answered.wait(held, [&] { return answer.has_value() || cancelled; });
    waiting.reset();
    if (cancelled) return KEY_END_OF_INPUT;
    const std::int16_t key = *answer;
    answer.reset();
    return key;
}

// The page shows a box that waits with its OK: any key acknowledges it.
void DeskScreen::acknowledge(const Question& question) { read_key(question); }

void DeskScreen::show_progress(int done, int total, std::int32_t elapsed_cs) {
    send({.kind = DeskScreenEvent::Kind::progress, .done = done, .total = total, .elapsed_cs = elapsed_cs, .phase = phase});
}

void DeskScreen::show_answer(const char* given) { send({.kind = DeskScreenEvent::Kind::answer, .text = given}); }

Screen desk_screen(DeskScreen& state, RunCleanups& cleanups) { return screen_over(state, cleanups); }

bool answer_desk_screen(DeskScreen& screen, int question_id, std::int16_t key) {
    {
        const std::lock_guard<std::mutex> held(screen.lock);
        if (screen.cancelled || screen.waiting != question_id || screen.answer) return false;
        screen.answer = key;
    }
    screen.answered.notify_all();
    return true;
}

void cancel_desk_screen(DeskScreen& screen) {
    {
        const std::lock_guard<std::mutex> held(screen.lock);
        // Not reset here, so later waits on this screen end at once too.
        screen.cancelled = true;
    }
    screen.answered.notify_all();
}
