#include "tool/tool_frame.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <ctime>
#include <filesystem>

#include "codec/extended.h"
#include "common/exit_status.h"
#include "common/local_time.h"
#include "common/locked_append.h"
#include "common/timestamp.h"
#include "common/personality.h"
#include "common/run_cleanup.h"
#include "common/signal_wait.h"
#include "common/utf8_path.h"
#include "link/handshake.h"
#include "link/port.h"
#include "link/serial_port_list.h"
#include "link/trace.h"
#include "link/transfer.h"
#include "screen/screen.h"
#include "tool/link_screen.h"
#include "tool/standard_output.h"
#include "tool/tool_message.h"

namespace {

// The environment the radio tools read, with this platform's default devices.
const char* radio_environment() {
    static const std::string text = "  RADIO_COM1, RADIO_COM2  the devices of zel.ovr ports 1 and 2 (default " +
                                    default_port_device(ComPort::com1) + ", " + default_port_device(ComPort::com2) +
                                    ")\n"
                                    "  RADIO_TRACE             a file to which every byte on the line is appended\n";
    return text.c_str();
}

// The port zel.ovr chooses here, and why.
struct PortChoice {
    ComPort port;
    std::string why;
};

PortChoice configured_port(const ToolEnvironment& env) {
    ConfigRecord config;
    std::string problem;
    if (!load_config(config, env.config_path, &problem))
        return {ComPort::com1, problem.empty() ? "no " + env.config_path + " in this folder" : problem};
    return {config.com_port, env.config_path + " in this folder chooses it"};
}

// What the tools call one of their two ports: words that no system takes for a
// device's name (on Windows "COM1" is one).
std::string port_words(ComPort port) { return "zel.ovr port " + std::to_string(number_of(port)); }

std::string describe_port_now(const ToolEnvironment& env) {
    const PortChoice choice = configured_port(env);
    Link link = link_over(*env.port);
    const std::string path = port_device_name(link, choice.port);
    const std::string port = port_words(choice.port);
    return "Port now: " + port + ", " + path + "\n  " + port + ": " + choice.why + "\n  " + path + ": " +
           port_device_origin(link, choice.port) + "\n  --port DEVICE uses another device.\n";
}

}  // namespace

std::vector<NamedPort> configured_ports(const ToolEnvironment& env) {
    const PortChoice choice = configured_port(env);
    Link link = link_over(*env.port);
    std::vector<NamedPort> named;
    for (const ComPort port : {ComPort::com1, ComPort::com2}) {
        std::string role = port_words(port);
        if (port == choice.port) role += " (the tools' port now)";
        named.push_back({port_device_name(link, port), role, port_device_named(link, port)});
    }
    return named;
}

namespace {

void list_ports(const ToolEnvironment& env) {
    const std::vector<SerialPortEntry> ports = list_serial_ports(configured_ports(env));
    for (const SerialPortEntry& entry : ports) std::fprintf(env.out, "%s\n", format_serial_port(entry).c_str());
    for (const std::string& note : port_list_notes(ports)) std::fprintf(env.out, "Note: %s\n", note.c_str());
}

void append_log_entry(ToolFrame& frame, std::FILE* err, int status);

// What a signal that ends the run left behind, said once the screen is closed
// (this step is registered before the screen, so it runs after it), and the
// radio at hand logged with it.
void say_what_the_signal_left(void* context) {
    ToolFrame& frame = *static_cast<ToolFrame*>(context);
    const std::string cause = "signal: " + frame.cleanups->ending_signal_name;
    const std::string stopped = frame.personality + ": stopped (" + cause + ")";
    if (frame.between_radios) {
        say_problem(frame.err, frame.tool, stopped + " between radios: " + frame.series_so_far);
        return;
    }
    std::string line;
    if (frame.work == FrameWork::programming) {
        const int blocks = frame.link.write_blocks_sent;
        if (blocks == 0)
            line = stopped + " before the first block was written: the radio was not changed";
        else if (blocks < WRITE_BLOCK_COUNT)
            line = frame.personality + ": " + partial_write_outcome(frame, cause);
        else
            line = stopped + " on " + frame_device(frame) +
                   " after the write, before its verification ended: check the radio with radioread --compare";
    } else if (frame.work == FrameWork::reading) {
        if (frame.in_series)
            line = stopped + ": nothing was saved of this radio";
        else
            line = stopped + (identity_of(frame.personality) == frame.personality_before ? ": the file was not changed"
                                                                                         : " after the file was saved");
    }
    if (line.empty()) return;
    const std::string radio = frame.in_series ? "radio " + std::to_string(frame.entry.series_radio.value_or(0)) + ": " : "";
    say_problem(frame.err, frame.tool, radio + line);
    if (frame.in_series) say_problem(frame.err, frame.tool, stopped, "before it: " + frame.series_so_far);
    // The radio a signal left half written is the one the log must hold.
    if (!frame.entry_logged) {
        frame.outcome = line;
        append_log_entry(frame, frame.err, frame.cleanups->ending_status);
    }
}

const std::string TEXT_FORM_SUFFIX = ".toml";

// A name that ends in .toml, in any letter case.
bool is_text_form_name(const std::string& name) {
    if (name.size() <= TEXT_FORM_SUFFIX.size()) return false;
    const std::string end = name.substr(name.size() - TEXT_FORM_SUFFIX.size());
    return std::equal(end.begin(), end.end(), TEXT_FORM_SUFFIX.begin(),
                      [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; });
}

}  // namespace

