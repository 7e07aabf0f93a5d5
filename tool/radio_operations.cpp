#include "tool/radio_operations.h"

#include <vector>

#include "tool/personality_checks.h"
#include "tool/run_files.h"
#include "tool/reading_series.h"

namespace {

Outcome file_refused(const std::string& name, const std::string& reason) {
    return {ExitStatus::file_failed, name + ": " + reason, {}, {}};
}

// A file a read saves into that cannot be written, or one another tool holds.
Step check_file_to_write(const std::string& name, const std::string& folder, FileLock* lock) {
    FileError error;
    if (name.empty() || (can_replace_file(name, &error) &&
                         (!lock || !file_exists(name) || (*lock = lock_run_file(folder, name, &error)).held())))
        return {};
    return file_refused(name, file_error_words(error));
}

// The backup file: refused when it exists (unless it may be replaced), cannot
// be made, or another tool holds it.
Step check_backup_file(const std::string& backup, bool replaces, FileLock& lock) {
    FileError error;
    // A folder or a name the save cannot make is refused with or without --force.
    if (can_replace_file(backup, &error) && file_exists(backup)) {
        if (!replaces)
            error = {FileErrorKind::exists, "exists (give --force to replace it)"};
        else
            lock = lock_file(backup, &error);
    }
    if (error.text.empty()) return {};
    return file_refused(backup, file_error_words(error));
}

// From here on a stop's line says what the file holds.
void begin_reading(Station& station) { station.activity.work = StationWork::reading; }

}  // namespace

FrameOperation identify_operation() {
    return {"", nullptr, [](Station& station) { return identify_radio_on(station); }, LoggedOperation::identify};
}

std::vector<Outcome> check_reading_files(const ReadingTargets& targets, FileLock& lock) {
    std::vector<Outcome> problems;
    for (const Step& step : {check_file_to_write(targets.personality, targets.folder, &lock),
                             check_file_to_write(targets.image, targets.folder, nullptr)})
        if (step) problems.push_back(step.outcome());
    return problems;
}

FrameOperation read_operation(const ReadingTargets& targets, std::shared_ptr<FileLock> lock) {
    const std::string file = targets.personality.empty() ? targets.image : targets.personality;
    return {file,
            [file](Station& station) {
                begin_reading(station);
                set_log_file(station, file, {});  // named also when nothing was saved
            },
            // The lock is held as long as the operation.
            [targets, lock](Station& station) { return read_radio_into(station, targets); }, LoggedOperation::read};
}

FrameOperation read_series_operation(const std::string& folder) {
    return {folder, begin_reading, [folder](Station& station) { return read_radio_series(station, folder); },
            LoggedOperation::read};
}

FrameOperation compare_operation(const CompareRequest& comparison) {
    return {comparison.name,
            [name = comparison.name](Station& station) {
                begin_reading(station);
                set_log_file(station, name, {});
            },
            [comparison](Station& station) { return compare_radio_with_file(station, comparison); },
            LoggedOperation::compare};
}

Step check_programming_files(ProgrammingRun& run) {
    const std::string& name = run.request.name;
    if (run.from_image) {
        if (auto stop = load_image_file(name, run.image, run.request.folder)) return stop;
    } else if (file_exists(name)) {
        const std::string& folder = run.request.folder;
        if (auto stop = run.saves ? check_personality_to_save(name, run.lock, run.without_saving, folder)
                                  : check_personality_file(name, nullptr, folder))
            return stop;
    }
    run.request.save_lock = run.saves ? &run.lock : nullptr;
    run.request.backup_replaces = run.replaces_backup;
    const std::string& backup = run.request.backup.empty() ? run.request.backup_image : run.request.backup;
    if (!backup.empty()) return check_backup_file(backup, run.replaces_backup, run.backup_lock);
    return {};
}

FrameOperation program_operation(std::shared_ptr<ProgrammingRun> run) {
    const std::string name = run->request.name;
    return {name,
            [run](Station& station) {
                station.activity.work = StationWork::programming;  // a stop's line says what the radio holds
                if (run->from_image)
                    set_log_file(station, run->request.name, std::vector<std::uint8_t>(run->image.begin(), run->image.end()));
            },
            [run](Station& station) {
                return run->from_image ? program_image(station, run->request, run->image)
                                       : program_personality_file(station, run->request);
            },
            LoggedOperation::program};
}
