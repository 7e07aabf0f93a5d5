/*
 * Simulates the radio as a state machine fed one byte at a time. A null pulse at 300 baud wakes
 * it, the probe starts it talking, and from then on characters gather in radio.command until a
 * whole command can be carried out against radio.image. The end command puts it back to sleep, so
 * a new conversation needs the null pulse and the probe again. sim_receive wraps all this with the
 * byte counts and the hang-up limit.
 */
#include "link/sim_radio.h"

#include <algorithm>
#include <cstdio>

#include "common/hex_digit.h"
#include "link/protocol.h"

namespace {

constexpr char READ_ANSWER_END = '\r';
constexpr std::size_t BLOCK_HEADER = WRITE_BLOCK_HEADER_SIZE;

std::string hex(const SimRadio& radio, std::uint8_t byte) {
    char text[3];
    std::snprintf(text, sizeof text, radio.faults.lowercase_digits ? "%02x" : "%02X", byte);
    return text;
}

// The value of count hexadecimal digits at text[from], or -1.
long parse_hex(const std::string& text, std::size_t from, std::size_t count) {
    long value = 0;
    for (std::size_t i = from; i < from + count; ++i) {
        const int d = hex_digit(text[i]);
        if (d < 0) return -1;
        // Builds the number from the left: "1F" gives 1, then 1 * 16 + 15 = 31.
        value = value * 16 + d;
    }
    return value;
}

void answer_identification(const SimRadio& radio, std::string& reply) {
    const std::string id = hex(radio, radio.type_code) + hex(radio, radio.software_version);
    // The clamp keeps substr within the four digits; a setting of 2 sends the type code without
    // the software version.
    reply += id.substr(0, static_cast<std::size_t>(std::max(0, std::min(4, radio.faults.id_answer_characters))));
}

void answer_read(const SimRadio& radio, std::string& reply) {
    std::string digits;
    for (std::uint8_t b : radio.image) digits += hex(radio, b);
    const auto wanted = static_cast<std::size_t>(std::max(0, radio.faults.read_answer_digits));
    // A 256-byte image makes 512 digits, so a setting of 512 or more takes the complete path
    // below.
    if (wanted < digits.size()) {
        reply += digits.substr(0, wanted);
        return;
    }
    reply += digits;
    if (!radio.faults.omit_read_end) reply += READ_ANSWER_END;
}

// Stores a complete "G1" block; a malformed one is dropped as the radio would.
void store_block(SimRadio& radio, const std::string& block) {
    const long length = parse_hex(block, 2, 2);
    const long offset = parse_hex(block, 4, 4);
    // The whole range is checked before anything is stored: offset 00F0 with length 20 would end
    // at 240 + 32 = 272, past the 256 bytes, and is ignored.
    if (length < 0 || offset < 0 || offset + length > static_cast<long>(radio.image.size())) return;
    for (long i = 0; i < length; ++i) {
        const long value = parse_hex(block, BLOCK_HEADER + 2 * static_cast<std::size_t>(i), 2);
        if (value < 0) return;
        std::uint8_t byte = static_cast<std::uint8_t>(value);
        // The count rises when a conversation ends, so the one now running is number
        // conversations_ended + 1: a setting of 2 takes effect after the first end command.
        const bool corrupting = radio.faults.corrupt_conversation == 0 ||
                                radio.faults.corrupt_conversation == radio.conversations_ended + 1;
        // Inverting makes sure the stored byte differs from the one sent, as 3C becomes C3. The
        // default offset of -1 matches no byte.
        if (offset + i == radio.faults.corrupt_write_offset && corrupting) byte = static_cast<std::uint8_t>(~byte);
        radio.image[static_cast<std::size_t>(offset + i)] = byte;
    }
    ++radio.blocks_written;
}

bool is_write_block(const std::string& command) { return command.compare(0, COMMAND_NAME_SIZE, WRITE_BLOCK_COMMAND) == 0; }

// The length a command needs once its first characters are known, or 0 while unknown.
std::size_t command_length(const std::string& command) {
    if (command.size() < COMMAND_NAME_SIZE) return 0;
    if (!is_write_block(command)) return COMMAND_NAME_SIZE;
    if (command.size() < 4) return 0;
    const long length = parse_hex(command, 2, 2);
    // Length 20 (32 bytes) needs 8 + 2 * 32 = 72 characters. An unreadable length ends the command
    // at four characters, so the radio does not wait for data whose size it cannot know.
    return length < 0 ? 4 : BLOCK_HEADER + 2 * static_cast<std::size_t>(length);
}

void take_command_character(SimRadio& radio, char c, std::string& reply) {
    if (radio.command.empty()) {
        // Only commands count once the radio talks; a further probe is not answered.
        if (c == WRITE_BLOCK_COMMAND[0]) radio.command = c;
        return;
    }
    radio.command += c;
    const std::size_t needed = command_length(radio.command);
    if (needed == 0 || radio.command.size() < needed) return;
    // Copied before the clear, since the handlers below need the text while radio.command must be
    // empty for the next command.
    const std::string command = radio.command;
    radio.command.clear();
    const std::string name = command.substr(0, COMMAND_NAME_SIZE);
    radio.last_command = is_write_block(command) ? command.substr(0, BLOCK_HEADER) : name;
    // Unknown commands count here too, and so do write blocks that store_block then ignores.
    ++radio.commands_taken;
    if (name == WRITE_BLOCK_COMMAND) {
        store_block(radio, command);
    } else if (name == IDENTIFY_COMMAND) {
        answer_identification(radio, reply);
    } else if (name == READ_COMMAND) {
        answer_read(radio, reply);
    } else if (name == END_COMMAND) {
        radio.state = SimState::asleep;
        ++radio.conversations_ended;
    }  // anything else is not a command of this radio
}

}  // namespace