ToolEnvironment environment_over(PortDriver& port, Screen& screen, RunCleanups& cleanups) {
    ToolEnvironment env;
    env.port = &port;
    env.screen = &screen;
    env.cleanups = &cleanups;
    env.run_log_path = default_run_log_path();
    return env;
}

ToolInfo radio_tool_info(const char* name, const char* synopsis, const char* description,
                         std::vector<OptionSpec> own_options, const char* exit_statuses, const ToolEnvironment& env) {
    ToolInfo info{name, synopsis, description, std::move(own_options)};
    const OptionSpec shared[] = {
        {.long_name = "port", .short_name = 'p', .argument = "DEVICE",
         .help = "use this serial device instead of zel.ovr port 1 or 2; \"simulated\": the built-in simulated radio"},
        {.long_name = "list-ports", .help = "list the serial devices of this machine and exit"},
        {.long_name = "verbose", .short_name = 'v',
         .help = "trace every byte on the line (standard error, or a file named at the end)"},
        {.long_name = "quiet", .short_name = 'q', .help = "without the boxes: only questions, failures and the last line"},
        {.long_name = "log", .argument = "FILE", .help = "append each radio's line to FILE instead of the default log"},
        {.long_name = "no-log", .help = "write no line in any log"},
        {.long_name = "yes", .short_name = 'y', .help = "answer every question Y and wait for no key (for scripts)"},
    };
    info.options.insert(info.options.end(), std::begin(shared), std::end(shared));
    info.environment = radio_environment();
    info.exit_statuses = exit_statuses;
    info.version_detail = EXTENDED_IMPLEMENTATION;
    info.now = [&env] { return describe_port_now(env); };
    return info;
}

Step parse_radio_command_line(int argc, const char* const* argv, const ToolInfo& info, const ToolEnvironment& env,
                              CommandLine& line, RadioToolOptions& options) {
    if (auto stop = parse_command_line(argc, argv, info, env.out, env.err, line)) return *stop;
    if (line.has("list-ports")) {
        if (!line.operands.empty()) return usage_error(info, env.err, "--list-ports takes no file name");
        list_ports(env);
        return ExitStatus::done;
    }
    options.verbose = line.has("verbose");
    options.quiet = line.has("quiet");
    options.yes = line.has("yes");
    options.port_device = line.value("port");
    if (options.verbose && options.quiet) return usage_error(info, env.err, "--verbose and --quiet exclude each other");
    if (line.has("port") && options.port_device.empty()) return usage_error(info, env.err, "--port needs a device");
    options.log_path = line.value("log");
    options.no_log = line.has("no-log");
    if (line.has("log") && options.log_path.empty()) return usage_error(info, env.err, "--log needs a file");
    if (line.has("log") && options.no_log) return usage_error(info, env.err, "--log and --no-log exclude each other");
    return {};
}

Step prepare_tool_frame(ToolFrame& frame, const ToolEnvironment& env, const char* tool, const RadioToolOptions& options) {
    frame.tool = tool;
    frame.options = options;
    frame.simulated = options.port_device == SIMULATED_PORT;
    frame.simulated_line.device_path = "the simulated radio's line";
    frame.link = link_over(frame.simulated ? frame.simulated_line : *env.port);
    frame.link.cleanups = env.cleanups;
    frame.screen = env.screen;
    frame.cleanups = env.cleanups;
    show_link_events_on(frame.link, *frame.screen);
    install_cleanup_signal_handlers();
    std::string problem;
    load_config(frame.config, env.config_path, &problem);
    if (!problem.empty()) {
        say_problem(env.err, tool, problem);
        return ExitStatus::file_failed;
    }
    frame.port = frame.config.com_port;
    if (!options.port_device.empty() && !frame.simulated)
        choose_port_device(frame.link, frame.port, options.port_device);
    if (!options.no_log) {
        frame.log.path = options.log_path.empty() ? env.run_log_path : options.log_path;
        frame.log.make_folders = options.log_path.empty();
    }
    begin_log_entry(frame);
    return {};
}

