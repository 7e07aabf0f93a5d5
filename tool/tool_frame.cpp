#include "tool/tool_frame.h"

#include <cstdio>

#include "common/config.h"
#include "common/run_cleanup.h"
#include "common/signal_wait.h"
#include "link/port.h"
#include "link/trace.h"
#include "link/transfer.h"
#include "screen/screen.h"
#include "tool/outcome_words.h"
#include "tool/run_frame.h"
#include "tool/simulated_radio_state.h"
#include "tool/standard_output.h"
#include "tool/tool_message.h"

namespace {

// What a signal that ends the run left behind, said once the screen is closed
// (this step is registered before the screen, so it runs after it), and the
// radio at hand logged with it.
void say_what_the_signal_left(void* context) {
    Station& station = static_cast<ToolFrame*>(context)->station;
    const StoppedRunWords words = words_of_a_stopped_run(station, "signal: " + station.cleanups->ending_signal_name);
    for (const std::string& line : words.lines) say_problem(station.err, station.tool, line);
    // The radio a signal left half written is the one the log must hold.
    if (!words.radio_line.empty() && !station.log.entry_logged)
        write_log_entry(station, words.radio_line, station.cleanups->ending_status);
}

// "TOOL: line", when there is a line to say.
void say_outcome_line(const char* tool, std::FILE* err, const std::string& line) {
    if (!line.empty()) std::fprintf(err, "%s: %s\n", tool, line.c_str());
}

// Starts the screen (quiet with -q). Stops with screen_failed, said on
// standard error.
Step open_frame_screen(ToolFrame& frame, const ToolEnvironment& env) {
    Screen& screen = *frame.station.screen;
    // -q keeps to the plain lines on a terminal too.
    screen.quiet = frame.options.quiet;
    screen.answer_yes = frame.options.yes;
    std::string reason;
    if (!start_screen(screen, &reason)) {
        screen.quiet = false;
        screen.answer_yes = false;
        say_problem(env.err, frame.station.tool, reason);
        return ExitStatus::screen_failed;
    }
    return {};
}

// The tools' part of the frame: the signal's line, the screen (quiet with
// -q) and the trace around the port; after it the report printed and the
// outcome said on standard error.
class ToolFrontEnd final : public RunFrontEnd {
public:
    ToolFrontEnd(ToolFrame& frame, const ToolEnvironment& env) : frame_(frame), env_(env) {}

    Step run_begins(Station& station) override {
        // A dry run changes nothing that a signal's line would have to name.
        if (frame_.line == FrameLine::port) add_run_cleanup(*env_.cleanups, say_what_the_signal_left, &frame_);
        if (auto stop = open_frame_screen(frame_, env_)) {
            remove_run_cleanup(*env_.cleanups, say_what_the_signal_left, &frame_);
            return stop;
        }
        if (frame_.line == FrameLine::port) {
            TraceTarget target = TraceTarget::environment;
            if (frame_.options.verbose)
                target = screen_draws_boxes(*station.screen) ? TraceTarget::file : TraceTarget::standard_error;
            frame_.trace_in_file = target == TraceTarget::file;
            start_trace(station.link, station.activity.personality, target);
        }
        return {};
    }

    void operation_ended(Station&) override {
        // A signal held back during the run's last save is acted on while the
        // frame can still say what it left.
        act_on_pending_signal(*env_.cleanups);
        remove_run_cleanup(*env_.cleanups, say_what_the_signal_left, &frame_);
    }

    void run_ends(Station& station, const Outcome& said) override {
        end_trace(station.link);
        close_screen(*station.screen);
        station.screen->quiet = false;
        station.screen->answer_yes = false;
        reported_ = write_standard_output(station.tool, said.report, env_.out, env_.err);
        say_outcome_line(station.tool, env_.err, said.line);
        if (frame_.trace_in_file && !station.link.trace_path.empty())
            std::fprintf(env_.err, "%s: the trace is in %s\n", station.tool, station.link.trace_path.c_str());
    }

    bool reported() const { return reported_; }

private:
    ToolFrame& frame_;
    const ToolEnvironment& env_;
    bool reported_ = true;
};

}  // namespace

Step prepare_tool_frame(ToolFrame& frame, const ToolEnvironment& env, const char* tool, const RadioToolOptions& options,
                        FrameLine line) {
    frame.options = options;
    frame.line = line;
    const bool simulated = line == FrameLine::port && options.port_device == SIMULATED_PORT;
    frame.simulated_line.device_path = "the simulated radio's line";
    PortDriver& driver = simulated || line == FrameLine::dry_run ? frame.simulated_line : *env.port;
    frame.station = station_over(tool, link_over(driver), *env.screen, *env.cleanups);
    Station& station = frame.station;
    station.simulated = simulated;
    if (simulated) {
        frame.simulated_state = simulated_radio_path(env.run_log_path);
        if (const std::string warning = load_simulated_radio(frame.simulated_line.radio, frame.simulated_state);
            !warning.empty())
            say_warning(env.err, tool, warning);
    }
    station.err = env.err;
    station.radio_done = [tool, err = env.err](int number, const Outcome& outcome) {
        say_problem(err, tool, "radio " + std::to_string(number), outcome.line);
    };
    install_cleanup_signal_handlers();
    // A dry run shows nothing of the conversation: only the questions and
    // the refusals of the operation itself.
    if (line == FrameLine::dry_run) {
        station.link.events = std::make_shared<LinkEvents>();
        return {};
    }
    ConfigRecord config;
    std::string problem;
    load_config(config, env.config_path, &problem);
    if (!problem.empty()) return Outcome{ExitStatus::file_failed, problem, {}, {}};
    station.port = config.com_port;
    if (!options.port_device.empty() && !station.simulated)
        choose_port_device(station.link, station.port, options.port_device);
    if (!options.no_log) {
        station.log.path = options.log_path.empty() ? env.run_log_path : options.log_path;
        station.log.make_folders = options.log_path.empty();
    }
    return {};
}

ExitStatus run_in_tool_frame(ToolFrame& frame, const ToolEnvironment& env, const FrameOperation& operation) {
    ToolFrontEnd front_end(frame, env);
    const Outcome outcome = run_radio_frame(frame.station, operation, front_end);
    if (frame.station.simulated)
        if (const std::string warning = save_simulated_radio(frame.simulated_line.radio, frame.simulated_state);
            !warning.empty())
            say_warning(env.err, frame.station.tool, warning);
    // A report that did not reach standard output is no run done.
    return front_end.reported() || outcome.status != ExitStatus::done ? outcome.status : ExitStatus::file_failed;
}

ExitStatus stop_before_frame(const char* tool, const ToolEnvironment& env, const std::vector<Outcome>& problems) {
    for (const Outcome& problem : problems) say_problem(env.err, tool, problem.line);
    return problems.front().status;
}
