// The radioprog run: a personality file programmed into the radio and verified.
#pragma once

#include "tool/tool_frame.h"

int run_radioprog(int argc, const char* const* argv, const ToolEnvironment& env);