Step open_frame_screen(ToolFrame& frame, const ToolEnvironment& env) {
    frame.screen = env.screen;
    // -q keeps to the plain lines on a terminal too.
    frame.screen->quiet = frame.options.quiet;
    frame.screen->answer_yes = frame.options.yes;
    std::string reason;
    if (!start_screen(*frame.screen, &reason)) {
        frame.screen->quiet = false;
        frame.screen->answer_yes = false;
        say_problem(env.err, frame.tool, reason);
        return ExitStatus::screen_failed;
    }
    return {};
}

Step open_tool_frame(ToolFrame& frame, const ToolEnvironment& env, const std::string& personality_path) {
    frame.err = env.err;
    frame.personality = personality_path;
    frame.personality_before = identity_of(personality_path);
    add_run_cleanup(*env.cleanups, say_what_the_signal_left, &frame);
    if (auto stop = open_frame_screen(frame, env)) {
        remove_run_cleanup(*env.cleanups, say_what_the_signal_left, &frame);
        return *stop;
    }
    TraceTarget target = TraceTarget::environment;
    if (frame.options.verbose) target = screen_draws_boxes(*frame.screen) ? TraceTarget::file : TraceTarget::standard_error;
    frame.trace_in_file = target == TraceTarget::file;
    start_trace(frame.link, personality_path, target);
    std::string problem;
    if (!open_radio_port(frame.link, frame.port, &problem)) {
        frame.outcome = problem;
        end_tool_frame(frame, env);
        return ExitStatus::port_failed;
    }
    return {};
}

bool end_tool_frame(ToolFrame& frame, const ToolEnvironment& env) {
    // A signal held back during the run's last save is acted on while the
    // frame can still say what it left.
    act_on_pending_signal(*env.cleanups);
    remove_run_cleanup(*env.cleanups, say_what_the_signal_left, &frame);
    close_radio_port(frame.link, frame.port);
    end_trace(frame.link);
    close_screen(*frame.screen);
    frame.screen->quiet = false;
    frame.screen->answer_yes = false;
    const bool reported = write_standard_output(frame.tool, frame.report, env.out, env.err);
    if (!frame.outcome.empty())
        std::fprintf(env.err, "%s: %s%s\n", frame.tool, frame.outcome.c_str(),
                     frame.simulated ? "; no real radio was touched" : "");
    if (frame.trace_in_file && !frame.link.trace_path.empty())
        std::fprintf(env.err, "%s: the trace is in %s\n", frame.tool, frame.link.trace_path.c_str());
    return reported;
}

void begin_log_entry(ToolFrame& frame) {
    RunLogEntry next;  // a series' radios all come from (or go to) the same file
    next.file = frame.entry.file;
    next.file_sha256 = frame.entry.file_sha256;
    frame.entry = next;
    frame.entry.time = iso8601_local_time();
    frame.entry_started = std::chrono::steady_clock::now();
    frame.entry_logged = false;
    frame.link.identified = false;
    frame.link.write_blocks_sent = 0;  // the last radio's blocks are not this one's
}

void set_log_file(ToolFrame& frame, const std::string& name, const std::vector<std::uint8_t>& bytes) {
    std::error_code error;
    const std::filesystem::path absolute = name.empty() ? "" : std::filesystem::absolute(path_of_utf8(name), error);
    frame.entry.file = error ? name : utf8_of_path(absolute);
    frame.entry.file_sha256 = bytes.empty() ? "" : digest_of(bytes);
}

void write_log_entry(ToolFrame& frame, const ToolEnvironment& env, ExitStatus status) {
    append_log_entry(frame, env.err, exit_code(status));
}

