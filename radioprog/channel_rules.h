// The rules a personality's channels must pass before a radio is programmed
// with it, and the talk-around fields they derive.
#pragma once

#include "common/personality.h"

// The channel rules and derived fields; returns the message that refuses the
// record, or nullptr when both channels pass.
const char* apply_channel_rules(PersonalityRecord& record);
