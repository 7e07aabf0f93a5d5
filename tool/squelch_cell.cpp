/*
 * Turns a channel's squelch type and value word into text, reading the value as a number to look
 * up in the digital code table or as a tone in tenths.
 */
#include "tool/squelch_cell.h"

#include <cstdio>

#include "common/personality.h"
#include "rules/digital_codes.h"

namespace {

std::string three_digits(const char* prefix, unsigned code) {
    char text[16];
    std::snprintf(text, sizeof text, "%s%03u", prefix, code);
    return text;
}

}  // namespace

std::string format_squelch_cell(std::uint16_t squelch_type, std::uint16_t value_word) {
    // The top four bits are dropped: 0xF375 leaves 0x375, which is 885 and prints as "88.50" for a
    // tone.
    const unsigned value = value_word & 0x0FFFu;
    const DigitalCodeRow* row = nullptr;
    switch (squelch_type) {
        case SQUELCH_NONE:
            return " --";
        case SQUELCH_DIGITAL:
            row = find_digital_code(value);
            // A number without a row in the table prints as 000.
            return three_digits("", row ? row->code : 0u);
        case SQUELCH_DIGITAL_INVERTED:
            row = find_digital_code(value);
            return three_digits("I", row ? row->inverted : 0u);
        case SQUELCH_TONE: {
            char text[16];
            std::snprintf(text, sizeof text, "%.2f", value / 10.0);
            return text;
        }
        default:
            // A type no tool stores: say so rather than guess at a code.
            return " ??";
    }
}
