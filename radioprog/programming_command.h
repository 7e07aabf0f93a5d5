// radioprog's command line, parsed once: what the run is asked to do.
#pragma once

#include <optional>
#include <string>

#include "common/exit_status.h"
#include "tool/radio_command_line.h"

struct ProgrammingCommand {
    RadioToolOptions radio;
    std::optional<std::string> image;   // --image RADIO.img
    std::optional<std::string> backup;  // --backup OLD-FILE
    bool check = false;              // --check: a dry run
    bool force = false;              // --backup may replace OLD-FILE
    bool no_save = false;
    bool repeat = false;

    // The file the run is about: the image, else the personality file.
    const std::string& file() const { return image ? *image : radio.personality; }
    // The stamped record is saved into the personality file.
    bool saves() const { return !no_save && !repeat && !image; }
};

// Parses the command line and refuses the combinations of options that make
// no sense, before anything is touched. Goes on, or stops: done once --help,
// --version or --list-ports has been answered, usage (said on standard error).
Step parse_programming_command(int argc, const char* const* argv, const ToolEnvironment& env,
                               ProgrammingCommand& command);
