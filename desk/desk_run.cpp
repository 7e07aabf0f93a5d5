#include "desk/desk_run.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/signal_set.hpp>
#include <csignal>
#include <filesystem>

#include "common/file_system.h"
#include "common/utf8_path.h"
#include "desk/desk_server.h"
#include "desk/host_ports.h"
#include "desk/http_message.h"
#include "desk/launch_page.h"
#include "desk/radio_folder.h"
#include "desk/radio_runs.h"
#include "desk/request_guard.h"
#include "desk/system_random.h"
#include "desk/web_browser.h"
#include "tool/command_line.h"
#include "tool/radio_command_line.h"

namespace {

const ToolInfo INFO = {
    "radiodesk",
    "[OPTION]... [FOLDER]",
    "Serves the radio desk, a page in the browser for the personality files and\n"
    "radio images of FOLDER: the files, the\n"
    "personality as a form checked as it is typed, the report, the serial ports\n"
    "and the run log. It listens on 127.0.0.1 only, prints the page's address\n"
    "with its key and opens the default browser on it (through a file only\n"
    "this user may read, so that the key is on no command line). The key works\n"
    "once: for another browser, kill -USR1 PID (Ctrl-Break in its console on\n"
    "Windows) prints a fresh address. Quit in the page, or Ctrl-C, ends it.\n"
    "Without FOLDER, started in its own folder or the home folder (from a menu,\n"
    "by a double-click), it serves the user's radio folder, made at the first\n"
    "start with the examples in it; started elsewhere, the current folder.\n",
    {{.long_name = "listen-port", .argument = "N", .help = "listen on port N of 127.0.0.1 instead of a free one"},
     {.long_name = "no-browser", .help = "only print the address; open no browser"}},
    nullptr,
    "Exit status:\n"
    "  0  the desk ended (Quit in the page, Ctrl-C)\n"
    "  2  a wrong command line, or FOLDER is no folder\n"
    "  3  it could not listen on the port, or no key could be made\n",
};

// These two and ExitStatus::usage have to agree with the exit statuses listed in INFO.
constexpr int ENDED = 0;
constexpr int CANNOT_SERVE = 3;

bool port_number_of(const std::string& text, std::uint16_t& port) {
    // Only digits pass, since stoul would also take blanks and a sign; five at most keep it from
    // overflowing. 65536 gets this far and fails on the range below. On failure port is left as it
    // was.
    if (text.empty() || text.size() > 5 || text.find_first_not_of("0123456789") != std::string::npos) return false;
    const unsigned long value = std::stoul(text);
    if (value > 65535) return false;
    port = static_cast<std::uint16_t>(value);
    return true;
}

// What the desk remembers between runs lives beside the run log.
std::string settings_path_beside(const std::string& log_path) {
    // No run log means no settings path either; otherwise logs/runs.txt gives logs/desk.json.
    if (log_path.empty()) return "";
    return utf8_of_path(path_of_utf8(log_path).parent_path() / "desk.json");
}

// Each time the signal comes, a new key (the one before no longer works).
void print_fresh_addresses(boost::asio::signal_set& signals, Desk& desk, std::FILE* out) {
    signals.async_wait([&signals, &desk, out](const boost::system::error_code& cancelled, int) {
        if (cancelled) return;
        std::string reason;
        const std::string address = fresh_desk_address(desk, reason);
        std::fprintf(out, "Radio desk: %s\n", address.empty() ? reason.c_str() : address.c_str());
        std::fflush(out);
        print_fresh_addresses(signals, desk, out);
    });
}

}  // namespace

int run_radiodesk(int argc, const char* const* argv, const ToolEnvironment& env) {
    CommandLine line;
    if (auto stop = parse_command_line(argc, argv, INFO, env.out, env.err, line)) return exit_code(*stop);
    if (line.operands.size() > 1) return exit_code(usage_error(INFO, env.err, "one FOLDER at most"));
    std::uint16_t listen_port = 0;
    if (line.has("listen-port") && !port_number_of(line.value("listen-port"), listen_port))
        return exit_code(usage_error(INFO, env.err, "--listen-port takes a number from 0 to 65535"));
    Desk desk;
    std::string folder = line.operands.empty() ? "." : line.operands[0];
    if (line.operands.empty()) {
        const FolderPlaces places = this_machines_folder_places();
        std::string problem;
        if (folder_when_none_given(places) == places.radios && !places.radios.empty()) {
            if (make_radio_folder(places, problem))
                folder = places.radios;
            else
                std::fprintf(env.err, "radiodesk: %s; the desk serves the folder it was started in\n", problem.c_str());
        }
    }
    if (kind_of_file(folder) != FileKind::folder) {
        std::fprintf(env.err, "radiodesk: %s: is no folder\n", folder.c_str());
        return exit_code(ExitStatus::usage);
    }
    // The page names the folder as a person finds it again, not as ".".
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(path_of_utf8(folder), error);
    desk.folder = error ? folder : utf8_of_path(absolute.lexically_normal());
    std::string reason;
    desk.session = random_token(reason);
    if (desk.session.empty()) {
        std::fprintf(env.err, "radiodesk: %s\n", reason.c_str());
        return CANNOT_SERVE;
    }
    desk.run_log_path = env.run_log_path;
    desk.err = env.err;
    desk.settings_path = settings_path_beside(desk.run_log_path);
    desk.configured_ports = [&env] { return configured_ports(env); };
    desk.host_ports = host_port_driver;
    desk.today = env.today;

    boost::asio::io_context context;
    boost::asio::ip::tcp::acceptor acceptor(context);
    if (!listen_on_loopback(acceptor, desk, listen_port, reason)) {
        std::fprintf(env.err, "radiodesk: %s\n", reason.c_str());
        return CANNOT_SERVE;
    }
    const std::string address = fresh_desk_address(desk, reason);
    if (address.empty()) {
        std::fprintf(env.err, "radiodesk: %s\n", reason.c_str());
        return CANNOT_SERVE;
    }
    std::fprintf(env.out, "Radio desk: %s\n", address.c_str());
    std::fprintf(env.out, "The radio desk runs in %s. Quit in the page, or Ctrl-C here, ends it.\n", desk.folder.c_str());
    std::fflush(env.out);
    const std::string launch_page = line.has("no-browser") ? "" : write_launch_page(address, reason);
    if (!line.has("no-browser") && (launch_page.empty() || !open_web_browser(launch_page, reason)))
        std::fprintf(env.err, "radiodesk: no browser was opened (%s); open the address above in one\n", reason.c_str());

    boost::asio::signal_set endings(context, SIGINT, SIGTERM);
    std::string ending_signal;
    endings.async_wait([&context, &ending_signal](const boost::system::error_code& cancelled, int signal_number) {
        if (!cancelled) ending_signal = signal_number == SIGINT ? "Interrupt" : "Terminated";
        context.stop();
    });
    boost::asio::signal_set fresh_address(context, fresh_address_signal());
    print_fresh_addresses(fresh_address, desk, env.out);
    start_serving(context, acceptor, desk, std::chrono::seconds(REQUEST_SECONDS));
    context.run();
    finish_serving(desk);
    if (!launch_page.empty()) std::filesystem::remove(path_of_utf8(launch_page), error);
    // A run in progress stops part-way and ends with its own cleanups and
    // words (Quit in the page has stopped them already).
    if (!ending_signal.empty()) ask_radio_runs_to_stop(desk, "signal: " + ending_signal);
    finish_radio_runs(desk, env.err);
    std::fprintf(env.err, "radiodesk: the desk has ended\n");
    return ENDED;
}
