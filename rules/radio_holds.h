// The values of a record that a radio programmed with it would not hold as
// the record says: what radioprog refuses before anything is sent.
#pragma once

#include <string>
#include <vector>

#include "common/personality.h"

struct UnheldValue {
    std::string field;    // the field's name in the text form: "channel.1.tx_freq_mhz"
    std::string problem;  // "Channel 1 TX frequency 462.5625 MHz is outside band 1."
    std::string held;     // "The radio would hold 52.9625 MHz."
    std::string fix = "";  // a value off the step: the one the radio would hold, as the text form takes it ("460.0")
};

// What a read of a radio programmed with the record gives back.
PersonalityRecord radio_read_back(PersonalityRecord record);

// A band other than 0 to 4; a receive, transmit or talk-around frequency that
// is neither 0 nor a finite positive number, whose synthesizer count loses
// its high bits, or whose count gives a frequency more than 1 kHz away; a
// squelch whose type and value do not come back from the image; a tone that
// is neither 0 nor a finite positive number, or whose tone record reads back
// as no tone or more than 1 % away (tone D of an alternate-format table is
// tone B's copy and is not looked at). The talk-around fields are taken as
// they stand: the channel rules fill them first.
std::vector<UnheldValue> values_radio_would_not_hold(const PersonalityRecord& record);

// Why radioprog refuses a record: a channel rule's message, or the first
// value the radio would not hold with what it would hold instead.
struct RecordRefusal {
    std::string text;         // the box's text
    std::string second_line;  // the box's second line; empty for a channel rule
    std::string reason;       // the whole reason in one line, for standard error and output
};

// The channel rules (filling the talk-around fields), then the values the
// radio would not hold. Returns false when radioprog would write the record.
bool record_refused(PersonalityRecord& record, RecordRefusal& refusal);
