#include "tool/radio_command_line.h"

#include <cstdio>

#include "codec/extended.h"
#include "link/port.h"
#include "link/serial_port_list.h"

namespace {

// The environment the radio tools read, with this platform's default devices.
const char* radio_environment() {
    // Static because the caller gets only a pointer into the text, which radio_tool_info stores in
    // the ToolInfo.
    static const std::string text = "  RADIO_COM1, RADIO_COM2  the devices of zel.ovr ports 1 and 2 (default " +
                                    default_port_device(ComPort::com1) + ", " + default_port_device(ComPort::com2) +
                                    ")\n"
                                    "  RADIO_TRACE             a file to which every byte on the line is appended\n";
    return text.c_str();
}

// The port zel.ovr chooses here, and why.
struct PortChoice {
    ComPort port;
    // A phrase for the user, printed after the port's name by describe_port_now.
    std::string why;
};

PortChoice configured_port(const ToolEnvironment& env) {
    ConfigRecord config;
    std::string problem;
    // A configuration that cannot be loaded is no failure here: port 1 is used, and the reason is
    // the loader's problem or, if it gave none, that the file is not in this folder.
    if (!load_config(config, env.config_path, &problem))
        return {ComPort::com1, problem.empty() ? "no " + env.config_path + " in this folder" : problem};
    return {config.com_port, env.config_path + " in this folder chooses it"};
}

// What the tools call one of their two ports: words that no system takes for a
// device's name (on Windows "COM1" is one).
std::string port_words(ComPort port) { return "zel.ovr port " + std::to_string(number_of(port)); }

// Names the port twice, in the tools' words and as a device, and gives a reason for each: who
// chose the port, and where the device name comes from.
std::string describe_port_now(const ToolEnvironment& env) {
    const PortChoice choice = configured_port(env);
    Link link = link_over(*env.port);
    const std::string path = port_device_name(link, choice.port);
    const std::string port = port_words(choice.port);
    return "Port now: " + port + ", " + path + "\n  " + port + ": " + choice.why + "\n  " + path + ": " +
           port_device_origin(link, choice.port) + "\n  --port DEVICE uses another device.\n";
}

}  // namespace

// Returns both ports, port 1 first, whichever is configured. Only the role text marks the one in
// use.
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

}  // namespace

ToolInfo radio_tool_info(const char* name, const char* synopsis, const char* description,
                         std::vector<OptionSpec> own_options, const char* exit_statuses, const ToolEnvironment& env) {
    ToolInfo info{name, synopsis, description, std::move(own_options)};
    const OptionSpec shared[] = {
        {.long_name = "port", .short_name = 'p', .argument = "DEVICE",
         .help = "use this serial device instead of zel.ovr port 1 or 2; \"simulated\": the built-in simulated radio, "
                 "which keeps what it holds in simulated-radio.img beside the default log"},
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

// An empty Step tells the caller to go on; any other ends the tool with that status. Options may
// be partly filled when a usage error is returned.
Step parse_radio_command_line(int argc, const char* const* argv, const ToolInfo& info, const ToolEnvironment& env,
                              RadioToolOptions& options, const TakeOwnOptions& take) {
    CommandLine line;
    if (auto stop = parse_command_line(argc, argv, info, env.out, env.err, line)) return *stop;
    // Handled before the other options are looked at, so the checks further down do not apply to a
    // listing.
    if (line.has("list-ports")) {
        if (!line.operands.empty()) return usage_error(info, env.err, "--list-ports takes no file name");
        list_ports(env);
        return ExitStatus::done;
    }
    options.personality = line.operands.empty() ? "" : line.operands.front();
    options.verbose = line.has("verbose");
    options.quiet = line.has("quiet");
    options.yes = line.has("yes");
    options.port_device = line.value("port");
    if (options.verbose && options.quiet) return usage_error(info, env.err, "--verbose and --quiet exclude each other");
    // An empty device alone could also mean that the option was not given, so has() is asked as
    // well. The same goes for --log below.
    if (line.has("port") && options.port_device.empty()) return usage_error(info, env.err, "--port needs a device");
    options.log_path = line.value("log");
    options.no_log = line.has("no-log");
    if (line.has("log") && options.log_path.empty()) return usage_error(info, env.err, "--log needs a file");
    if (line.has("log") && options.no_log) return usage_error(info, env.err, "--log and --no-log exclude each other");
    // The tool's own options come last, once the shared ones have passed. The callback returns an
    // empty string for success and otherwise the text of the usage error.
    if (const std::string problem = take(line); !problem.empty()) return usage_error(info, env.err, problem);
    return {};
}

// Keeps an option that was not given apart from one given with an empty value, which value() alone
// would not show.
std::optional<std::string> given_value(const CommandLine& line, const char* long_name) {
    if (!line.has(long_name)) return std::nullopt;
    return line.value(long_name);
}
