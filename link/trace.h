// The support trace: when RADIO_TRACE names a file, every byte on the line,
// every speed change and every time-out is appended to it, one line each.
#pragma once

#include <cstdint>
#include <string>

#include "link/link.h"

// Opens the trace file named by RADIO_TRACE, once per link; a file that cannot
// be opened, or that is the run's personality file, is reported once on
// standard error and the run goes on without it.
void start_trace(Link& link, const std::string& personality_path = "");
void end_trace(Link& link);
__attribute__((format(printf, 2, 3))) void trace_event(Link& link, const char* format, ...);
void trace_byte(Link& link, const char* direction, std::uint8_t byte);
