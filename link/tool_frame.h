// The frame both radio tools run in: configuration, screen, port, the tool's
// work, then the port restored and the screen closed, on every path.
#pragma once

#include <cstdio>
#include <string>

#include "common/config.h"

struct ToolEnvironment {
    std::FILE* out = stdout;
    std::FILE* err = stderr;
    std::string config_path = CONFIG_FILE_NAME;
    std::string (*today)() = nullptr;  // the date stamp, MM/DD/YY
};

struct ToolFrame {
    ConfigRecord config;
    ComPort port = 0;
    int port_number = 1;
};

// Loads zel.ovr and sets up the signals; nothing is touched yet. Returns 0
// when the tool can go on, else its exit status (said on standard error).
int prepare_tool_frame(ToolFrame& frame, const ToolEnvironment& env, const char* tool);
// Starts the trace (never into the personality file), the screen and the
// port. Returns 0 when the tool can go on, else its exit status (shown).
int open_tool_frame(ToolFrame& frame, const ToolEnvironment& env, const char* tool,
                    const std::string& personality_path);
void end_tool_frame(const ToolFrame& frame);

// "--help" (the usage, the environment both tools read and the exit
// statuses) and "--version": prints the text and returns true.
bool answer_info_option(const char* argument, const char* tool, const char* usage, const char* exit_statuses,
                        std::FILE* out);

// Today's local date as MM/DD/YY.
std::string local_date_stamp();
