// The frame both radio tools run in: configuration, screen, port, the tool's
// work, then the port restored and the screen closed, on every path.
#pragma once

#include <cstdio>
#include <string>

#include "common/config.h"
#include "link/port.h"
#include "tool/tool_info.h"

struct ToolEnvironment {
    std::FILE* out = stdout;
    std::FILE* err = stderr;
    std::string config_path = CONFIG_FILE_NAME;
    std::string (*today)() = nullptr;  // the date stamp, MM/DD/YY
    // The driver behind the port and its state: the serial devices of this
    // host in the tools, the simulated radio in tests.
    const PortDriver* port_driver = nullptr;
    void* port_state = nullptr;
};

// The standard streams and zel.ovr, with that driver behind the port.
ToolEnvironment environment_over(const PortDriver& driver, void* driver_state);

struct ToolFrame {
    const char* tool = "";
    Link link;
    ConfigRecord config;
    ComPort port = 0;
    int port_number = 1;
    // What the run came to, in one line ("UNIT7.PER: programmed and verified
    // on /dev/ttyUSB0"): said on standard error once the screen is closed.
    std::string outcome;
};

// Loads zel.ovr and sets up the signals; nothing is touched yet. Returns 0
// when the tool can go on, else its exit status (said on standard error).
int prepare_tool_frame(ToolFrame& frame, const ToolEnvironment& env, const char* tool);
// Starts the trace (never into the personality file), the screen and the
// port. Returns 0 when the tool can go on, else its exit status (shown, and
// the port's problem said on standard error once the screen is closed).
int open_tool_frame(ToolFrame& frame, const ToolEnvironment& env, const std::string& personality_path);
// Restores the port, closes the screen and says the outcome.
void end_tool_frame(ToolFrame& frame, const ToolEnvironment& env);

// The device of the frame's port, for the outcome line.
std::string frame_device(ToolFrame& frame);
// The outcome of a conversation that failed with that link result: the
// device lost, a radio of another type, or no answer.
std::string radio_failure_outcome(ToolFrame& frame, std::int16_t link_result);

// What radioprog's and radioread's --help and --version print: their text,
// the environment both read, their exit statuses, and the arithmetic of the build.
ToolInfo radio_tool_info(const char* name, const char* help, const char* exit_statuses);

// Today's local date as MM/DD/YY.
std::string local_date_stamp();
