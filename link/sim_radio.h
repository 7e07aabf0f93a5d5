// The radio's side of the conversation, byte in and bytes out, with switches
// for the faults a technician meets on the bench.
#pragma once

#include <cstdint>
#include <string>

#include "codec/radio_image.h"
#include "link/protocol.h"

struct SimFaults {
    bool silent = false;            // never answers
    bool echo_probe = false;        // echoes the 'U' probe before '>'
    int id_answer_characters = 4;   // characters of the "G2" answer sent (0 to 4)
    int read_answer_digits = 512;   // digits of the "G7" answer sent; fewer also drops the end character
    bool omit_read_end = false;     // no character after the 512 digits
    bool lowercase_digits = false;  // hexadecimal letters in lower case
    int corrupt_write_offset = -1;  // the image byte a write stores inverted
    int corrupt_conversation = 0;   // only in this conversation (counted from 1); 0: in every one
    long hang_up_after_bytes = -1;  // hangs up once this many bytes went either way
};

enum class SimState { asleep, awake, talking };

struct SimRadio {
    RadioImage image{};
    std::uint8_t type_code = RADIO_TYPE_CODE;
    std::uint8_t software_version = 0x12;
    SimFaults faults;

    SimState state = SimState::asleep;
    std::string command;  // the command being received
    long bytes_received = 0;
    long bytes_sent = 0;
    int conversations_ended = 0;
    int commands_taken = 0;
    std::string last_command;  // "G1" with its length and offset, or the two characters
    int blocks_written = 0;
    bool hung_up = false;
};

// One byte arrives at the radio; at_null_pulse_speed tells whether the line
// ran at 300 baud when it was sent. The radio's answer is appended to reply.
void sim_receive(SimRadio& radio, std::uint8_t byte, bool at_null_pulse_speed, std::string& reply);
