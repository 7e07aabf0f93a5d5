// The rules a personality's channels must pass before a radio is programmed
// with it, and the talk-around fields they derive.
#pragma once

#include "common/personality.h"

// Each rule on one channel: the message that refuses it, or nullptr.
// A transmit frequency needs a receive frequency.
const char* frequency_pair_refusal(const ChannelEntry& channel);
// A talk-around channel has no Type 47 decoding.
const char* talk_around_refusal(const ChannelEntry& channel);

// In a tone table of the alternate format tone D has no meaning: the radio is
// given tone B's copy there.
void copy_alternate_tone_d(PersonalityRecord& record);

// The channel rules and derived fields (the talk-around fields, the tone D
// copies); returns the message that refuses the record, or nullptr when both
// channels pass.
const char* apply_channel_rules(PersonalityRecord& record);
