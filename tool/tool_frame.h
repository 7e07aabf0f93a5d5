// The frame both radio tools run in: configuration, screen, port, the tool's
// work, then the port restored and the screen closed, on every path.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "common/config.h"
#include "common/exit_status.h"
#include "common/file_io.h"
#include "common/run_cleanup.h"
#include "link/port.h"
#include "link/serial_port_list.h"
#include "link/sim_port.h"
#include "screen/screen.h"
#include "tool/command_line.h"
#include "tool/run_log.h"

// --port simulated: the simulated radio built into the tools, on its virtual
// clock, instead of any device: every command can be tried with no radio and
// no cable.
inline constexpr const char* SIMULATED_PORT = "simulated";

struct ToolEnvironment {
    std::FILE* out = stdout;
    std::FILE* err = stderr;
    std::string config_path = CONFIG_FILE_NAME;
    std::string (*today)() = nullptr;  // the date stamp, MM/DD/YY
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

// The two ports of zel.ovr and RADIO_COM1/RADIO_COM2 as the port list marks
// them, the one the tools would use now said so (--list-ports, the desk's
// port picker).
std::vector<NamedPort> configured_ports(const ToolEnvironment& env);

// What the options both radio tools share ask for.
struct RadioToolOptions {
    std::string port_device;  // --port: this device instead of the configured one
    bool verbose = false;     // -v: the trace on standard error, or in a file named after the run
    bool quiet = false;       // -q: only questions, failures and the last line
    std::string log_path;     // --log: this run log instead of the default
    bool no_log = false;      // --no-log: no line in any log
    bool yes = false;         // -y: every question answered Y, no box waits for a key
};

// What a run changes, for the line said when a signal ends it.
enum class FrameWork { none, programming, reading };

struct ToolFrame {
    const char* tool = "";
    RadioToolOptions options;
    Link link;
    // With --port simulated the link runs on this line; no device is opened.
    bool simulated = false;
    SimLine simulated_line;
    ConfigRecord config;
    ComPort port = ComPort::com1;
    bool trace_in_file = false;  // -v with the boxes up: the trace's file is named at the end
    // The environment's screen and cleanups, from prepare_tool_frame (the
    // screen also from open_frame_screen, for --check).
    Screen* screen = nullptr;
    RunCleanups* cleanups = nullptr;
    // What the run came to, in one line ("UNIT7.PER: programmed and verified
    // on /dev/ttyUSB0"): said on standard error once the screen is closed.
    std::string outcome;
    // What the tool prints on standard output once the screen is closed.
    std::string report;
    // The log, and the line of the radio at hand.
    RunLog log;
    RunLogEntry entry;
    std::chrono::steady_clock::time_point entry_started;
    int entries_logged = 0;
    bool entry_logged = false;  // the line of the radio at hand is written
    // A --repeat series: the prompt between two radios, and what the radios
    // came to so far ("2 radios programmed and verified"), for the line said
    // when a signal ends the series.
    bool in_series = false;
    bool between_radios = false;
    std::string series_so_far;
    std::FILE* err = stderr;
    // A signal that ends the run says what it left behind: the radio written
    // in part, or the personality file as it was.
    FrameWork work = FrameWork::none;
    std::string personality;
    FileIdentity personality_before;
};

// The help, version and shared options of radioprog and radioread: their own
// options and exit statuses beside --port, --list-ports, -v and -q, the
// environment both read, the port that would be used now, the arithmetic.
ToolInfo radio_tool_info(const char* name, const char* synopsis, const char* description,
                         std::vector<OptionSpec> own_options, const char* exit_statuses, const ToolEnvironment& env);

// Parses a radio tool's command line and takes the shared options from it.
// Goes on, or stops: done once --help, --version or --list-ports has been
// answered, usage (said on standard error).
Step parse_radio_command_line(int argc, const char* const* argv, const ToolInfo& info, const ToolEnvironment& env,
                              CommandLine& line, RadioToolOptions& options);

// Loads zel.ovr and sets up the signals, and hands the link the screen's
// events; nothing is touched yet. Stops with the status said on standard
// error when zel.ovr cannot be read.
Step prepare_tool_frame(ToolFrame& frame, const ToolEnvironment& env, const char* tool, const RadioToolOptions& options);
// Starts the screen (quiet with -q). Stops with screen_failed (said on
// standard error).
Step open_frame_screen(ToolFrame& frame, const ToolEnvironment& env);
// Starts the screen, the trace (never into the personality file) and the
// port. Stops with the status shown, the port's problem said on standard
// error once the screen is closed.
Step open_tool_frame(ToolFrame& frame, const ToolEnvironment& env, const std::string& personality_path);
// Restores the port, closes the screen, prints the report and says the
// outcome. False when the report could not be written (said, but for a
// closed pipe).
bool end_tool_frame(ToolFrame& frame, const ToolEnvironment& env);

// A radio's line of the log begins: its time and the clock of its duration.
void begin_log_entry(ToolFrame& frame);
// The file of the line: its absolute path and the SHA-256 of its bytes (none
// when empty).
void set_log_file(ToolFrame& frame, const std::string& name, const std::vector<std::uint8_t>& bytes);
// Ends the radio's line with the device, the radio's identification, the
// outcome and the status, and appends it. A log that cannot be written is
// said once on standard error and changes nothing else.
void write_log_entry(ToolFrame& frame, const ToolEnvironment& env, ExitStatus status);
// The run's one line when it ended before a radio's line was written (the
// port could not be opened, say).
void write_run_log_entry(ToolFrame& frame, const ToolEnvironment& env, ExitStatus status);

// What a write that stopped after its first block left: "stopped on
// /dev/ttyUSB0 with 3 of 8 blocks written: the radio now holds a partial
// personality; program it again before use", the cause in parentheses when given.
std::string partial_write_outcome(ToolFrame& frame, const std::string& cause);

// The device of the frame's port, for the outcome line.
std::string frame_device(ToolFrame& frame);
// "1 radio", "12 radios".
std::string count_of_radios(int n);

// The outcome of a conversation that failed with that link result: the
// device lost, a radio of another type, a failed verification, or no answer.
std::string radio_failure_outcome(ToolFrame& frame, LinkResult link_result);
// The same without the device: "the radio did not answer".
std::string radio_failure_reason(ToolFrame& frame, LinkResult link_result);

// Refuses, before anything is touched, a file that cannot be a personality
// (not a regular file, or a length no personality has: 872 bytes, or 871 with
// the last byte taken as 0) and, when a lock is given, one that another tool
// holds. Goes on when it may be used (or cannot be read at all: the caller
// says so), else stops with the status said on standard error.
Step check_personality_file(const char* tool, const std::string& name, FileLock* lock, const ToolEnvironment& env);

// A file the command line names in one role and another (the log, the
// backup, the image, the personality file): each is written or read as what
// it is, so one file in two roles would be destroyed.
struct NamedFile {
    std::string name;  // empty: not given
    const char* role;  // "the log"
};
// "the log cannot be the personality file itself" for the first two that lead
// to the same file (by identity, also when neither exists yet); empty when
// none do.
std::string one_file_in_two_roles(const std::vector<NamedFile>& files);

// "NAME: does not exist", with the file of that name in another letter case
// when there is one ("; there is unit7.per").
std::string missing_file_outcome(const std::string& name);

// Today's local date as MM/DD/YY.
std::string local_date_stamp();
