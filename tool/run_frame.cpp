#include "tool/run_frame.h"

#include <vector>

#include "common/file_io.h"
#include "link/port.h"
#include "tool/outcome_words.h"
#include "tool/run_log.h"

namespace {

std::string joined_lines(const std::vector<std::string>& lines) {
    std::string joined;
    for (const std::string& line : lines) joined += (joined.empty() ? "" : "; ") + line;
    return joined;
}

// The operation on the open port; a run stopped part-way says what it left,
// as a tool a signal ends does.
Outcome run_on_open_port(Station& station, const FrameOperation& operation, RunFrontEnd& front_end) {
    Outcome outcome = operation.run(station);
    const std::string cause = front_end.stop_cause();
    if (!cause.empty() && outcome.status != ExitStatus::done)
        if (const StoppedRunWords words = words_of_a_stopped_run(station, cause); !words.lines.empty())
            outcome.line = joined_lines(words.lines);
    return outcome;
}

}  // namespace

Outcome run_radio_frame(Station& station, const FrameOperation& operation, RunFrontEnd& front_end) {
    begin_log_entry(station);
    station.log.entry.operation = operation.logged_as;
    if (operation.begins) operation.begins(station);
    station.activity.personality = operation.personality;
    station.activity.personality_before = identity_of(operation.personality);
    if (auto stop = front_end.run_begins(station)) {
        write_run_log_entry(station, stop.outcome());
        return stop.outcome();
    }
    std::string problem;
    const Outcome outcome = open_radio_port(station.link, station.port, &problem)
                                ? run_on_open_port(station, operation, front_end)
                                : Outcome{ExitStatus::port_failed, problem, problem, {}};
    front_end.operation_ended(station);
    close_radio_port(station.link, station.port);
    Outcome said = outcome;
    if (station.simulated) said.line = simulated_outcome_line(said.line);
    front_end.run_ends(station, said);
    write_run_log_entry(station, outcome);
    return said;
}