namespace {

void answer(SimRadio& radio, std::uint8_t byte, bool at_null_pulse_speed, std::string& reply) {
    if (radio.faults.silent) return;
    if (at_null_pulse_speed) {
        // The long space of the null pulse wakes the radio; other bytes at
        // that speed mean nothing to it.
        if (byte == NULL_PULSE) {
            radio.state = SimState::awake;
            // The pulse works in any state, so a command cut off halfway must not run into the
            // first one of the new conversation.
            radio.command.clear();
        }
        return;
    }
    switch (radio.state) {
        case SimState::asleep: return;
        case SimState::awake:
            if (byte == PROBE) {
                radio.state = SimState::talking;
                if (radio.faults.echo_probe) reply += PROBE;
                reply += PROBE_ANSWER;
            }
            return;
        case SimState::talking: take_command_character(radio, static_cast<char>(byte), reply); return;
    }
}

}  // namespace

void sim_receive(SimRadio& radio, std::uint8_t byte, bool at_null_pulse_speed, std::string& reply) {
    const long limit = radio.faults.hang_up_after_bytes;
    if (radio.hung_up || (limit >= 0 && radio.bytes_received + radio.bytes_sent >= limit)) {
        // Nothing in this code clears the flag again: later bytes are neither counted nor
        // answered.
        radio.hung_up = true;
        return;
    }
    ++radio.bytes_received;
    // Kept apart from reply, which may already hold text that must not be counted or cut.
    std::string answered;
    answer(radio, byte, at_null_pulse_speed, answered);
    if (limit >= 0 && radio.bytes_received + radio.bytes_sent + static_cast<long>(answered.size()) > limit) {
        // With a limit of 100 and 98 bytes gone either way, this byte makes 99 and a longer answer
        // is cut to 1 character. The difference cannot be negative, as the test above let the byte
        // in below the limit. The command itself has already taken effect.
        answered.resize(static_cast<std::size_t>(limit - radio.bytes_received - radio.bytes_sent));
        radio.hung_up = true;
    }
    radio.bytes_sent += static_cast<long>(answered.size());
    reply += answered;
}
