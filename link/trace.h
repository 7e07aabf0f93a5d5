// The support trace: when RADIO_TRACE names a file, every byte on the line,
// every speed change and every time-out is appended to it, one line each.
#pragma once

#include <cstdint>
#include <string>

#include "link/link.h"

enum class TraceTarget {
    environment,     // the file RADIO_TRACE names, if it names one
    standard_error,  // on standard error, between the plain lines of the screen
    file,            // the file RADIO_TRACE names, else a new file in $TMPDIR (link.trace_path)
};

// Starts the trace, once per link, without waiting; a file that cannot be
// opened (a FIFO without a reader, a folder, a device) or that is the run's
// personality file, made yet or not, is reported once on standard error and
// the run goes on without it.
void start_trace(Link& link, const std::string& personality_path = "", TraceTarget target = TraceTarget::environment);
void end_trace(Link& link);
__attribute__((format(printf, 2, 3))) void trace_event(Link& link, const char* format, ...);
void trace_byte(Link& link, const char* direction, std::uint8_t byte);
