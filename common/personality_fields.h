// Every field of the personality record by name, with its unit and what the
// radio accepts, and its value written the way the text form writes it:
// one list for the text form of personalities and for listing the fields in
// which two records differ.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "common/personality.h"

// Where a field lives in the record: an integer, a double, a text or bytes.
using FieldPlace =
    std::variant<std::uint8_t*, std::uint16_t*, double*, std::span<char>, std::span<std::uint8_t>>;

// What a number stands for, so that a wrong value is answered in its words.
enum class FieldMeaning { number, flag, frequency_mhz, tone_hz };

struct PersonalityField {
    std::string group;    // its table: "", "radio_text", "options", "tone_table.1", "channel.2", "reserved"
    std::string key;      // the record's own name: "rx_freq_mhz", "carrier_control_timer"
    std::string comment;  // unit and what the radio accepts
    FieldPlace place;
    FieldMeaning meaning = FieldMeaning::number;

    std::string name() const { return group.empty() ? key : group + "." + key; }
};

// The fields of that record (which they point into), grouped the way the
// report groups them: band, date and version; the radio text; the options;
// the tone tables; the channels; the reserved bytes.
std::vector<PersonalityField> personality_fields(PersonalityRecord& record);

// The value as a TOML value: an integer; a double with the fewest digits
// that read back to the same bits (inf, nan; a NaN with another payload or
// sign as its bit pattern in a string, "0xFFF8000000000000"); a text
// without the NULs that end it, quoted, every byte outside printable ASCII
// escaped as \u00XX; bytes as a string of hexadecimal digits.
std::string field_text(const PersonalityField& field);
// A double's part of that: the TOML float the text form writes for it.
std::string real_text(double value);

struct FieldDifference {
    std::string name;
    std::string first;
    std::string second;
};

std::vector<FieldDifference> differing_fields(const PersonalityRecord& first, const PersonalityRecord& second);

// A difference as persedit diff lists it: "channel.1.rx_freq_mhz: 155.025 -> 155.05".
std::string difference_line(const FieldDifference& difference);
