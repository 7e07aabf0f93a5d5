#include "radioprog/programming_run.h"

#include <memory>
#include <vector>

#include "common/exit_status.h"
#include "common/file_io.h"
#include "link/transfer.h"
#include "radioprog/programming_command.h"
#include "tool/outcome_words.h"
#include "tool/personality_checks.h"
#include "tool/date_stamp.h"
#include "tool/radio_operations.h"

namespace {

Outcome file_refused(const std::string& name, const std::string& reason) {
    return {ExitStatus::file_failed, name + ": " + reason, {}, {}};
}

// The file a dry run programs from: one that exists, is a personality and
// can be read.
Step load_file_to_check(const std::string& name, PersonalityRecord& record) {
    if (!file_exists(name)) return Outcome{ExitStatus::no_file, missing_file_outcome(name), {}, {}};
    if (auto stop = check_personality_file(name, nullptr)) return stop;
    std::string reason;
    if (!load_personality_file(name, record, PersonalityAccess::read, &reason)) return file_refused(name, reason);
    return {};
}

// The "G1" blocks that the dry run's radio took, each with its checksum.
std::string write_block_listing(const RadioImage& image) {
    std::string listing;
    char text[WRITE_BLOCK_TEXT_SIZE];
    for (std::size_t offset = 0; offset < image.size(); offset += WRITE_BLOCK_SIZE) {
        format_write_block(image.data() + offset, text, WRITE_BLOCK_SIZE, offset);
        char checksum[32];
        std::snprintf(checksum, sizeof checksum, "  checksum %02X\n", block_checksum(image.data() + offset, WRITE_BLOCK_SIZE));
        listing += text + std::string(checksum);
    }
    return listing;
}

// --check: the run of a personality file, programmed into the simulated
// radio that nobody is shown, with nothing saved; what that radio took is
// listed.
ExitStatus check_run(const ProgrammingCommand& command, const ToolEnvironment& env) {
    const std::string& name = command.radio.personality;
    PersonalityRecord record;
    if (auto stop = load_file_to_check(name, record)) return stop_before_frame("radioprog", env, {stop.outcome()});
    ToolFrame frame;
    if (auto stop = prepare_tool_frame(frame, env, "radioprog", command.radio, FrameLine::dry_run))
        return stop_before_frame("radioprog", env, {stop.outcome()});
    const ProgramRequest request{name, "", false, date_stamp_of(env.today), nullptr};
    return run_in_tool_frame(frame, env, {name, nullptr, [&](Station& station) {
                                              Outcome outcome = program_record(station, request, record);
                                              if (outcome.status == ExitStatus::refused)
                                                  outcome.report = "refused: " + outcome.reason + "\n";
                                              if (outcome.status != ExitStatus::done) return outcome;
                                              return Outcome{ExitStatus::done,
                                                             name + ": would be written as above (nothing sent, nothing changed)",
                                                             {}, write_block_listing(frame.simulated_line.radio.image)};
                                          }});
}

ExitStatus program_with_options(int argc, const char* const* argv, const ToolEnvironment& env) {
    ProgrammingCommand command;
    if (auto stop = parse_programming_command(argc, argv, env, command)) return *stop;
    if (command.check) return check_run(command, env);

    ToolFrame frame;
    auto run = std::make_shared<ProgrammingRun>();
    run->request = {command.file(), command.backup.value_or(""), command.repeat, date_stamp_of(env.today), nullptr};
    run->from_image = command.image.has_value();
    run->saves = command.saves();
    run->replaces_backup = command.force;
    Step stop = prepare_tool_frame(frame, env, "radioprog", command.radio);
    if (!stop) stop = check_programming_files(*run);
    if (stop) return stop_before_frame("radioprog", env, {stop.outcome()});
    return run_in_tool_frame(frame, env, program_operation(run));
}

}  // namespace

int run_radioprog(int argc, const char* const* argv, const ToolEnvironment& env) {
    return exit_code(program_with_options(argc, argv, env));
}
