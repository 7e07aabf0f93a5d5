// Timing and byte primitives of the radio link. Times are centiseconds.
#pragma once

#include <cstdint>

#include "common/config.h"
#include "link/link.h"
#include "link/protocol.h"

inline constexpr int WORD_LENGTH_8_BITS = 3;
inline constexpr int PARITY_NONE = 0;
inline constexpr int STOP_BITS_1 = 0;

std::int32_t clock_cs(Link& link);
// Returns at the first clock reading n or more centiseconds after the start.
void delay_cs(Link& link, std::int16_t n);
// The next received byte, or -1 when none came within the time-out; a byte
// already waiting is returned at once, even with a time-out of 0.
std::int16_t receive_byte(Link& link, ComPort port, std::int16_t timeout_cs);
void wait_transmitter_empty(Link& link, ComPort port);
void send_byte(Link& link, std::uint8_t byte, ComPort port);
std::int16_t send_text(Link& link, const char* text, ComPort port);
void set_line(Link& link, ComPort port, std::uint16_t divisor, int word_length_code, int parity_code, int stop_code);
// 0-9 and A-F give 0 to 15; other characters give values outside that range.
int hex_digit_value(int character);
// The byte two received digit characters give, the first the high nibble.
std::uint8_t byte_from_hex_digits(int high, int low);
