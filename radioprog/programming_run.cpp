#include "radioprog/programming_run.h"

#include <cstring>
#include <vector>

#include "codec/encoder.h"
#include "common/exit_status.h"
#include "common/file_io.h"
#include "link/handshake.h"
#include "link/primitives.h"
#include "link/transfer.h"
#include "radioprog/radio_holds.h"
#include "radioread/radio_reading.h"
#include "common/run_cleanup.h"
#include "screen/screen.h"

namespace {

const char* const SYNOPSIS =
    "[OPTION]... PERSONALITY-FILE\n"
    "--check [OPTION]... PERSONALITY-FILE\n"
    "--backup OLD-FILE [--force] [OPTION]... PERSONALITY-FILE\n"
    "--list-ports";

const char* const DESCRIPTION =
    "Programs the radio on the serial port named in zel.ovr with the personality\n"
    "file, stamps the file with today's date, saves it and verifies the radio.\n";

const char* const EXIT_STATUSES =
    "Exit status:\n"
    "  0  the radio was programmed and verified; --check: the file would be written\n"
    "  1  a hardware question was answered N: nothing was done\n"
    "  2  the personality file does not exist, no file name was given, or a wrong command line\n"
    "  3  the serial port could not be opened\n"
    "  4  the radio did not answer or is of another type; --backup: the radio could not be read\n"
    "  5  the verification found a difference or could not read the radio\n"
    "  6  the file is no personality, is held by another tool, or could not be opened or saved;\n"
    "     --backup: OLD-FILE exists (without --force) or could not be saved\n"
    "  7  the terminal cannot show the message boxes\n"
    "  8  --backup: saved as read, but a channel block failed its checksum; nothing was written\n"
    "  9  refused: a channel rule, or a value the radio would not hold as the file says\n";

ToolInfo radioprog_info(const ToolEnvironment& env) {
    return radio_tool_info(
        "radioprog", SYNOPSIS, DESCRIPTION,
        {{"check", '\0', nullptr, "a dry run: the questions and rules, then the write blocks on standard output"},
         {"backup", '\0', "OLD-FILE", "read the radio into OLD-FILE first; if that fails nothing is written"},
         {"force", '\0', nullptr, "--backup may replace an existing OLD-FILE"}},
        EXIT_STATUSES, env);
}

constexpr std::int16_t CLOSING_PAUSE_CS = 30;

bool confirm(const char* question, const char* second_line) {
    message_box(MSG_ATTR, question, MB_STANDBY, second_line);
    return ask_yes_no();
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

// The hardware questions, the channel rules with the talk-around fields they
// derive, what the radio would not hold, and the date stamp. Returns GO_ON,
// or EXIT_DECLINED or EXIT_REFUSED with frame.outcome saying why and, when
// refused, refusal the reason.
int ready_record(ToolFrame& frame, const std::string& name, PersonalityRecord& record, const ToolEnvironment& env,
                 std::string& refusal) {
    frame.outcome = name + ": not programmed: declined";
    if (!record.standard_ref_osc && !confirm("Is Alt. REF.OSC installed? Press 'Y' if yes or 'N' to abort", nullptr))
        return EXIT_DECLINED;
    if (!record.standard_prescaler &&
        !confirm("Is Prescaler modified? Press 'Y' if yes or 'N' to abort.", "Refer to SVC-47120."))
        return EXIT_DECLINED;
    if (RecordRefusal refused; record_refused(record, refused)) {
        message_box(MSG_ATTR, refused.text.c_str(), MB_WAIT, refused.second_line.empty() ? nullptr : refused.second_line.c_str());
        refusal = refused.reason;
        frame.outcome = name + ": not programmed: " + refusal;
        return EXIT_REFUSED;
    }
    stamp_date(record, env.today ? env.today() : local_date_stamp());
    frame.outcome.clear();
    return GO_ON;
}

// --backup: the radio read into that file before anything is written.
// Returns 0, or the status that stops the run with nothing written.
int back_up_radio(ToolFrame& frame, const std::string& name, const std::string& backup) {
    RadioReading reading;
    int status = read_personality_from_radio(frame, reading);
    if (status == 0) status = save_reading(frame, backup, reading);
    if (status == EXIT_DONE) return 0;
    frame.outcome += "; " + name + " not programmed: nothing was written";
    return status;
}

int program_radio(ToolFrame& frame, const std::string& name, PersonalityRecord& record, FileLock& lock,
                  const std::string& backup, const ToolEnvironment& env) {
    std::string refusal;
    if (const int status = ready_record(frame, name, record, env, refusal); status != GO_ON) return status;
    if (!backup.empty())
        if (const int status = back_up_radio(frame, name, backup)) return status;

    RadioImage image{};
    RadioImage read_back{};
    encode_radio_image(record, image);
    const std::int16_t written = write_radio_image(frame.link, image.data(), frame.port);
    if (written < 0) {
        send_closing(frame);
        if (frame.link.write_blocks_sent == 0) {
            frame.outcome = radio_failure_outcome(frame, written) + "; " + name + ": the radio was not changed";
            return EXIT_RADIO_FAILED;
        }
        const std::string blocks = std::to_string(frame.link.write_blocks_sent) + " of " +
                                   std::to_string(WRITE_BLOCK_COUNT) + " blocks written: program it again before use.";
        message_box(MSG_ATTR, "The radio now holds a partial personality.", MB_WAIT, blocks.c_str());
        frame.outcome = name + ": " + partial_write_outcome(frame, radio_failure_cause(frame, written));
        return EXIT_RADIO_FAILED;
    }
    std::string not_saved_reason;
    if (!lock_still_holds(lock, name))
        not_saved_reason = "another program replaced or removed it during the run";
    else if (save_personality_file(name, record, &not_saved_reason))
        lock_file(lock, name, nullptr);  // the saved file is a new one: hold it too
    message_box(MSG_ATTR, "verifying the write.", MB_STANDBY, nullptr);
    const bool verified = verify_radio_image(frame.link, image.data(), read_back.data(), image.size(), frame.port) == 1;
    if (!verified) message_box(MSG_ATTR, "Error in verify.", MB_WAIT, nullptr);
    send_closing(frame);
    // Said once the radio's conversation has ended: the radio does not wait for the key.
    if (!not_saved_reason.empty())
        message_box(MSG_ATTR, "The personality file was not saved.", MB_WAIT, not_saved_reason.c_str());

    const std::string where = " on " + frame_device(frame);
    if (!verified) {
        frame.outcome = name + ": written" + where + ", but the verification failed";
        if (!not_saved_reason.empty()) frame.outcome += "; not saved: " + not_saved_reason;
        return EXIT_VERIFY_FAILED;
    }
    if (!not_saved_reason.empty()) {
        frame.outcome = name + ": programmed and verified" + where + ", but not saved: " + not_saved_reason;
        return EXIT_FILE_FAILED;
    }
    frame.outcome = name + ": programmed and verified" + where;
    if (!backup.empty()) frame.outcome += "; what it held is in " + backup;
    return EXIT_DONE;
}

int program_from_file(ToolFrame& frame, const std::string& name, FileLock& lock, const std::string& backup,
                      const ToolEnvironment& env) {
    if (!file_exists(name)) {
        frame.outcome = missing_file_outcome(name);
        frame.report = "\n File does not exist - Cannot Continue.\n";  // the outcome line starts a line of its own
        return EXIT_NO_FILE;
    }
    PersonalityRecord record;
    std::string reason;
    if (!load_personality_file(name, record, PersonalityAccess::read_write, &reason)) {
        // Never program a radio from a record that was not read.
        message_box(MSG_ATTR, "The personality file cannot be opened.", MB_WAIT, reason.c_str());
        frame.outcome = name + ": " + reason;
        return EXIT_FILE_FAILED;
    }
    return program_radio(frame, name, record, lock, backup, env);
}

// The combinations of options that make no sense, said before anything is touched.
std::string misused_options(const CommandLine& line, const std::string& name, const std::string& backup) {
    if (line.has("check") && line.has("backup")) return "--check sends nothing: no --backup";
    if (line.has("force") && !line.has("backup")) return "--force goes with --backup";
    if (line.has("backup") && (backup.empty() || name.empty()))
        return "--backup needs the backup's name and the personality file";
    if (line.has("check") && name.empty()) return "a personality file name is needed";
    if (!backup.empty() && (backup == name || (identity_of(backup) != FileIdentity{} && identity_of(backup) == identity_of(name))))
        return "the backup cannot be the personality file itself";
    return "";
}

// --backup's file: refused when it exists (unless forced), cannot be made, or
// another tool holds it. Returns 0, or EXIT_FILE_FAILED (said on standard error).
int check_backup_file(const std::string& backup, bool force, FileLock& lock, const ToolEnvironment& env) {
    std::string reason;
    if (file_exists(backup) && !force)
        reason = "exists (give --force to replace it)";
    else if (can_replace_file(backup, &reason) && file_exists(backup))
        lock_file(lock, backup, &reason);
    if (reason.empty()) return 0;
    std::fprintf(env.err, "radioprog: %s: %s\n", backup.c_str(), reason.c_str());
    return EXIT_FILE_FAILED;
}

// --check: what a run would send, with nothing sent and nothing changed.
int check_run(const std::string& name, const RadioToolOptions& options, const ToolEnvironment& env) {
    if (!file_exists(name)) {
        std::fprintf(env.err, "radioprog: %s\n", missing_file_outcome(name).c_str());
        return EXIT_NO_FILE;
    }
    if (const int status = check_personality_file("radioprog", name, nullptr, env)) return status;
    PersonalityRecord record;
    std::string reason;
    if (!load_personality_file(name, record, PersonalityAccess::read, &reason)) {
        std::fprintf(env.err, "radioprog: %s: %s\n", name.c_str(), reason.c_str());
        return EXIT_FILE_FAILED;
    }
    ToolFrame frame;
    frame.tool = "radioprog";
    frame.options = options;
    install_cleanup_signal_handlers();
    if (const int status = open_frame_screen(frame, env)) return status;
    std::string refusal;
    const int status = ready_record(frame, name, record, env, refusal);
    if (status == EXIT_REFUSED) frame.report = "refused: " + refusal + "\n";
    if (status == GO_ON) {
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
    end_tool_frame(frame, env);
    return status == GO_ON ? EXIT_DONE : status;
}

}  // namespace

int run_radioprog(int argc, const char* const* argv, const ToolEnvironment& env) {
    const ToolInfo info = radioprog_info(env);
    CommandLine line;
    RadioToolOptions options;
    if (const int status = parse_radio_command_line(argc, argv, info, env, line, options); status != GO_ON)
        return status;
    // Without a name the run goes on as for a file that does not exist.
    const std::string name = line.operands.empty() ? "" : line.operands.front();
    const std::string backup = line.value("backup");
    if (const std::string problem = misused_options(line, name, backup); !problem.empty())
        return usage_error(info, env.err, problem);
    if (line.has("check")) return check_run(name, options, env);

    ToolFrame frame;
    if (const int status = prepare_tool_frame(frame, env, "radioprog", options)) return status;
    frame.work = FrameWork::programming;
    FileLock lock;
    if (file_exists(name))
        if (const int status = check_personality_file("radioprog", name, &lock, env)) return status;
    FileLock backup_lock;
    if (const int status = backup.empty() ? 0 : check_backup_file(backup, line.has("force"), backup_lock, env)) {
        unlock_file(lock);
        return status;
    }
    if (const int status = open_tool_frame(frame, env, name)) {
        unlock_file(lock);
        unlock_file(backup_lock);
        return status;
    }
    const int status = program_from_file(frame, name, lock, backup, env);
    end_tool_frame(frame, env);
    unlock_file(lock);
    unlock_file(backup_lock);
    return status;
}
