/*
 * Checks the desk's screen from both ends. What a run shows arrives as published events in the
 * order it was shown, and a yes/no question holds the run's thread until answer_desk_screen hands
 * over a key. Once cancel_desk_screen has been called, a question is answered no and a key read
 * gives the end of input, without a page to answer either.
 */
#include "desk/desk_screen.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "common/run_cleanup.h"

namespace {

using Kind = DeskScreenEvent::Kind;

// The run's side on a thread of its own, as a radio operation runs in the
// desk; the page's side here, answering when the question has been published.
TEST(DeskScreen, BoxesQuestionsAndProgressBecomeEventsAndAQuestionWaitsForThePage) {
    DeskScreen state;
    std::mutex events_lock;
    std::condition_variable published;
    std::vector<DeskScreenEvent> events;
    state.publish = [&](const DeskScreenEvent& event) {
        {
            const std::lock_guard<std::mutex> held(events_lock);
            events.push_back(event);
        }
        published.notify_all();
    };
    RunCleanups cleanups;
    Screen screen = desk_screen(state, cleanups);
    bool yes = false;
    std::thread run([&] {
        ASSERT_TRUE(start_screen(screen));
        message_box(screen, "Is the radio modified for the alternate oscillator?", BoxMode::standby, nullptr);
        yes = ask_yes_no(screen);
        show_progress(screen, 3, 8, 120);
        close_screen(screen);
    });
    {
        // The last event stays the question for as long as the run waits for its answer, so the
        // predicate cannot miss it, even when the question came before this wait began.
        std::unique_lock<std::mutex> held(events_lock);
        ASSERT_TRUE(published.wait_for(held, std::chrono::seconds(10), [&] {
            return !events.empty() && events.back().kind == Kind::question;
        })) << "no question was published";
    }
    answer_desk_screen(state, 'Y');
    run.join();
    EXPECT_TRUE(yes);
    // The run has been joined, so yes and events are read without the lock. Box, question and
    // progress make three events; more may lie between, which is why only the first and the last
    // are looked at.
    ASSERT_GE(events.size(), 3u);
    EXPECT_EQ(events[0].kind, Kind::box);
    EXPECT_EQ(events[0].text, "Is the radio modified for the alternate oscillator?");
    EXPECT_EQ(events.back().kind, Kind::progress);
    EXPECT_EQ(events.back().done, 3);
    EXPECT_EQ(events.back().total, 8);
}

TEST(DeskScreen, ACancelledRunAnswersNoAndWaitsNoMore) {
    DeskScreen state;
    RunCleanups cleanups;
    Screen screen = desk_screen(state, cleanups);
    ASSERT_TRUE(start_screen(screen));
    cancel_desk_screen(state);
    EXPECT_FALSE(ask_yes_no(screen));
    EXPECT_EQ(read_key(screen), KEY_END_OF_INPUT);
    close_screen(screen);
}

}  // namespace
