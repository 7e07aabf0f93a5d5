// The screen a radio operation of the desk runs on: each box, question and
// progress step becomes an event for the page, and a question (or a box that
// waits) waits until the page answers it or the run is cancelled. It is a
// ScreenDriver like the terminal's, so that the operations show nothing of
// their own and need no change to run in the desk.
//
// The run's worker thread calls the driver; the server's thread publishes the
// events to the page and hands in the answers (answer_desk_screen).
#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>

#include "desk/desk_names.h"
#include "screen/screen.h"

struct DeskScreenEvent {
    using Kind = RadioEventKind;  // of these, the screen's: box, question, progress, answer
    Kind kind = Kind::box;
    std::string text{};         // the box's text, or the question's
    std::string second_line{};  // its second line, when it has one
    bool waits = false;         // a box the technician must acknowledge
    Question question{};        // a question: what it asks, and its id
    int done = 0;               // progress: done of total, after elapsed_cs
    int total = 0;
    std::int32_t elapsed_cs = 0;
    RunPhase phase = RunPhase::read;  // progress: the transfer it is of
};

class DeskScreen : public ScreenDriver {
public:
    // Called for each event, on the run's thread; it must not block.
    std::function<void(const DeskScreenEvent&)> publish;
    // The question waited at, the page's answer to it, or the run's cancellation.
    std::mutex lock;
    std::condition_variable answered;
    std::optional<int> waiting;  // the id of the question waited at
    std::optional<std::int16_t> answer;
    bool cancelled = false;
    // The transfer under way, as the run's link events say it begins.
    RunPhase phase = RunPhase::read;

    bool start(bool, std::string*) override { return true; }
    void close() override {}
    bool show_box(const BoxContent& box) override;
    void acknowledge(const Question& question) override;
    std::int16_t read_key(const Question& question) override;
    // The page sounds its own beep with the box that beeps.
    void beep() override {}
    void show_progress(int done, int total, std::int32_t elapsed_cs) override;
    void show_answer(const char* answer) override;

private:
    void send(const DeskScreenEvent& event);
    BoxContent asking_box_{};  // the box the next question is asked in
};

// A screen over the desk's driver, for one run.
Screen desk_screen(DeskScreen& state, RunCleanups& cleanups);

// The page's key ('Y', 'N', Enter as 0, Esc as 27) for the question of that
// id. False, and nothing changes, when the run does not wait at that question
// (an answer sent before the question was asked, or twice).
bool answer_desk_screen(DeskScreen& screen, int question_id, std::int16_t key);
// Ends every wait with KEY_END_OF_INPUT, as closed input ends a terminal's: a
// question is then answered N, and nothing waits any more.
void cancel_desk_screen(DeskScreen& screen);
