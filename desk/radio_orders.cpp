#include "desk/radio_orders.h"

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <memory>

#include "common/file_io.h"
#include "common/personality.h"
#include "common/utf8_path.h"
#include "desk/backup_names.h"
#include "desk/desk_files.h"
#include "desk/folder_names.h"
#include "desk/personality_form.h"
#include "desk/desk_settings.h"
#include "desk/radio_runs.h"
#include "rules/radio_holds.h"
#include "tool/date_stamp.h"
#include "tool/radio_operations.h"
#include "tool/run_files.h"

namespace http = boost::beast::http;
using nlohmann::json;

namespace {

// The folder that holds the run log. Empty means there is nowhere to keep backups: backup_for then
// refuses the order, and list_backups answers with an empty list.
std::string backup_folder(const Desk& desk) {
    if (desk.run_log_path.empty()) return "";
    return utf8_of_path(path_of_utf8(desk.run_log_path).parent_path());
}

// A stop found before the port, as the page is answered: 404 for a missing
// file, 422 for a channel rule or a value the radio would not hold, else 409.
DeskAnswer refusal_of(const Outcome& stop, const char* field) {
    const http::status status = stop.status == ExitStatus::no_file   ? http::status::not_found
                                : stop.status == ExitStatus::refused ? http::status::unprocessable_entity
                                                                     : http::status::conflict;
    return refused(status, stop.line, field);
}

// radioprog's refusal (a channel rule, a value the radio would not hold),
// with the field the form highlights: nothing reaches the port.
bool refused_field(const std::string& name, PersonalityRecord record, DeskAnswer& refusal) {
    // Works on its own copy of the record, so the caller's stays as it was loaded. The reason
    // comes from record_refused and the field from problems_of: the first problem marked refused
    // wins, and "file" stands when none is marked.
    RecordRefusal refusal_said;
    if (!record_refused(record, refusal_said)) return false;
    std::string field = "file";
    for (const json& problem : problems_of(record))
        if (problem["refused"].get<bool>()) {
            field = problem["name"].get<std::string>();
            break;
        }
    refusal = refused(http::status::unprocessable_entity, name + ": not programmed: " + refusal_said.reason, field);
    return true;
}

struct Prepared {
    RadioRunOrder order;
    std::string note;  // said beside the run's start: how it differs from the run asked for
    DeskAnswer refusal;
    bool ok = true;
    void refuse(DeskAnswer answer) {
        refusal = std::move(answer);
        ok = false;
    }
};

// The backup the desk keeps before a write, or none when it is turned off.
bool backup_for(const Desk& desk, const RadioOrderRequest& request, std::string& path, DeskAnswer& refusal) {
    if (!request.backup) return true;
    const std::string folder = backup_folder(desk);
    if (folder.empty()) {
        refusal = refused(http::status::conflict, "there is no log folder to keep the backup in; turn the backup off",
                          "backup");
        return false;
    }
    std::error_code ignored;
    std::filesystem::create_directories(path_of_utf8(folder), ignored);
    path = fresh_backup_path(*desk.backups, folder, request.port, std::time(nullptr));
    return true;
}

// A series backs up each radio into a fresh name of its own, taken as that
// radio's turn comes.
bool series_backups_for(const Desk& desk, const RadioOrderRequest& request, ProgramRequest& program,
                        DeskAnswer& refusal) {
    if (!request.backup) return true;
    std::string first;  // taken now, so that a desk with no log folder refuses before the port
    if (!backup_for(desk, request, first, refusal)) return false;
    program.series_backup = [names = desk.backups, folder = backup_folder(desk), first,
                             device = request.port](int number) {
        return number == 1 ? first : fresh_backup_path(*names, folder, device, std::time(nullptr));
    };
    return true;
}

// The desk's own run that holds a file is named as such, never as "another
// program" the lock would say.
DeskAnswer held_by_desk_run(const std::string& file, const std::string& run) {
    return refused(http::status::conflict, file + ": in use by this desk's run: " + run + "; wait for it to end",
                   "file");
}

// Program a personality file of the folder, one radio or a series: the
// files checked as radioprog checks them (the file held when it is saved:
// one radio's stamped record is saved into it, as radioprog does), and the
// refusal radioprog gives on its screen given before the port, with its field.
void prepare_program(Desk& desk, const RadioOrderRequest& request, bool series, Prepared& prepared) {
    auto run = std::make_shared<ProgrammingRun>();
    DeskAnswer refusal;
    if (!resolve_personality(desk.folder, request.file, "file", run->request.name, refusal))
        return prepared.refuse(refusal);
    const std::string& path = run->request.name;
    run->request.folder = desk.folder;  // the run opens the file only through the folder
    if (!file_exists(path)) return prepared.refuse(refused(http::status::not_found, request.file + ": does not exist", "file"));
    // A master on several ports at once: the run that took it first to save
    // it saves it, the others program from it as --no-save does; a file a
    // radio is read into meanwhile is no master.
    const RunOnFile holder = radio_run_on_file(desk, path);
    if (holder.locked && !holder.programs) return prepared.refuse(held_by_desk_run(request.file, holder.run));
    const bool saved_by_another = holder.locked;
    if (saved_by_another && !series)
        prepared.note = request.file + " is saved by this desk's run: " + holder.run + "; this run leaves it as it was";
    run->request.repeat = series;
    run->request.date_stamp = date_stamp_of(desk.today);
    run->saves = !series && !saved_by_another;
    run->request.asks_before_writing = asks_before_writing(desk.settings_path);
    if (auto stop = check_programming_files(*run)) return prepared.refuse(refusal_of(stop.outcome(), "file"));
    PersonalityRecord record;
    std::string reason;
    if (!load_run_personality(desk.folder, path, record, PersonalityAccess::read, &reason))
        return prepared.refuse(refused(http::status::conflict, request.file + ": " + reason, "file"));
    if (refused_field(request.file, record, refusal)) return prepared.refuse(refusal);
    // A fresh name in the log's folder: nothing there to check.
    if (series ? !series_backups_for(desk, request, run->request, refusal)
               : !backup_for(desk, request, run->request.backup_image, refusal))
        return prepared.refuse(refusal);
    prepared.order.backup = run->request.backup_image;
    prepared.order.writes = true;
    prepared.order.locks_file = run->saves;
    prepared.order.operation = program_operation(run);
}

// Program an image as it is: one of the folder's, or one of the backups.
void prepare_image(const Desk& desk, const RadioOrderRequest& request, bool from_backups, Prepared& prepared) {
    auto run = std::make_shared<ProgrammingRun>();
    DeskAnswer refusal;
    const std::string folder = from_backups ? backup_folder(desk) : desk.folder;
    if (!resolve(folder, request.file, "file", run->request.name, refusal)) return prepared.refuse(refusal);
    if (!is_image_name(request.file))
        return prepared.refuse(refused(http::status::bad_request, request.file + ": an image's name ends in .img", "file"));
    run->from_image = true;
    // An image of the folder is read through it, never through a link; the
    // backups are the desk's own, in the log's folder.
    if (!from_backups) run->request.folder = desk.folder;
    run->request.asks_before_writing = asks_before_writing(desk.settings_path);
    if (auto stop = check_programming_files(*run)) return prepared.refuse(refusal_of(stop.outcome(), "file"));
    if (!backup_for(desk, request, run->request.backup_image, refusal)) return prepared.refuse(refusal);
    prepared.order.backup = run->request.backup_image;
    prepared.order.writes = true;
    prepared.order.operation = program_operation(run);
}

// Read into a personality file of the folder: the file checked as radioread
// checks it, and held.
void prepare_read(Desk& desk, const RadioOrderRequest& request, Prepared& prepared) {
    std::string path;
    DeskAnswer refusal;
    if (!resolve_personality(desk.folder, request.file, "file", path, refusal)) return prepared.refuse(refusal);
    if (const std::string holder = radio_run_using(desk, path); !holder.empty())
        return prepared.refuse(held_by_desk_run(request.file, holder));
    const ReadingTargets targets{path, "", false, desk.folder};
    auto lock = std::make_shared<FileLock>();
    if (const auto problems = check_reading_files(targets, *lock); !problems.empty())
        return prepared.refuse(refusal_of(problems.front(), "file"));
    prepared.order.locks_file = true;
    prepared.order.operation = read_operation(targets, lock);
}

void prepare_compare(const Desk& desk, const RadioOrderRequest& request, Prepared& prepared) {
    std::string path;
    DeskAnswer refusal;
    CompareRequest comparison;
    comparison.folder = desk.folder;
    if (!resolve_personality(desk.folder, request.file, "file", path, refusal)) return prepared.refuse(refusal);
    if (auto stop = load_file_to_compare(path, comparison)) return prepared.refuse(refusal_of(stop.outcome(), "file"));
    prepared.order.operation = compare_operation(comparison);
}

const char* title_of(RadioOperation operation) {
    switch (operation) {
    case RadioOperation::identify:
        return "Identify";
    case RadioOperation::read:
        return "Read into";
    case RadioOperation::compare:
        return "Compare with";
    case RadioOperation::fleet:
        return "Fleet from";
    case RadioOperation::program:
    case RadioOperation::program_image:
    case RadioOperation::program_backup:
        break;
    }
    return "Program";
}

}  // namespace

