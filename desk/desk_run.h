// The radiodesk run: its command line, the key, the server on 127.0.0.1 and
// the browser opened on it, until Quit in the page or Ctrl-C.
#pragma once

#include "tool/tool_environment.h"

int run_radiodesk(int argc, const char* const* argv, const ToolEnvironment& env);
