#include "radioprog/programming_run.h"

#include <cstring>
#include <filesystem>
#include <vector>

#include "codec/encoder.h"
#include "common/exit_status.h"
#include "common/file_io.h"
#include "common/utf8_path.h"
#include "link/handshake.h"
#include "link/primitives.h"
#include "link/protocol.h"
#include "link/transfer.h"
#include "rules/radio_holds.h"
#include "tool/radio_reading.h"
#include "common/signal_wait.h"
#include "common/sha256.h"
#include "screen/screen.h"
#include "tool/exit_status_help.h"
#include "tool/radio_series.h"
#include "tool/tool_message.h"

namespace {

const char* const SYNOPSIS =
    "[OPTION]... PERSONALITY-FILE\n"
    "--check [OPTION]... PERSONALITY-FILE\n"
    "--backup OLD-FILE [--force] [OPTION]... PERSONALITY-FILE\n"
    "--repeat [OPTION]... PERSONALITY-FILE\n"
    "--image RADIO.img [--repeat] [OPTION]...\n"
    "--list-ports";

const char* const DESCRIPTION =
    "Programs the radio on the serial port named in zel.ovr with the personality\n"
    "file, stamps the file with today's date, saves it and verifies the radio.\n";

ToolInfo radioprog_info(const ToolEnvironment& env) {
    return radio_tool_info(
        "radioprog", SYNOPSIS, DESCRIPTION,
        {{.long_name = "check", .help = "a dry run: the questions and rules, then the write blocks on standard output"},
         {.long_name = "backup", .argument = "OLD-FILE",
          .help = "read the radio into OLD-FILE first; if that fails nothing is written"},
         {.long_name = "force", .help = "--backup may replace an existing OLD-FILE"},
         {.long_name = "no-save", .help = "program and verify, but leave the file as it is (a read-only master)"},
         {.long_name = "repeat", .help = "one radio after another until Esc; implies --no-save"},
         {.long_name = "image", .argument = "RADIO.img",
          .help = "write these 256 bytes exactly as they are, instead of a personality file"}},
        exit_status_help(ToolName::radioprog), env);
}

bool confirm(Screen& screen, const char* question, const char* second_line) {
    message_box(screen, question, BoxMode::standby, second_line);
    return ask_yes_no(screen);
}

void stamp_date(PersonalityRecord& record, const std::string& date) {
    // Bytes of the field behind the date's NUL keep what the file held.
    std::memcpy(record.last_programmed.data(), date.c_str(), std::min(date.size() + 1, record.last_programmed.size()));
}

// The radio is given a pause before its conversation ends.
void send_closing(ToolFrame& frame) {
    delay_cs(frame.link, CLOSING_PAUSE_CS);
    end_radio_conversation(frame.link, frame.port);
}

// The hardware questions, the channel rules with the fields they derive (the
// talk-around fields, tone D of an alternate-format table as tone B's copy),
// what the radio would not hold, and the date stamp: the record the radio is
// given and the file is saved with. Stops with declined or refused,
// frame.outcome saying why and, when refused, refusal the reason.
Step ready_record(ToolFrame& frame, const std::string& name, PersonalityRecord& record, const ToolEnvironment& env,
                  std::string& refusal) {
    frame.outcome = name + ": not programmed: declined";
    if (!record.standard_ref_osc && !confirm(*frame.screen, "Is Alt. REF.OSC installed? Press 'Y' if yes or 'N' to abort", nullptr))
        return ExitStatus::declined;
    if (!record.standard_prescaler &&
        !confirm(*frame.screen, "Is Prescaler modified? Press 'Y' if yes or 'N' to abort.", "Refer to SVC-47120."))
        return ExitStatus::declined;
    if (RecordRefusal refused; record_refused(record, refused)) {
        message_box(*frame.screen, refused.text.c_str(), BoxMode::wait, refused.second_line.empty() ? nullptr : refused.second_line.c_str());
        refusal = refused.reason;
        frame.outcome = name + ": not programmed: " + refusal;
        return ExitStatus::refused;
    }
    stamp_date(record, env.today ? env.today() : local_date_stamp());
    frame.outcome.clear();
    return {};
}

// --backup: the radio read into that file before anything is written.
// Stops with nothing written when it could not be read or saved.
Step back_up_radio(ToolFrame& frame, const std::string& name, const std::string& backup) {
    RadioReading reading;
    Step backed_up = read_personality_from_radio(frame, reading);
    if (!backed_up)
        if (const ExitStatus saved = save_reading(frame, {backup, "", false}, reading); saved != ExitStatus::done)
            backed_up = saved;
    if (backed_up) frame.outcome += "; " + name + " not programmed: nothing was written";
    return backed_up;
}

// The personality file's save between the write and the verification; null
// with --no-save, --repeat and --image.
struct SaveStep {
    const PersonalityRecord& record;
    FileLock& lock;
};

// One radio: the write, the save (when there is one), the verification and
// "G9". Returns its status with frame.outcome and the series' short failure.
ExitStatus program_one_radio(ToolFrame& frame, const std::string& name, const RadioImage& image, const SaveStep* save,
                      std::string& failure) {
    RadioImage read_back{};
    frame.entry.image_sha256 = sha256_hex(image.data(), image.size());
    const LinkResult written = write_radio_image(frame.link, image, frame.port);
    if (written != LinkResult::done) {
        failure = radio_failure_reason(frame, written);
        send_closing(frame);
        if (frame.link.write_blocks_sent == 0) {
            frame.outcome = radio_failure_outcome(frame, written) + "; " + name + ": the radio was not changed";
            return ExitStatus::radio_failed;
        }
        const std::string blocks =
            std::to_string(frame.link.write_blocks_sent) + " of " + std::to_string(WRITE_BLOCK_COUNT) + " blocks written";
        message_box(*frame.screen, "The radio now holds a partial personality.", BoxMode::wait,
                    (blocks + ": program it again before use.").c_str());
        frame.outcome = name + ": " + partial_write_outcome(frame, failure);
        failure += "; " + blocks + ": a partial personality";
        return ExitStatus::radio_failed;
    }
    std::string not_saved_reason;
    if (save && !lock_still_holds(save->lock, name))
        not_saved_reason = "another program replaced or removed it during the run";
    else if (save && save_personality_file(name, save->record, &not_saved_reason))
        save->lock = lock_file(name, nullptr);  // the saved file is a new one: hold it too
    message_box(*frame.screen, "verifying the write.", BoxMode::standby, nullptr);
    const bool verified = verify_radio_image(frame.link, image, read_back, frame.port) == LinkResult::done;
    if (!verified) message_box(*frame.screen, "Error in verify.", BoxMode::wait, nullptr);
    send_closing(frame);
    // Said once the radio's conversation has ended: the radio does not wait for the key.
    if (!not_saved_reason.empty())
        message_box(*frame.screen, "The personality file was not saved.", BoxMode::wait, not_saved_reason.c_str());

    const std::string where = " on " + frame_device(frame);
    if (!verified) {
        failure = "the verification failed";
        frame.outcome = name + ": written" + where + ", but the verification failed";
        if (!not_saved_reason.empty()) frame.outcome += "; not saved: " + not_saved_reason;
        return ExitStatus::verify_failed;
    }
    if (!not_saved_reason.empty()) {
        failure = "not saved: " + not_saved_reason;
        frame.outcome = name + ": programmed and verified" + where + ", but not saved: " + not_saved_reason;
        return ExitStatus::file_failed;
    }
    frame.outcome = name + ": programmed and verified" + where;
    return ExitStatus::done;
}

// How the run goes on from the image: one radio, or a series.
struct ProgrammingPlan {
    std::string backup;
    bool save = true;  // the stamped record saved into the file
    bool repeat = false;
    bool from_image = false;
};

ExitStatus program_image(ToolFrame& frame, const std::string& name, const RadioImage& image, const SaveStep* save,
                  const ProgrammingPlan& plan, const ToolEnvironment& env) {
    if (plan.repeat) {
        return run_radio_series(frame, env, name, "programmed and verified", [&](int, std::string& failure) {
            return program_one_radio(frame, name, image, nullptr, failure);
        });
    }
    if (!plan.backup.empty())
        if (auto stop = back_up_radio(frame, name, plan.backup)) return *stop;
    std::string failure;
    const ExitStatus status = program_one_radio(frame, name, image, save, failure);
    if (status != ExitStatus::done) return status;
    if (!plan.save && !plan.from_image) frame.outcome += "; the file was left as it was";
    if (!plan.backup.empty()) frame.outcome += "; what it held is in " + plan.backup;
    return status;
}

ExitStatus program_radio(ToolFrame& frame, const std::string& name, PersonalityRecord& record, FileLock& lock,
                  const ProgrammingPlan& plan, const ToolEnvironment& env) {
    std::string refusal;
    if (auto stop = ready_record(frame, name, record, env, refusal)) return *stop;
    RadioImage image{};
    encode_radio_image(record, image);
    const SaveStep save{record, lock};
    return program_image(frame, name, image, plan.save ? &save : nullptr, plan, env);
}

ExitStatus program_from_file(ToolFrame& frame, const std::string& name, FileLock& lock, const ProgrammingPlan& plan,
                      const ToolEnvironment& env) {
    set_log_file(frame, name, {});  // named in the log also when it cannot be read
    if (!file_exists(name)) {
        frame.outcome = missing_file_outcome(name);
        frame.report = "\n File does not exist - Cannot Continue.\n";  // the outcome line starts a line of its own
        return ExitStatus::no_file;
    }
    PersonalityRecord record;
    std::string reason;
    // Without a save the file is only read: a read-only master works.
    if (!load_personality_file(name, record, plan.save ? PersonalityAccess::read_write : PersonalityAccess::read,
                               &reason)) {
        // Never program a radio from a record that was not read.
        message_box(*frame.screen, "The personality file cannot be opened.", BoxMode::wait, reason.c_str());
        frame.outcome = name + ": " + reason;
        return ExitStatus::file_failed;
    }
    // The digest of the file as it is on disk (an 871-byte one without the 0 it is read with).
    std::vector<std::uint8_t> on_disk;
    if (read_file_prefix(name, PERSONALITY_FILE_SIZE, FileOpenMode::read, on_disk, nullptr))
        set_log_file(frame, name, on_disk);
    return program_radio(frame, name, record, lock, plan, env);
}

// --image: 256 bytes whose channel blocks pass their checksums, read before
// anything is touched. Stops with the status said on standard error.
Step load_image_file(const std::string& name, RadioImage& image, const ToolEnvironment& env) {
    if (!file_exists(name)) {
        say_problem(env.err, "radioprog", name, "does not exist");
        return ExitStatus::no_file;
    }
    std::vector<std::uint8_t> content;
    FileError error;
    if (read_file_prefix(name, image.size() + 1, FileOpenMode::read, content, &error)) {
        if (content.size() == image.size()) std::copy(content.begin(), content.end(), image.begin());
        const int block = failed_channel_block(image);
        std::error_code unknown;
        const auto length = content.size() > image.size() ? std::filesystem::file_size(path_of_utf8(name), unknown) : content.size();
        if (content.size() != image.size())
            error.text = "is no radio image (" + (unknown ? std::string("more than 256") : std::to_string(length)) +
                     " bytes, not 256)";
        else if (block >= 0)
            error.text = "is no image a radio held: the channel " + std::to_string(block + 1) + " block fails its checksum";
    }
    if (error.text.empty()) return {};
    say_problem(env.err, "radioprog", name, error.text);
    return ExitStatus::file_failed;
}

// The combinations of options that make no sense, said before anything is touched.
std::string misused_options(const CommandLine& line, const std::string& name, const std::string& backup) {
    if (line.has("image") && line.value("image").empty()) return "--image needs the image's name";
    if (line.has("image") && !name.empty()) return "--image takes the place of the personality file";
    if (line.has("image") && line.has("check")) return "--check goes with a personality file, not --image";
    if (line.has("image") && line.has("no-save")) return "--image saves nothing: no --no-save";
    if (line.has("repeat") && line.has("backup")) return "--backup goes with one radio, not --repeat";
    if (line.has("check") && (line.has("repeat") || line.has("no-save"))) return "--check sends nothing: no --repeat or --no-save";
    if (line.has("check") && line.has("backup")) return "--check sends nothing: no --backup";
    if (line.has("force") && !line.has("backup")) return "--force goes with --backup";
    if (line.has("backup") && (backup.empty() || (name.empty() && !line.has("image"))))
        return "--backup needs the backup's name and the personality file";
    if (name.empty() && !line.has("image")) return "a personality file name is needed";
    return one_file_in_two_roles({{name, "the personality file"},
                                  {line.value("image"), "the image"},
                                  {backup, "the backup"},
                                  {line.value("log"), "the log"}});
}

// --backup's file: refused when it exists (unless forced), cannot be made, or
// another tool holds it. Stops with file_failed (said on standard error).
Step check_backup_file(const std::string& backup, bool force, FileLock& lock, const ToolEnvironment& env) {
    FileError error;
    // A folder or a name the save cannot make is refused with or without --force.
    if (can_replace_file(backup, &error) && file_exists(backup)) {
        if (!force)
            error = {FileErrorKind::exists, "exists (give --force to replace it)"};
        else
            lock = lock_file(backup, &error);
    }
    if (error.text.empty()) return {};
    say_problem(env.err, "radioprog", backup, error.text);
    return ExitStatus::file_failed;
}

// The personality file: a personality no other tool holds, whose save (the
// stamped record) can be made in its folder. Stops with file_failed (said on
// standard error) before the radio is touched.
Step check_file_to_program(const std::string& name, FileLock& lock, const ToolEnvironment& env) {
    if (auto stop = check_personality_file("radioprog", name, &lock, env)) return stop;
    FileError error;
    if (can_replace_file(name, &error)) return {};
    lock.release();
    say_problem(env.err, "radioprog", name, error.text);
    return ExitStatus::file_failed;
}

// --check: what a run would send, with nothing sent and nothing changed.
ExitStatus check_run(const std::string& name, const RadioToolOptions& options, const ToolEnvironment& env) {
    if (!file_exists(name)) {
        say_problem(env.err, "radioprog", missing_file_outcome(name));
        return ExitStatus::no_file;
    }
    if (auto stop = check_personality_file("radioprog", name, nullptr, env)) return *stop;
    PersonalityRecord record;
    std::string reason;
    if (!load_personality_file(name, record, PersonalityAccess::read, &reason)) {
        say_problem(env.err, "radioprog", name, reason);
        return ExitStatus::file_failed;
    }
    ToolFrame frame;
    frame.tool = "radioprog";
    frame.options = options;
    install_cleanup_signal_handlers();
    if (auto stop = open_frame_screen(frame, env)) return *stop;
    std::string refusal;
    const Step readied = ready_record(frame, name, record, env, refusal);
    if (readied && *readied == ExitStatus::refused) frame.report = "refused: " + refusal + "\n";
    if (!readied) {
        RadioImage image{};
        encode_radio_image(record, image);
        char text[WRITE_BLOCK_TEXT_SIZE];
        for (std::size_t offset = 0; offset < image.size(); offset += WRITE_BLOCK_SIZE) {
            format_write_block(image.data() + offset, text, WRITE_BLOCK_SIZE, offset);
            char checksum[32];
            std::snprintf(checksum, sizeof checksum, "  checksum %02X\n", block_checksum(image.data() + offset, WRITE_BLOCK_SIZE));
            frame.report += text + std::string(checksum);
        }
        frame.outcome = name + ": would be written as above (nothing sent, nothing changed)";
    }
    // A listing that did not reach standard output is no dry run done.
    if (!end_tool_frame(frame, env)) return ExitStatus::file_failed;
    return readied ? *readied : ExitStatus::done;
}

ExitStatus program_with_options(int argc, const char* const* argv, const ToolEnvironment& env) {
    const ToolInfo info = radioprog_info(env);
    CommandLine line;
    RadioToolOptions options;
    if (auto stop = parse_radio_command_line(argc, argv, info, env, line, options)) return *stop;
    const std::string image_name = line.value("image");
    const std::string name = !image_name.empty() ? image_name : line.operands.empty() ? "" : line.operands.front();
    ProgrammingPlan plan;
    plan.backup = line.value("backup");
    plan.repeat = line.has("repeat");
    plan.from_image = line.has("image");
    plan.save = !line.has("no-save") && !plan.repeat && !plan.from_image;
    if (const std::string problem = misused_options(line, line.operands.empty() ? "" : line.operands.front(), plan.backup);
        !problem.empty())
        return usage_error(info, env.err, problem);
    if (line.has("check")) return check_run(name, options, env);

    ToolFrame frame;
    if (auto stop = prepare_tool_frame(frame, env, "radioprog", options)) return *stop;
    frame.work = FrameWork::programming;
    FileLock lock;
    RadioImage image{};
    if (plan.from_image) {
        if (auto stop = load_image_file(name, image, env)) return *stop;
        set_log_file(frame, name, std::vector<std::uint8_t>(image.begin(), image.end()));
    } else if (file_exists(name)) {
        // A file that is only read is not held: stations on other ports may program from the same master.
        if (auto stop = plan.save ? check_file_to_program(name, lock, env)
                                  : check_personality_file("radioprog", name, nullptr, env))
            return *stop;
    }
    FileLock backup_lock;
    Step stop = plan.backup.empty() ? Step{} : check_backup_file(plan.backup, line.has("force"), backup_lock, env);
    if (!stop) {
        stop = open_tool_frame(frame, env, name);
        if (!stop) {
            stop = plan.from_image ? program_image(frame, name, image, nullptr, plan, env)
                                   : program_from_file(frame, name, lock, plan, env);
            end_tool_frame(frame, env);
        }
        write_run_log_entry(frame, env, *stop);
    }
    return *stop;
}

}  // namespace

int run_radioprog(int argc, const char* const* argv, const ToolEnvironment& env) {
    return exit_code(program_with_options(argc, argv, env));
}
