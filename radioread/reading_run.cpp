#include "radioread/reading_run.h"

#include <string>
#include <vector>

#include "common/exit_status.h"
#include "common/file_io.h"
#include "radioread/reading_command.h"
#include "tool/radio_compare.h"
#include "tool/radio_reading.h"
#include "tool/reading_series.h"

namespace {

// Said before the radio is read: a file that cannot be written, or one another
// tool holds (only personality files are held).
Step check_file_to_write(const std::string& name, FileLock* lock) {
    FileError error;
    if (name.empty() ||
        (can_replace_file(name, &error) && (!lock || !file_exists(name) || (*lock = lock_file(name, &error)).held())))
        return {};
    return Outcome{ExitStatus::file_failed, name + ": " + file_error_words(error), {}, {}};
}

// The files to read into, the folder of a series, or the file to compare
// with, before anything is touched: the problems found, none when the run
// may go on.
std::vector<Outcome> check_files(const ReadingCommand& command, const ReadingTargets& targets, FileLock& lock,
                                 CompareRequest& comparison) {
    std::vector<Outcome> problems;
    const auto note = [&](const Step& step) {
        if (step) problems.push_back(step.outcome());
    };
    if (command.compare)
        note(load_file_to_compare(command.radio.personality, comparison));
    else if (command.repeat)
        note(check_series_folder(*command.repeat));
    else if (!command.identify) {  // both are said when both fail
        note(check_file_to_write(targets.personality, &lock));
        note(check_file_to_write(targets.image, nullptr));
    }
    return problems;
}

ExitStatus read_with_options(int argc, const char* const* argv, const ToolEnvironment& env) {
    ReadingCommand command;
    if (auto stop = parse_reading_command(argc, argv, env, command)) return *stop;
    const std::string& name = command.radio.personality;
    const ReadingTargets targets{name, command.image.value_or(""), false};

    ToolFrame frame;
    FileLock lock;
    CompareRequest comparison;
    if (auto stop = prepare_tool_frame(frame, env, "radioread", command.radio))
        return stop_before_frame("radioread", env, {stop.outcome()});
    if (const auto problems = check_files(command, targets, lock, comparison); !problems.empty())
        return stop_before_frame("radioread", env, problems);
    Station& station = frame.station;
    if (!command.identify) station.activity.work = StationWork::reading;  // a signal's line says what the file holds
    const std::string& file = name.empty() ? targets.image : name;
    if (!command.repeat && !command.identify) set_log_file(station, file, {});  // named also when nothing was saved
    // What a signal's line names: the file, else the image or the series' folder.
    const std::string named = command.identify ? "" : command.repeat ? *command.repeat : file;
    return run_in_tool_frame(frame, env, named, [&](Station& on) {
        if (command.identify) return identify_radio_on(on);
        if (command.compare) return compare_radio_with_file(on, comparison);
        if (command.repeat) return read_radio_series(on, *command.repeat);
        return read_radio_into(on, targets);
    });
}

}  // namespace

int run_radioread(int argc, const char* const* argv, const ToolEnvironment& env) {
    return exit_code(read_with_options(argc, argv, env));
}
