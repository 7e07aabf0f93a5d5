// The radio tools' side of the one run frame (tool/run_frame.h): zel.ovr, the
// signals, the screen and the trace around the port, then the screen closed,
// the report printed and the outcome said, on every path. This is the one
// place where a tool's outcome is said and becomes the exit status.
#pragma once

#include <string>
#include <vector>

#include "common/exit_status.h"
#include "link/sim_port.h"
#include "tool/radio_command_line.h"
#include "tool/run_frame.h"
#include "tool/station.h"
#include "tool/tool_environment.h"

// How the frame reaches the radio: through the port (the environment's
// driver, or the built-in simulated radio with --port simulated), or a dry
// run on the simulated radio that nobody is shown, with no log and no trace.
enum class FrameLine { port, dry_run };

// The run's resources: the station the operation runs on (link, screen,
// cleanups, log) and what the frame itself sets up and puts back.
struct ToolFrame {
    RadioToolOptions options;
    FrameLine line = FrameLine::port;
    Station station;
    // With --port simulated, and in a dry run, the link runs on this line; no
    // device is opened.
    SimLine simulated_line;
    // With --port simulated: where what the simulated radio holds is kept
    // between runs (tool/simulated_radio_state.h); empty: not kept.
    std::string simulated_state;
    bool trace_in_file = false;  // -v with the boxes up: the trace's file is named at the end
};

// Sets up the signals and the station for that tool: the link over the
// environment's driver (or the simulated radio), the screen's events, the
// log; for a run on the port also zel.ovr, which stops the run with
// file_failed when it cannot be read. Nothing is touched yet.
Step prepare_tool_frame(ToolFrame& frame, const ToolEnvironment& env, const char* tool, const RadioToolOptions& options,
                        FrameLine line = FrameLine::port);

// Runs the operation in the one run frame (tool/run_frame.h) with the
// tools' part around it: the screen (quiet with -q), the trace (never into
// the personality file), the report printed and the outcome said on
// standard error. Returns the run's status: the outcome's, screen_failed,
// port_failed, or file_failed for a report that could not be written after a
// run that would have been done.
ExitStatus run_in_tool_frame(ToolFrame& frame, const ToolEnvironment& env, const FrameOperation& operation);

// A run that stopped before its frame opened (a wrong file, zel.ovr): says
// each problem found, "TOOL: line", and returns the first one's status.
// Nothing is logged.
ExitStatus stop_before_frame(const char* tool, const ToolEnvironment& env, const std::vector<Outcome>& problems);
