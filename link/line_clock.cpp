/*
 * Works out by calculation when a serial line is free: each byte noted moves transmitter_free_ns
 * on, and the waits sleep until then or a margin later. The speed must be set before bytes are
 * noted, as a character's time is 0 until then.
 */
#include "link/line_clock.h"

#include <algorithm>

#include "link/protocol.h"

namespace {

constexpr std::int64_t NS_PER_CS = 10000000;
constexpr std::int64_t CLOSE_DRAIN_LIMIT_NS = 1000000000;
constexpr std::int64_t SHORTEST_QUEUE_POLL_NS = 1000000;

}  // namespace

void set_line_speed(LineClock& line, unsigned baud) { line.character_ns = character_time_ns(baud); }

void note_byte_handed(LineClock& line, std::int64_t handed_ns) {
    line.transmitter_free_ns = line_free_after_byte_ns(line.transmitter_free_ns, handed_ns, line.character_ns);
}

bool line_free_now(const LineClock& line) { return monotonic_ns() >= line.transmitter_free_ns; }

std::int64_t line_quiet_ns(const LineClock& line) {
    return line.transmitter_free_ns == 0 ? 0 : line.transmitter_free_ns + DELIVERY_MARGIN_NS;
}

void wait_line_quiet(RunCleanups& cleanups, const LineClock& line) {
    sleep_until_monotonic_ns(cleanups, line_quiet_ns(line));
}

void wait_line_free(RunCleanups& cleanups, const LineClock& line) {
    sleep_until_monotonic_ns(cleanups, line.transmitter_free_ns);
}

bool drain_output_queue(RunCleanups& cleanups, const LineClock& line, const std::function<bool()>& queue_empty) {
    wait_line_quiet(cleanups, line);
    // The limit starts after the wait for the line, so a long output does not use it up.
    const std::int64_t give_up_ns = monotonic_ns() + CLOSE_DRAIN_LIMIT_NS;
    // Polls are at least a millisecond apart, even with no speed set, except that the last sleep
    // is cut at the limit.
    while (!queue_empty() && monotonic_ns() < give_up_ns)
        sleep_until_monotonic_ns(
            cleanups, std::min(monotonic_ns() + std::max(line.character_ns, SHORTEST_QUEUE_POLL_NS), give_up_ns));
    // Asked once more, since the queue may have emptied during the last sleep.
    return queue_empty();
}

std::int32_t driver_clock_cs(const DriverClock& clock) {
    return static_cast<std::int32_t>((monotonic_ns() - clock.origin_ns) / NS_PER_CS);
}

std::int64_t monotonic_ns_of_cs(const DriverClock& clock, std::int32_t time_cs) {
    return clock.origin_ns + std::int64_t{time_cs} * NS_PER_CS;
}

void pause_for_cs(RunCleanups& cleanups, std::int32_t n) {
    sleep_until_monotonic_ns(cleanups, monotonic_ns() + std::int64_t{n} * NS_PER_CS);
}
