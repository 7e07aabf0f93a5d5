// What a personality holds that the radio cannot take exactly, or that
// radioprog would refuse, field by field.
#pragma once

#include <string>
#include <vector>

#include "common/personality.h"

struct FieldProblem {
    std::string name;  // the field's name in the text form, or the channel's ("channel.2")
    std::string problem;
    std::string fix = "";  // the value the radio would hold instead, as the text form takes it ("155.025"); or none
};

// What radioprog refuses first (the values the radio would not hold, and the
// channel rules), then the warnings: flags other than 0 and 1; a timer or
// table format out of range; a frequency outside its band or off the band's
// raster; a digital code the radio has not; a tone that wraps a timing byte;
// a text with no room for its NUL.
std::vector<FieldProblem> check_personality(const PersonalityRecord& record);

// What radioprog does with a tone whose timing byte wraps, as the check says it.
inline constexpr const char* TONE_WRAP_OUTCOME = "radioprog writes the tone, which a read gives back, with the byte cut to 8 bits";

// Whether the problem is one radioprog refuses the file for (not a warning).
bool is_refusal(const FieldProblem& problem);
// A refusal's reason alone, without the words that mark it as one.
std::string refusal_reason(const FieldProblem& refusal);
