#include "desk/desk_screen.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "common/run_cleanup.h"

namespace {

using Kind = DeskScreenEvent::Kind;

// The run's side on a thread of its own, as a radio operation runs in the
// desk; the page's side here, answering when the question has been published.
class DeskScreen : public ::testing::Test {
protected:
    DeskScreen() {
        state.publish = [this](const DeskScreenEvent& event) {
            {
                const std::lock_guard<std::mutex> held(events_lock);
                events.push_back(event);
            }
            published.notify_all();
        };
    }

    // The question the run waits at, once it is published (bounded).
    DeskScreenEvent question_published() {
        std::unique_lock<std::mutex> held(events_lock);
        const bool asked = published.wait_for(held, std::chrono::seconds(10), [&] {
            return !events.empty() && events.back().kind == Kind::question;
        });
        EXPECT_TRUE(asked) << "no question was published";
        return asked ? events.back() : DeskScreenEvent{};
    }

    ::DeskScreen state;
    std::mutex events_lock;
    std::condition_variable published;
    std::vector<DeskScreenEvent> events;
    RunCleanups cleanups;
    Screen screen = desk_screen(state, cleanups);
};

TEST_F(DeskScreen, BoxesQuestionsAndProgressBecomeEventsAndAQuestionWaitsForThePage) {
    bool yes = false;
    std::thread run([&] {
        ASSERT_TRUE(start_screen(screen));
        yes = ask_yes_no(screen, QuestionKind::alternate_reference_oscillator,
                         "Is the radio modified for the alternate oscillator?", nullptr);
        show_progress(screen, 3, 8, 120);
        close_screen(screen);
    });
    EXPECT_TRUE(answer_desk_screen(state, question_published().question.id, 'Y'));
    run.join();
    EXPECT_TRUE(yes);
    ASSERT_GE(events.size(), 3u);
    EXPECT_EQ(events[0].kind, Kind::box);
    EXPECT_EQ(events[0].text, "Is the radio modified for the alternate oscillator?");
    EXPECT_EQ(events.back().kind, Kind::progress);
    EXPECT_EQ(events.back().done, 3);
    EXPECT_EQ(events.back().total, 8);
}

// An answer names the question it answers: one sent before the question,
// for another question, or a second time is refused and not kept for later.
TEST_F(DeskScreen, OnlyTheQuestionWaitedAtTakesAnAnswer) {
    ASSERT_TRUE(start_screen(screen));
    EXPECT_FALSE(answer_desk_screen(state, 1, 0));  // Enter, before anything is asked
    std::int16_t key = 0;
    std::thread run([&] {
        key = ask_for_key(screen, QuestionKind::next_radio, "Connect the next radio, then press a key. Esc ends.",
                          "Radio 1: UNIT7.PER: programmed and verified on /dev/simulated");
    });
    const DeskScreenEvent question = question_published();
    EXPECT_EQ(question.question.kind, QuestionKind::next_radio);
    EXPECT_EQ(question.question.id, 1);
    EXPECT_EQ(question.text, "Connect the next radio, then press a key. Esc ends.");
    EXPECT_EQ(question.second_line, "Radio 1: UNIT7.PER: programmed and verified on /dev/simulated");
    EXPECT_FALSE(answer_desk_screen(state, 2, 0));
    EXPECT_TRUE(answer_desk_screen(state, 1, KEY_ESCAPE));
    EXPECT_FALSE(answer_desk_screen(state, 1, 0));
    run.join();
    EXPECT_EQ(key, KEY_ESCAPE);  // not the Enter sent before the question
    close_screen(screen);
}

TEST_F(DeskScreen, ACancelledRunAnswersNoAndWaitsNoMore) {
    ASSERT_TRUE(start_screen(screen));
    cancel_desk_screen(state);
    EXPECT_FALSE(ask_yes_no(screen, QuestionKind::prescaler, "Is Prescaler modified?", nullptr));
    EXPECT_EQ(read_key(screen), KEY_END_OF_INPUT);
    close_screen(screen);
}

// A series stopped part-way goes on to its next radio's question: the page
// is not shown a question no answer can reach.
TEST_F(DeskScreen, AQuestionAfterTheRunWasCancelledIsNotPublished) {
    ASSERT_TRUE(start_screen(screen));
    cancel_desk_screen(state);
    EXPECT_FALSE(ask_yes_no(screen, QuestionKind::next_radio, "Connect the next radio", nullptr));
    close_screen(screen);
    const std::lock_guard<std::mutex> held(events_lock);
    for (const DeskScreenEvent& event : events) EXPECT_NE(event.kind, Kind::question) << event.text;
}

}  // namespace
