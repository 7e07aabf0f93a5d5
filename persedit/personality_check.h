// What a personality holds that the radio cannot take exactly, or that
// radioprog would refuse, field by field.
#pragma once

#include <string>
#include <vector>

#include "common/personality.h"

struct FieldProblem {
    std::string name;  // the field's name in the text form, or the channel's ("channel.2")
    std::string problem;
};

// Flags other than 0 and 1; a band, timer, squelch type or table format out of
// range; a frequency outside its band or off the band's raster; a squelch
// value wider than 12 bits or a digital code the radio has not; a tone the
// tone encoder cannot time; a text with no room for its NUL; the channel rules.
std::vector<FieldProblem> check_personality(const PersonalityRecord& record);
