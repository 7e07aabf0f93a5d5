// radioread's command line, parsed once: what the run is asked to do.
#pragma once

#include <optional>
#include <string>

#include "common/exit_status.h"
#include "tool/radio_command_line.h"

struct ReadingCommand {
    RadioToolOptions radio;
    std::optional<std::string> image;    // --image RADIO.img
    std::optional<std::string> repeat;   // --repeat FOLDER
    bool compare = false;
    bool identify = false;
};

// Parses the command line and refuses the combinations of options that make
// no sense, before anything is touched. Goes on, or stops: done once --help,
// --version or --list-ports has been answered, usage (said on standard error).
Step parse_reading_command(int argc, const char* const* argv, const ToolEnvironment& env, ReadingCommand& command);
