#include "radioprog/programming_run.h"

#include <cstring>
#include <vector>

#include "codec/encoder.h"
#include "common/exit_status.h"
#include "common/file_io.h"
#include "link/handshake.h"
#include "link/primitives.h"
#include "link/transfer.h"
#include "screen/screen.h"

namespace {

const char* const USAGE =
    "usage: radioprog PERSONALITY-FILE\n"
    "\n"
    "Programs the radio on the serial port named in zel.ovr with the personality\n"
    "file, stamps the file with today's date, saves it and verifies the radio.\n";

const char* const EXIT_STATUSES =
    "Exit status:\n"
    "  0  a hardware question was answered N, or a channel rule refused the file\n"
    "  1  the radio was programmed and verified\n"
    "  2  the personality file does not exist, or no file name was given\n"
    "  3  the serial port could not be opened\n"
    "  4  the radio did not answer or is of another type\n"
    "  5  the verification found a difference or could not read the radio\n"
    "  6  the file is no personality, is held by another tool, or could not be opened or saved\n"
    "  7  the terminal cannot show the message boxes\n";

constexpr std::int16_t CLOSING_PAUSE_CS = 30;

bool confirm(const char* question, const char* second_line) {
    message_box(MSG_ATTR, question, MB_STANDBY, second_line);
    return ask_yes_no();
}

void stamp_date(PersonalityRecord& record, const std::string& date) {
    // Bytes of the field behind the date's NUL keep what the file held.
    std::memcpy(record.last_programmed.data(), date.c_str(), std::min(date.size() + 1, record.last_programmed.size()));
}

// Refuses, before anything is touched, a file that cannot be a personality
// (not a regular file, or a length no personality has: 872 bytes, or 871 with
// the last byte taken as 0), and one that another tool holds.
// The radio is given a pause before its conversation ends.
void send_closing(ToolFrame& frame) {
    delay_cs(frame.link, CLOSING_PAUSE_CS);
    end_radio_conversation(frame.link, frame.port);
}

int check_personality_file(const std::string& name, FileLock& lock, const ToolEnvironment& env) {
    std::vector<std::uint8_t> content;
    std::string reason;
    if (!read_file_prefix(name, PERSONALITY_FILE_SIZE + 1, FileOpenMode::read, content, &reason)) {
        if (reason == "not a regular file") {
            std::fprintf(env.err, "radioprog: %s: %s\n", name.c_str(), reason.c_str());
            return EXIT_FILE_FAILED;
        }
        return 0;  // cannot be read (a folder, no permission): shown in its box once the screen is up
    }
    if (content.size() != PERSONALITY_FILE_SIZE && content.size() != PERSONALITY_FILE_SIZE - 1) {
        std::fprintf(env.err, "radioprog: %s: File is not a correct Personality (%s bytes, not %zu)\n", name.c_str(),
                     content.size() > PERSONALITY_FILE_SIZE ? "more than 872" : std::to_string(content.size()).c_str(),
                     PERSONALITY_FILE_SIZE);
        return EXIT_FILE_FAILED;
    }
    if (!lock_file(lock, name, &reason)) {
        std::fprintf(env.err, "radioprog: %s: %s\n", name.c_str(), reason.c_str());
        return EXIT_FILE_FAILED;
    }
    return 0;
}

int program_radio(ToolFrame& frame, const std::string& name, PersonalityRecord& record, FileLock& lock,
                  const ToolEnvironment& env) {
    frame.outcome = name + ": not programmed: declined";
    if (!record.standard_ref_osc && !confirm("Is Alt. REF.OSC installed? Press 'Y' if yes or 'N' to abort", nullptr))
        return EXIT_DECLINED;
    if (!record.standard_prescaler &&
        !confirm("Is Prescaler modified? Press 'Y' if yes or 'N' to abort.", "Refer to SVC-47120."))
        return EXIT_DECLINED;
    if (const char* refusal = apply_channel_rules(record)) {
        message_box(MSG_ATTR, refusal, MB_WAIT, nullptr);
        frame.outcome = name + ": not programmed: " + refusal;
        return EXIT_DECLINED;
    }
    stamp_date(record, env.today ? env.today() : local_date_stamp());

    RadioImage image{};
    RadioImage read_back{};
    encode_radio_image(record, image);
    const std::int16_t written = write_radio_image(frame.link, image.data(), frame.port);
    if (written < 0) {
        frame.outcome = radio_failure_outcome(frame, written);
        send_closing(frame);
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
    return EXIT_DONE;
}

}  // namespace

const char* apply_channel_rules(PersonalityRecord& record) {
    for (const ChannelEntry& c : record.channels)
        if (c.tx_freq_mhz > 0.0 && c.rx_freq_mhz == 0.0) return "Invalid TX/RX frequency pair. Please enter RX frequency.";
    for (ChannelEntry& c : record.channels) {
        if (c.talk_around) {
            if (c.decode_ind || c.decode_grp || c.decode_spr || c.decode_qck)
                return "TYPE 47 is enabled on channel with attempted talk around.";
            c.talk_around_tx_freq_mhz = c.rx_freq_mhz;
            c.talk_around_tx_step_5khz = c.rx_step_5khz;
        } else {
            c.talk_around_tx_freq_mhz = c.tx_freq_mhz;
            c.talk_around_tx_step_5khz = c.tx_step_5khz;
        }
    }
    return nullptr;
}

int run_radioprog(int argc, const char* const* argv, const ToolEnvironment& env) {
    if (argc > 1 && answer_info_option(argv[1], radio_tool_info("radioprog", USAGE, EXIT_STATUSES), env.out)) return 0;
    const std::string name = argc > 1 ? argv[1] : "";
    ToolFrame frame;
    if (const int status = prepare_tool_frame(frame, env, "radioprog")) return status;
    FileLock lock;
    if (file_exists(name))
        if (const int status = check_personality_file(name, lock, env)) return status;
    if (const int status = open_tool_frame(frame, env, name)) {
        unlock_file(lock);
        return status;
    }

    PersonalityRecord record;
    if (!file_exists(name)) {
        frame.outcome = name + ": does not exist";
        end_tool_frame(frame, env);
        std::fputs("\n File does not exist - Cannot Continue.", env.out);
        std::fflush(env.out);
        return EXIT_NO_FILE;
    }
    std::string reason;
    if (!load_personality_file(name, record, PersonalityAccess::read_write, &reason)) {
        // Never program a radio from a record that was not read.
        message_box(MSG_ATTR, "The personality file cannot be opened.", MB_WAIT, reason.c_str());
        frame.outcome = name + ": " + reason;
        end_tool_frame(frame, env);
        unlock_file(lock);
        return EXIT_FILE_FAILED;
    }
    const int status = program_radio(frame, name, record, lock, env);
    end_tool_frame(frame, env);
    unlock_file(lock);
    return status;
}
