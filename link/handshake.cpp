#include "link/handshake.h"

#include "link/port.h"
#include "link/primitives.h"
#include "screen/screen.h"

namespace {

constexpr int PROBES = 3;
constexpr std::int16_t PROBE_TIMEOUT_CS = 200;
constexpr std::int16_t NULL_PULSE_PAUSE_CS = 50;

}  // namespace

std::int16_t set_radio_line(Link& link, ComPort port) {
    set_line(link, port, DIVISOR_1200_BAUD, WORD_LENGTH_8_BITS, PARITY_NONE, STOP_BITS_1);
    return 1;
}

void send_null_pulse(Link& link, ComPort port) {
    set_line(link, port, DIVISOR_300_BAUD, WORD_LENGTH_8_BITS, PARITY_NONE, STOP_BITS_1);
    send_byte(link, NULL_PULSE, port);
    delay_cs(link, NULL_PULSE_PAUSE_CS);
    set_line(link, port, DIVISOR_1200_BAUD, WORD_LENGTH_8_BITS, PARITY_NONE, STOP_BITS_1);
}

std::int16_t radio_handshake(Link& link, ComPort port) {
    rx_flush(link, port);
    send_null_pulse(link, port);
    for (int probe = 0; probe < PROBES; ++probe) {
        send_byte(link, PROBE, port);
        if (receive_byte(link, port, PROBE_TIMEOUT_CS) == PROBE_ANSWER) return 1;
    }
    return 0;
}

std::int16_t query_radio_id(Link& link, std::uint8_t answer[2], ComPort port, std::int16_t timeout_cs) {
    send_text(link, IDENTIFY_COMMAND, port);
    for (int i = 0; i < 2; ++i) {
        const std::int16_t high = receive_byte(link, port, timeout_cs);
        if (high < 0) return -3;
        const std::int16_t low = receive_byte(link, port, timeout_cs);
        if (low < 0) return -3;
        answer[i] = byte_from_hex_digits(high, low);
    }
    link.identification = {answer[0], answer[1]};
    link.identified = true;
    return 2;
}

std::int16_t check_radio_type(Link& link, ComPort port) {
    std::uint8_t answer[2] = {0, 0};
    if (query_radio_id(link, answer, port, ID_CHARACTER_TIMEOUT_CS) <= 0) return 1;
    return answer[0] == RADIO_TYPE_CODE ? 1 : 0;
}

bool open_conversation(Link& link, ComPort port) {
    set_radio_line(link, port);
    return radio_handshake(link, port) == 1;
}

std::int16_t begin_radio_conversation(Link& link, ComPort port) {
    message_box(*link.screen, MSG_ATTR, "Beginning radio handshake sequence.", MB_STANDBY, nullptr);
    if (!open_conversation(link, port)) {
        message_box(*link.screen, MSG_ATTR, "Error - Check Connections. Recycle power on radio.", MB_WAIT, nullptr);
        return LINK_NO_ANSWER;
    }
    if (!check_radio_type(link, port)) {
        message_box(*link.screen, MSG_ATTR, "Incorrect radio type.", MB_WAIT, nullptr);
        return LINK_WRONG_TYPE;
    }
    return LINK_OK;
}

void end_radio_conversation(Link& link, ComPort port) { send_text(link, END_COMMAND, port); }
