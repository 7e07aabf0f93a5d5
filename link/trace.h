// The support trace: when RADIO_TRACE names a file, every byte on the line,
// every speed change and every time-out is appended to it, one line each.
#pragma once

#include <cstdint>
#include <string>

// Opens the trace file named by RADIO_TRACE, once; a file that cannot be
// opened, or that is the run's personality file, is reported once on standard
// error and the run goes on without it.
void start_trace(const std::string& personality_path = "");
__attribute__((format(printf, 1, 2))) void trace_event(const char* format, ...);
void trace_byte(const char* direction, std::uint8_t byte);
