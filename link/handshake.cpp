#include "link/handshake.h"

#include "link/port.h"
#include "link/primitives.h"

void set_radio_line(Link& link, ComPort port) {
    set_line(link, port, DIVISOR_1200_BAUD, WORD_LENGTH_8_BITS, PARITY_NONE, STOP_BITS_1);
}

// At 300 baud a character lasts four times as long as at 1200; the probes need the line back at
// 1200.
void send_null_pulse(Link& link, ComPort port) {
    set_line(link, port, DIVISOR_300_BAUD, WORD_LENGTH_8_BITS, PARITY_NONE, STOP_BITS_1);
    send_byte(link, NULL_PULSE, port);
    delay_cs(link, NULL_PULSE_PAUSE_CS);
    set_line(link, port, DIVISOR_1200_BAUD, WORD_LENGTH_8_BITS, PARITY_NONE, STOP_BITS_1);
}

bool radio_handshake(Link& link, ComPort port) {
    // A byte left from before could pass for the answer to a probe.
    rx_flush(link, port);
    send_null_pulse(link, port);
    // A stop also ends the loop, so false does not always mean a silent radio.
    for (int probe = 0; probe < PROBE_COUNT && !link_stop_asked(link); ++probe) {
        send_byte(link, PROBE, port);
        if (receive_byte(link, port, PROBE_TIMEOUT_CS) == PROBE_ANSWER) return true;
    }
    return false;
}

bool query_radio_id(Link& link, std::uint8_t answer[2], ComPort port, std::int16_t timeout_cs) {
    send_text(link, IDENTIFY_COMMAND, port);
    for (int i = 0; i < 2; ++i) {
        const std::int16_t high = receive_byte(link, port, timeout_cs);
        if (high < 0) return false;
        const std::int16_t low = receive_byte(link, port, timeout_cs);
        if (low < 0) return false;
        // Two hexadecimal digits make a byte, the high one first: '1', '2' give 0x12.
        answer[i] = byte_from_hex_digits(high, low);
    }
    // Reached only with both bytes complete; a broken answer leaves the earlier identification.
    link.identification = {answer[0], answer[1]};
    link.identified = true;
    return true;
}

bool check_radio_type(Link& link, ComPort port) {
    std::uint8_t answer[2] = {0, 0};
    return !query_radio_id(link, answer, port, ID_CHARACTER_TIMEOUT_CS) || answer[0] == RADIO_TYPE_CODE;
}

bool open_conversation(Link& link, ComPort port) {
    set_radio_line(link, port);
    return radio_handshake(link, port);
}

LinkResult begin_radio_conversation(Link& link, ComPort port) {
    link.events->conversation_begins();
    LinkResult why = LinkResult::done;
    if (!open_conversation(link, port))
        why = LinkResult::no_answer;
    else if (!check_radio_type(link, port))
        why = LinkResult::other_type;
    if (why == LinkResult::done) return why;
    // A stop asked for is no failure of the radio to tell of.
    if (link_stop_asked(link)) return LinkResult::stopped;
    link.events->conversation_failed(why);
    return failure_of(link, port, why);
}

void end_radio_conversation(Link& link, ComPort port) { send_text(link, END_COMMAND, port); }
