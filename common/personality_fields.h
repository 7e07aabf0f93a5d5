// Every field of the personality record by name, as a person reads it: for
// listing the fields in which two records differ.
#pragma once

#include <string>
#include <vector>

#include "common/personality.h"

struct FieldValue {
    std::string name;  // "channel.1.rx_freq_mhz", "tone_table.2.tone.4", "radio_text.3"
    std::string text;  // the value: a number, a quoted text with escapes, hexadecimal bytes
};

// The fields in the order of the record's layout.
std::vector<FieldValue> personality_field_values(const PersonalityRecord& record);

struct FieldDifference {
    std::string name;
    std::string first;
    std::string second;
};

std::vector<FieldDifference> differing_fields(const PersonalityRecord& first, const PersonalityRecord& second);
