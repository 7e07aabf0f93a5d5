#include "radioread/reading_run.h"

#include <memory>
#include <string>
#include <vector>

#include "common/exit_status.h"
#include "common/file_io.h"
#include "radioread/reading_command.h"
#include "tool/radio_operations.h"
#include "tool/reading_series.h"

namespace {

// The files to read into, the folder of a series, or the file to compare
// with, before anything is touched: the problems found, none when the run
// may go on.
std::vector<Outcome> check_files(const ReadingCommand& command, const ReadingTargets& targets, FileLock& lock,
                                 CompareRequest& comparison) {
    std::vector<Outcome> problems;
    if (command.compare) {
        if (auto stop = load_file_to_compare(command.radio.personality, comparison)) problems.push_back(stop.outcome());
    } else if (command.repeat) {
        if (auto stop = check_series_folder(*command.repeat)) problems.push_back(stop.outcome());
    } else if (!command.identify) {
        problems = check_reading_files(targets, lock);  // both are said when both fail
    }
    return problems;
}

// The operation the command asks for, over the files checked.
FrameOperation operation_of(const ReadingCommand& command, const ReadingTargets& targets,
                            std::shared_ptr<FileLock> lock, const CompareRequest& comparison) {
    if (command.identify) return identify_operation();
    if (command.compare) return compare_operation(comparison);
    if (command.repeat) return read_series_operation(*command.repeat);
    return read_operation(targets, std::move(lock));
}

ExitStatus read_with_options(int argc, const char* const* argv, const ToolEnvironment& env) {
    ReadingCommand command;
    if (auto stop = parse_reading_command(argc, argv, env, command)) return *stop;
    const ReadingTargets targets{command.radio.personality, command.image.value_or(""), false};

    ToolFrame frame;
    auto lock = std::make_shared<FileLock>();
    CompareRequest comparison;
    if (auto stop = prepare_tool_frame(frame, env, "radioread", command.radio))
        return stop_before_frame("radioread", env, {stop.outcome()});
    if (const auto problems = check_files(command, targets, *lock, comparison); !problems.empty())
        return stop_before_frame("radioread", env, problems);
    return run_in_tool_frame(frame, env, operation_of(command, targets, lock, comparison));
}

}  // namespace

int run_radioread(int argc, const char* const* argv, const ToolEnvironment& env) {
    return exit_code(read_with_options(argc, argv, env));
}
