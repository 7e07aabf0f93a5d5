// The command line both radio tools share: --port, --list-ports, -v, -q,
// --log, --no-log and -y beside each tool's own options, the environment they
// read and the port that would be used now.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "common/exit_status.h"
#include "link/serial_port_list.h"
#include "tool/command_line.h"
#include "tool/tool_environment.h"

// --port simulated: the simulated radio built into the tools, on its virtual
// clock, instead of any device: every command can be tried with no radio and
// no cable.
inline constexpr const char* SIMULATED_PORT = "simulated";
// The simulated radio as a front end names it in its lines, outcomes and log.
inline constexpr const char* SIMULATED_RADIO_WORDS = "the simulated radio (no real radio)";

// What the options both radio tools share ask for.
struct RadioToolOptions {
    std::string personality;  // the operand: the personality file; empty: none
    std::string port_device;  // --port: this device instead of the configured one
    bool verbose = false;     // -v: the trace on standard error, or in a file named after the run
    bool quiet = false;       // -q: only questions, failures and the last line
    std::string log_path;     // --log: this run log instead of the default
    bool no_log = false;      // --no-log: no line in any log
    bool yes = false;         // -y: every question answered Y, no box waits for a key
};

// The two ports of zel.ovr and RADIO_COM1/RADIO_COM2 as the port list marks
// them, the one the tools would use now said so (--list-ports, the desk's
// port picker).
std::vector<NamedPort> configured_ports(const ToolEnvironment& env);

// The help, version and shared options of radioprog and radioread: their own
// options and exit statuses beside --port, --list-ports, -v and -q, the
// environment both read, the port that would be used now, the arithmetic.
ToolInfo radio_tool_info(const char* name, const char* synopsis, const char* description,
                         std::vector<OptionSpec> own_options, const char* exit_statuses, const ToolEnvironment& env);

// What a tool takes from its parsed command line into its own command: it
// returns the combination of options that makes no sense, empty when none does.
using TakeOwnOptions = std::function<std::string(const CommandLine& line)>;

// Parses a radio tool's command line once: the shared options into options,
// the tool's own through take. Goes on, or stops: done once --help,
// --version or --list-ports has been answered, usage (said on standard error).
Step parse_radio_command_line(int argc, const char* const* argv, const ToolInfo& info, const ToolEnvironment& env,
                              RadioToolOptions& options, const TakeOwnOptions& take);

// An option's argument when it was given (perhaps empty), else none.
std::optional<std::string> given_value(const CommandLine& line, const char* long_name);
