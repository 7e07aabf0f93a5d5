// Standard input a byte at a time, for the plain lines: the wait for it is
// one a signal cuts short. Each platform has its own (standard_input_posix.cpp).
#pragma once

#include <cstdint>

struct RunCleanups;

// The next byte of standard input, or -1 at its end (or when it cannot be read).
std::int16_t read_standard_input_byte(RunCleanups& cleanups);
