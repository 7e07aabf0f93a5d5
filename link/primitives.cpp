/*
 * Builds the link's pauses, byte transfers and line settings on the lower port functions. delay_cs
 * and receive_byte measure from their first clock reading and end early when a stop is asked for.
 * Text goes out through send_byte, which waits for an empty transmitter before each byte.
 */
#include "link/primitives.h"

#include "link/port.h"
#include "link/trace.h"

namespace {

// Clock differences in 32-bit arithmetic, defined across a wrap.
std::int32_t elapsed_since(Link& link, std::int32_t start) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(clock_cs(link)) - static_cast<std::uint32_t>(start));
}

// Added as unsigned because signed overflow is undefined: 2147483647 plus 1 becomes -2147483648,
// and elapsed_since still finds a difference of 1 between them.
std::int32_t later(std::int32_t start, std::int32_t cs) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(start) + static_cast<std::uint32_t>(cs));
}

}  // namespace

std::int32_t clock_cs(Link& link) { return link_clock_cs(link); }

void delay_cs(Link& link, std::int16_t n) {
    // The pause is measured from this moment, not from the start of the
    // current centisecond, so that it lasts at least n centiseconds.
    const std::int32_t start = clock_cs(link);
    // One long pause covers most of the time, and the loop adds single centiseconds if it fell
    // short. With n of 0 or less neither runs.
    if (n > 0) link_pause_cs(link, n);
    while (elapsed_since(link, start) < n && !link_stop_asked(link)) link_pause_cs(link, 1);
}

std::int16_t receive_byte(Link& link, ComPort port, std::int16_t timeout_cs) {
    const std::int32_t start = clock_cs(link);
    for (;;) {
        // Tested before loss, stop and time-out, so bytes that arrived before a hang-up are still
        // delivered.
        if (rx_count(link, port) > 0) return rx_take(link, port);
        // A device that is gone sends nothing more: no use waiting out the time-out.
        if (!port_lost_reason(link, port).empty()) return -1;
        if (link_stop_asked(link)) return -1;
        if (elapsed_since(link, start) >= timeout_cs) {
            trace_event(link, "time-out after %d cs", timeout_cs);
            return -1;
        }
        // The deadline counts from start, so a wait that ends without a byte does not lengthen the
        // time-out.
        rx_wait(link, port, later(start, timeout_cs));
    }
}

void wait_transmitter_empty(Link& link, ComPort port) {
    // Bits 5 and 6 must both be set and bit 7 clear: a status of 0x20 keeps waiting, 0x60 ends the
    // loop.
    while ((uart_line_status(link, port) & LINE_STATUS_MASK) != LINE_STATUS_TRANSMITTER_EMPTY)
        uart_wait_transmitter(link, port);
}

void send_byte(Link& link, std::uint8_t byte, ComPort port) {
    wait_transmitter_empty(link, port);
    uart_put(link, port, byte);
}

std::int16_t send_text(Link& link, const char* text, ComPort port) {
    std::int16_t sent = 0;
    // A zero byte ends the text, so NULL_PULSE cannot be sent this way.
    for (const char* c = text; *c; ++c, ++sent) send_byte(link, static_cast<std::uint8_t>(*c), port);
    return sent;
}

void set_line(Link& link, ComPort port, std::uint16_t divisor, int word_length_code, int parity_code, int stop_code) {
    // Word length goes to bits 0 and 1, the stop code to bit 2, parity to bits 3 and 4; codes 3, 0
    // and 0 give 0x03. Higher bits of each code are cut off.
    const auto line_control =
        static_cast<std::uint8_t>((word_length_code & 3) | ((stop_code & 1) << 2) | ((parity_code & 3) << 3));
    uart_set_line(link, port, divisor, line_control);
}

int hex_digit_value(int character) {
    // 'A' is 0x41: less 0x30 it is 17, and less the 7 characters between '9' and 'A' it is 10.
    int value = character - 0x30;
    if (value > 9) value -= 7;
    return value;
}

std::uint8_t byte_from_hex_digits(int high, int low) {
    return static_cast<std::uint8_t>(((hex_digit_value(high) * 16) + hex_digit_value(low)) & 0xFF);
}
