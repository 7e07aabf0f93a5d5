// Each field of the personality in the technician's words: its label and
// unit as the desk's sheet shows them, the words of a choice's values, and a
// change between two records as one phrase ("channel 2 receive 155.00000 →
// 156.00000 MHz"), so that the sheet and the question before a write speak
// alike.
#pragma once

#include <string>
#include <vector>

#include "common/personality.h"
#include "common/personality_fields.h"

struct FieldLabel {
    std::string label;  // "Receive", "Line 1"; empty for bytes no setting names
    std::string unit;   // "MHz", "Hz", or empty
};
FieldLabel field_label(const PersonalityField& field);

struct FieldChoice {
    int value;
    std::string label;  // "6.25 kHz", "Modified"
};
// The values a choice field takes, in the order offered; empty for any other field.
std::vector<FieldChoice> field_choices(const std::string& key);

// Each field the two records differ in, in the fields' order, as a phrase:
// the field where it sits, its value before and after in its unit or its
// choice's words ("channel 1 transmit step 5 kHz → 6.25 kHz"); bytes no
// setting names are said to change, without their digits.
std::vector<std::string> changes_in_words(const PersonalityRecord& before, const PersonalityRecord& after);
