// A radio tool's run on this host: the serial ports, the screens (the
// terminal's boxes, plain lines) and the cleanup list live here for the run
// and are handed down in the ToolEnvironment; a signal that arrived after the
// run's last wait ends the process by it. One implementation per platform
// (tool_host_posix.cpp).
#pragma once

#include "tool/tool_frame.h"

using RadioToolRun = int (*)(int argc, const char* const* argv, const ToolEnvironment& env);

int run_on_this_host(int argc, const char* const* argv, RadioToolRun run);
