/*
 * Tests the clocks mostly with times set by hand, so that only the drain test sleeps, for a few
 * milliseconds.
 */
#include "link/line_clock.h"

#include <gtest/gtest.h>

#include "common/run_cleanup.h"
#include "link/protocol.h"

namespace {

TEST(LineClock, TheLineIsQuietAMarginAfterItsLastByteOrAtOnceWhenNothingWasSent) {
    LineClock line;
    EXPECT_EQ(line_quiet_ns(line), 0);
    set_line_speed(line, CONVERSATION_BAUD);
    EXPECT_EQ(line.character_ns, character_time_ns(CONVERSATION_BAUD));
    constexpr std::int64_t handed_ns = 1000000000000;
    note_byte_handed(line, handed_ns);
    note_byte_handed(line, handed_ns);  // handed over at once: the second follows the first
    EXPECT_EQ(line.transmitter_free_ns, handed_ns + 2 * line.character_ns);
    EXPECT_EQ(line_quiet_ns(line), line.transmitter_free_ns + DELIVERY_MARGIN_NS);
}

TEST(LineClock, AByteStillOnTheLineKeepsItBusy) {
    LineClock line;
    EXPECT_TRUE(line_free_now(line));
    set_line_speed(line, NULL_PULSE_BAUD);
    note_byte_handed(line, monotonic_ns() + 60000000000);  // a minute from now: certainly not yet sent
    EXPECT_FALSE(line_free_now(line));
}

TEST(LineClock, TheCloseWaitsForTheQueueAndSaysWhetherItEmptied) {
    RunCleanups cleanups;
    LineClock line;
    int polls = 0;
    // No speed is set, so the polls are a millisecond apart. The queue answers false three times
    // and true on the fourth call, which ends the loop; the closing check makes a fifth.
    EXPECT_TRUE(drain_output_queue(cleanups, line, [&polls] { return ++polls > 3; }));
    EXPECT_GT(polls, 3);
}

TEST(LineClock, TheDriversClockCountsCentisecondsFromItsOrigin) {
    DriverClock clock;
    clock.origin_ns = monotonic_ns() - 250000000;  // made a quarter of a second ago
    // 250 ms are 25 centiseconds; more may have passed since, hence no exact value.
    EXPECT_GE(driver_clock_cs(clock), 25);
    EXPECT_EQ(monotonic_ns_of_cs(clock, 40), clock.origin_ns + 400000000);
}

}  // namespace
