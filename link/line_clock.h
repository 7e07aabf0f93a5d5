// The clocks a driver of a real serial device keeps, on every platform: the
// driver's own clock in centiseconds, and the line's clock, which knows when
// the last byte handed over has left the line (a device reports a byte sent
// before it is on the wire).
#pragma once

#include <cstdint>
#include <functional>

#include "common/signal_wait.h"

struct RunCleanups;

// A USB adapter gets the bytes of a write a little later (the bus's frames, a
// busy host) and acts on a control request at once, while the line's clock
// counts from the write: a speed change and the close's restoring of the
// settings and modem lines wait this much past that clock.
inline constexpr std::int64_t DELIVERY_MARGIN_NS = 10000000;

struct LineClock {
    std::int64_t character_ns = 0;         // one character at the line's speed
    std::int64_t transmitter_free_ns = 0;  // when the last byte handed over has left the line; 0: none was
};

// The line runs at that speed from now on.
void set_line_speed(LineClock& line, unsigned baud);
// A byte handed over at handed_ns occupies the line for one character time.
void note_byte_handed(LineClock& line, std::int64_t handed_ns);
// Whether the last byte has left the line, by its clock.
bool line_free_now(const LineClock& line);
// When the line has certainly gone quiet: its clock plus the delivery margin,
// or at once when nothing was sent.
std::int64_t line_quiet_ns(const LineClock& line);
// Sleeps until the line has certainly gone quiet (before a speed change).
void wait_line_quiet(RunCleanups& cleanups, const LineClock& line);
// Sleeps until the last byte has left the line, by its clock.
void wait_line_free(RunCleanups& cleanups, const LineClock& line);
// Before a close: the line's clock first, then the driver's output queue, waited
// for a character time at a time and at most a second past that clock, so that
// a stuck device cannot hang the close. True when the queue emptied.
bool drain_output_queue(RunCleanups& cleanups, const LineClock& line, const std::function<bool()>& queue_empty);

// The driver's clock, counted from when the driver was made.
struct DriverClock {
    std::int64_t origin_ns = monotonic_ns();
};

// The driver's clock now, in centiseconds.
std::int32_t driver_clock_cs(const DriverClock& clock);
// That time of the driver's clock on the monotonic clock, in nanoseconds.
std::int64_t monotonic_ns_of_cs(const DriverClock& clock, std::int32_t time_cs);
// Sleeps for n centiseconds, acting on signals.
void pause_for_cs(RunCleanups& cleanups, std::int32_t n);
