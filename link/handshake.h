// Waking the radio and checking its type before any data moves.
#pragma once

#include <cstdint>

#include "common/config.h"
#include "link/link.h"
#include "link/protocol.h"

void set_radio_line(Link& link, ComPort port);
void send_null_pulse(Link& link, ComPort port);
// 1 when the radio answered a probe with '>', 0 after three failed probes.
std::int16_t radio_handshake(Link& link, ComPort port);
// 2 when both bytes arrived, -3 as soon as a character did not.
std::int16_t query_radio_id(Link& link, std::uint8_t answer[2], ComPort port, std::int16_t timeout_cs);
// 1 for the right type or no complete answer, 0 for another type code.
std::int16_t check_radio_type(Link& link, ComPort port);
// Sets the line and wakes the radio: true when it answered a probe. Every
// conversation opens through here.
bool open_conversation(Link& link, ComPort port);
// done when the radio is ready for commands, else why not, once the link's
// events have told it.
LinkResult begin_radio_conversation(Link& link, ComPort port);
// "G9": the conversation ends and the radio goes back to sleep.
void end_radio_conversation(Link& link, ComPort port);
