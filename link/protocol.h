// What the radio and the PC say on the line: the one place for the wire
// protocol's bytes, commands, speeds and times, used by the link layers, the
// simulated radio and the tools.
#pragma once

#include <cstddef>
#include <cstdint>

// The UART's clock: the speed is 115200 baud divided by the divisor.
inline constexpr unsigned UART_CLOCK_BAUD = 115200;
inline constexpr std::uint16_t DIVISOR_1200_BAUD = 96;  // the conversation's speed
inline constexpr std::uint16_t DIVISOR_300_BAUD = 384;  // the null pulse's speed
inline constexpr unsigned CONVERSATION_BAUD = UART_CLOCK_BAUD / DIVISOR_1200_BAUD;
inline constexpr unsigned NULL_PULSE_BAUD = UART_CLOCK_BAUD / DIVISOR_300_BAUD;
inline constexpr unsigned BITS_PER_CHARACTER = 10;  // start, 8 data bits, stop

// One character on the line at that speed, in nanoseconds.
constexpr std::int64_t character_time_ns(unsigned baud) {
    return std::int64_t{BITS_PER_CHARACTER} * 1000000000 / baud;
}

// When the line is free again after a byte handed to the transmitter at
// handed_ns, the last one's slot ending at free_ns: the line's clock paces by
// absolute deadlines. A byte handed over before the end of the next slot
// follows the last one back to back, as a UART's holding register has it
// ready, so that a late wake-up does not make every later byte late too;
// only a line that stood idle longer starts the byte when it came.
constexpr std::int64_t line_free_after_byte_ns(std::int64_t free_ns, std::int64_t handed_ns, std::int64_t character_ns) {
    const std::int64_t start = handed_ns <= free_ns + character_ns ? free_ns : handed_ns;
    return start + character_ns;
}

// The line status register: bits 5 and 6 set once the last byte has left
// the line; bit 7 is the error summary, always clear here.
inline constexpr std::uint8_t LINE_STATUS_TRANSMITTER_EMPTY = 0x60;
inline constexpr std::uint8_t LINE_STATUS_MASK = 0xE0;

// Waking the radio: the null pulse (a 0x00 at 300 baud), then the probe, which
// a radio that listens answers with '>'.
inline constexpr std::uint8_t NULL_PULSE = 0x00;
inline constexpr std::uint8_t PROBE = 'U';
inline constexpr std::uint8_t PROBE_ANSWER = '>';
// The null pulse is given this long on the line before the speed goes back up.
inline constexpr std::int16_t NULL_PULSE_PAUSE_CS = 50;
// Up to three probes, each waiting this long for the answer.
inline constexpr int PROBE_COUNT = 3;
inline constexpr std::int16_t PROBE_TIMEOUT_CS = 200;

// The commands, each "G" and a digit.
inline constexpr std::size_t COMMAND_NAME_SIZE = 2;
inline constexpr const char* WRITE_BLOCK_COMMAND = "G1";  // + length, offset, data in hexadecimal
inline constexpr const char* IDENTIFY_COMMAND = "G2";     // answered by type code and software version
inline constexpr const char* READ_COMMAND = "G7";         // answered by the 256 bytes in hexadecimal
inline constexpr const char* END_COMMAND = "G9";          // the conversation ends, the radio sleeps

// "G1", two digits of length and four of offset.
inline constexpr std::size_t WRITE_BLOCK_HEADER_SIZE = COMMAND_NAME_SIZE + 2 + 4;
inline constexpr std::size_t WRITE_BLOCK_SIZE = 32;
// The radio's pause to store a block before the next one comes.
inline constexpr std::int16_t BLOCK_PAUSE_CS = 2;
// How long each character of the "G7" answer may take to come.
inline constexpr std::int16_t IMAGE_CHARACTER_TIMEOUT_CS = 200;
// radioprog gives the radio this pause before its "G9" ends the conversation.
inline constexpr std::int16_t CLOSING_PAUSE_CS = 30;

// The type code of this radio in the identification's first byte.
inline constexpr std::uint8_t RADIO_TYPE_CODE = 0x35;
// How long each character of the identification may take to come.
inline constexpr std::int16_t ID_CHARACTER_TIMEOUT_CS = 40;
