// The radioread run: the radio's personality read into a file.
#pragma once

#include "tool/tool_frame.h"

int run_radioread(int argc, const char* const* argv, const ToolEnvironment& env);
