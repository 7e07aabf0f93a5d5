// Waking the radio and checking its type before any data moves.
#pragma once

#include <cstdint>

#include "common/config.h"
#include "link/link.h"
#include "link/protocol.h"

void set_radio_line(Link& link, ComPort port);
void send_null_pulse(Link& link, ComPort port);
// True when the radio answered a probe with '>', false after three failed probes.
bool radio_handshake(Link& link, ComPort port);
// True when both bytes arrived, false as soon as a character did not.
bool query_radio_id(Link& link, std::uint8_t answer[2], ComPort port, std::int16_t timeout_cs);
// True for the right type or no complete answer, false for another type code.
bool check_radio_type(Link& link, ComPort port);
// Sets the line and wakes the radio: true when it answered a probe. Every
// conversation opens through here.
bool open_conversation(Link& link, ComPort port);
// done when the radio is ready for commands, else why not, once the link's
// events have told it.
LinkResult begin_radio_conversation(Link& link, ComPort port);
// "G9": the conversation ends and the radio goes back to sleep.
void end_radio_conversation(Link& link, ComPort port);
