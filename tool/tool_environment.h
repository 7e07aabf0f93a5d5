// What a radio tool's run is handed by its host: the standard streams,
// zel.ovr, the date, the port driver, the screen, the cleanups and the log.
#pragma once

#include <cstdio>
#include <string>

#include "common/config.h"
#include "common/run_cleanup.h"
#include "link/port.h"
#include "screen/screen.h"

struct ToolEnvironment {
    std::FILE* out = stdout;
    std::FILE* err = stderr;
    std::string config_path = CONFIG_FILE_NAME;
    std::string (*today)() = nullptr;  // the date stamp, MM/DD/YY (date_stamp_of)
    // The driver behind the port: the serial devices of this host in the
    // tools, the simulated radio in tests.
    PortDriver* port = nullptr;
    // The run's screen and what it must undo when a signal ends it: the
    // host's in the tools (tool_host.h), the recording screen in tests.
    Screen* screen = nullptr;
    RunCleanups* cleanups = nullptr;
    // The run log when no --log names one; empty: none (the tests' default).
    std::string run_log_path;
};

// The standard streams and zel.ovr, with that driver behind the port, that
// screen in front and those cleanups.
ToolEnvironment environment_over(PortDriver& port, Screen& screen, RunCleanups& cleanups);
