// The radioprog run: a personality file programmed into the radio and verified.
#pragma once

#include "common/personality.h"
#include "tool/tool_frame.h"

int run_radioprog(int argc, const char* const* argv, const ToolEnvironment& env);

// The channel rules and derived fields; returns the message that refuses the
// record, or nullptr when both channels pass.
const char* apply_channel_rules(PersonalityRecord& record);