DeskAnswer start_radio_order(Desk& desk, const RadioOrderRequest& request) {
    if (request.port.empty()) return refused(http::status::bad_request, "choose the radio's port first", "port");
    Prepared prepared;
    const RadioOperation operation = request.operation;
    switch (operation) {
    case RadioOperation::identify:
        prepared.order.operation = identify_operation();
        break;
    case RadioOperation::read:
        prepare_read(desk, request, prepared);
        break;
    case RadioOperation::program:
    case RadioOperation::fleet:
        prepare_program(desk, request, operation == RadioOperation::fleet, prepared);
        break;
    case RadioOperation::program_image:
    case RadioOperation::program_backup:
        prepare_image(desk, request, operation == RadioOperation::program_backup, prepared);
        break;
    case RadioOperation::compare:
        prepare_compare(desk, request, prepared);
        break;
    }
    if (!prepared.ok) return prepared.refusal;
    prepared.order.device = request.port;
    prepared.order.series = operation == RadioOperation::fleet;
    prepared.order.what =
        std::string(title_of(operation)) + (operation == RadioOperation::identify ? "" : " " + request.file);
    DeskAnswer started = start_radio_run(desk, std::move(prepared.order));
    if (started.status == http::status::ok && !prepared.note.empty()) started.body["note"] = prepared.note;
    return started;
}

DeskAnswer list_backups(const Desk& desk) {
    const std::string folder = backup_folder(desk);
    json names = json::array();
    std::vector<std::string> found;
    // With the error_code form, a folder that cannot be opened yields no items instead of
    // throwing.
    std::error_code error;
    if (!folder.empty())
        for (const auto& item : std::filesystem::directory_iterator(path_of_utf8(folder), error)) {
            const std::string name = utf8_of_path(item.path().filename());
            if (name.starts_with(BACKUP_PREFIX) && is_image_name(name)) found.push_back(name);
        }
    // Sorting through reverse iterators leaves the names in descending order. The date and time
    // follow the prefix at a fixed width, so text order is time order: "backup-20261225-..." comes
    // before "backup-20261224-...".
    std::sort(found.rbegin(), found.rend());
    for (const std::string& name : found) names.push_back(name);
    return {http::status::ok, {{"folder", folder}, {"backups", names}}};
}