namespace {

void append_log_entry(ToolFrame& frame, std::FILE* err, int status) {
    ++frame.entries_logged;
    frame.entry_logged = true;
    if (frame.log.path.empty() || frame.log.failed) return;
    RunLogEntry& entry = frame.entry;
    entry.tool = frame.tool;
    entry.version = RADIO_SUITE_VERSION;
    entry.device = frame_device(frame);
    entry.device_by_id = frame.simulated ? "" : stable_serial_name(entry.device);
    entry.simulated = frame.simulated;
    if (frame.link.identified) {
        char digits[3];
        std::snprintf(digits, sizeof digits, "%02X", frame.link.identification[0]);
        entry.radio_type = digits;
        std::snprintf(digits, sizeof digits, "%02X", frame.link.identification[1]);
        entry.software_version = digits;
    }
    entry.outcome = frame.outcome;
    entry.status = status;
    entry.duration_s = std::chrono::duration<double>(std::chrono::steady_clock::now() - frame.entry_started).count();
    FileError error;
    if (!append_line_locked(frame.log.path, run_log_line(entry), frame.log.make_folders, &error)) {
        frame.log.failed = true;
        say_warning(err, frame.tool,
                    "the log " + frame.log.path + " cannot be written (" + error.text + "); the run goes on without it");
    }
}

}  // namespace

void write_run_log_entry(ToolFrame& frame, const ToolEnvironment& env, ExitStatus status) {
    if (frame.entries_logged == 0) write_log_entry(frame, env, status);
}

std::string partial_write_outcome(ToolFrame& frame, const std::string& cause) {
    return "stopped on " + frame_device(frame) + " with " + std::to_string(frame.link.write_blocks_sent) + " of " +
           std::to_string(WRITE_BLOCK_COUNT) + " blocks written" + (cause.empty() ? "" : " (" + cause + ")") +
           ": the radio now holds a partial personality; program it again before use";
}

std::string count_of_radios(int n) { return std::to_string(n) + (n == 1 ? " radio" : " radios"); }

std::string frame_device(ToolFrame& frame) { return port_device_name(frame.link, frame.port); }

std::string radio_failure_reason(ToolFrame& frame, LinkResult link_result) {
    switch (link_result) {
    case LinkResult::device_lost:
        return "the device was lost: " +
               lost_device_explanation(frame_device(frame), port_lost_reason(frame.link, frame.port));
    case LinkResult::other_type: {
        char types[80];
        std::snprintf(types, sizeof types, " (type %02X; the tools program type %02X)",
                      static_cast<unsigned>(frame.link.identification[0]), static_cast<unsigned>(RADIO_TYPE_CODE));
        return "the radio is of another type" + std::string(types);
    }
    case LinkResult::mismatch:
        return "the verification failed";
    case LinkResult::no_answer:
    case LinkResult::done:
        break;
    }
    return "the radio did not answer";
}

std::string radio_failure_outcome(ToolFrame& frame, LinkResult link_result) {
    return frame_device(frame) + ": " + radio_failure_reason(frame, link_result);
}

Step check_personality_file(const char* tool, const std::string& name, FileLock* lock, const ToolEnvironment& env) {
    std::vector<std::uint8_t> content;
    FileError error;
    if (!read_file_prefix(name, PERSONALITY_FILE_SIZE + 1, FileOpenMode::read, content, &error)) {
        if (error.kind == FileErrorKind::not_regular) {
            say_problem(env.err, tool, name, error.text);
            return ExitStatus::file_failed;
        }
        return {};
    }
    if (content.size() != PERSONALITY_FILE_SIZE && content.size() != PERSONALITY_FILE_SIZE - 1) {
        if (is_text_form_name(name)) {
            const std::string made = name.substr(0, name.size() - TEXT_FORM_SUFFIX.size()) + ".PER";
            say_problem(env.err, tool,
                        name + " is a text form of a personality: make a personality file with `persedit import " + name +
                            " " + made + "`");
            return ExitStatus::file_failed;
        }
        say_problem(env.err, tool, name, "File is not a correct Personality (" + personality_length_text(content.size()) + ")");
        return ExitStatus::file_failed;
    }
    if (lock && !(*lock = lock_file(name, &error)).held()) {
        say_problem(env.err, tool, name, error.text);
        return ExitStatus::file_failed;
    }
    return {};
}

std::string one_file_in_two_roles(const std::vector<NamedFile>& files) {
    for (std::size_t later = 1; later < files.size(); ++later)
        for (std::size_t earlier = 0; earlier < later; ++earlier)
            if (names_same_file(files[later].name, files[earlier].name))
                return std::string(files[later].role) + " cannot be " + files[earlier].role + " itself";
    return "";
}

std::string missing_file_outcome(const std::string& name) {
    const std::string other = name_in_other_case(name);
    return name + ": does not exist" + (other.empty() ? "" : "; there is " + other);
}

std::string local_date_stamp() {
    const std::tm local = local_time_of(std::time(nullptr)).fields;
    char text[32];
    std::snprintf(text, sizeof text, "%02d/%02d/%02d", local.tm_mon + 1, local.tm_mday, local.tm_year % 100);
    return text;
}
