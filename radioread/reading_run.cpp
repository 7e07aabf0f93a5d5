#include "radioread/reading_run.h"

#include "codec/encoder.h"
#include "common/exit_status.h"
#include "common/file_io.h"
#include "common/personality.h"
#include "common/personality_fields.h"
#include "link/handshake.h"
#include "radioprog/radio_holds.h"
#include "radioread/decoder.h"
#include "radioread/radio_reading.h"
#include "screen/screen.h"

namespace {

const char* const SYNOPSIS =
    "[OPTION]... PERSONALITY-FILE\n"
    "--compare [OPTION]... PERSONALITY-FILE\n"
    "--identify [OPTION]...\n"
    "--list-ports";

const char* const DESCRIPTION =
    "Reads the radio on the serial port named in zel.ovr and saves its\n"
    "personality into the file, asking before it overwrites one.\n";

const char* const EXIT_STATUSES =
    "Exit status:\n"
    "  0  the personality was read and saved; --compare: the radio holds what the file\n"
    "     gives; --identify: the radio answered\n"
    "  1  overwriting was declined: the file is as it was\n"
    "  2  no file name was given, a wrong command line, or (--compare) no such file\n"
    "  3  the serial port could not be opened\n"
    "  4  the radio did not answer, is of another type, or could not be read\n"
    "  5  --compare: the radio differs from the file\n"
    "  6  the personality file could not be saved (--compare: is no personality), or another tool holds it\n"
    "  7  the terminal cannot show the message boxes\n"
    "  8  saved, but a channel block failed the radio's checksum (line noise or damaged memory)\n"
    "  9  --compare: radioprog would refuse the file\n";

ToolInfo radioread_info(const ToolEnvironment& env) {
    return radio_tool_info("radioread", SYNOPSIS, DESCRIPTION,
                           {{"compare", '\0', nullptr, "compare the radio with the file, field by field; nothing is saved"},
                            {"identify", '\0', nullptr, "show the radio's type and software version; nothing is saved"}},
                           EXIT_STATUSES, env);
}

bool may_overwrite(const std::string& name) {
    if (!file_exists(name)) return true;
    message_box(MSG_ATTR, "File exists. Press 'Y' to overwrite, 'N' to quit. ", MB_STANDBY, nullptr);
    return ask_yes_no();
}

int read_radio(ToolFrame& frame, const std::string& name) {
    frame.outcome = name + ": not overwritten";
    if (!may_overwrite(name)) return EXIT_DECLINED;
    const FileIdentity answered_for = identity_of(name);
    RadioReading reading;
    if (const int status = read_personality_from_radio(frame, reading)) {
        frame.outcome += "; " + name + (file_exists(name) ? ": the file was not changed" : ": nothing was saved");
        return status;
    }
    // A file made or replaced by another program meanwhile is asked about again.
    if (identity_of(name) != answered_for && !may_overwrite(name)) return EXIT_DECLINED;
    return save_reading(frame, name, reading);
}

int identify(ToolFrame& frame) {
    std::uint8_t identification[2] = {0, 0};
    if (!identify_radio(frame, identification)) {
        frame.outcome = radio_failure_outcome(frame, LINK_NO_ANSWER);
        return EXIT_RADIO_FAILED;
    }
    const bool ours = identification[0] == RADIO_TYPE_CODE;
    char text[160];
    if (ours)
        std::snprintf(text, sizeof text, "radio type %02X, software version %02X", identification[0], identification[1]);
    else
        std::snprintf(text, sizeof text, "radio type %02X (another type: the tools program type %02X), software version %02X",
                      identification[0], RADIO_TYPE_CODE, identification[1]);
    frame.report = frame_device(frame) + ": " + text + "\n";
    return ours ? EXIT_DONE : EXIT_RADIO_FAILED;
}

// What a radio programmed from the file holds, decoded as a read would decode
// it. Returns 0, or the exit status (said on standard error).
int record_as_programmed(const std::string& name, PersonalityRecord& expected, const ToolEnvironment& env) {
    PersonalityRecord record;
    std::string reason;
    if (!load_personality_file(name, record, PersonalityAccess::read, &reason)) {
        std::fprintf(env.err, "radioread: %s: %s\n", name.c_str(), reason.c_str());
        return EXIT_FILE_FAILED;
    }
    if (RecordRefusal refused; record_refused(record, refused)) {
        std::fprintf(env.err, "radioread: %s: radioprog would refuse it: %s\n", name.c_str(), refused.reason.c_str());
        return EXIT_REFUSED;
    }
    RadioImage image{};
    encode_radio_image(record, image);
    decode_radio_image(image, expected);
    return 0;
}

// --compare's file: it must exist, be a personality and be one radioprog writes.
// Returns 0 with the record a radio programmed from it holds, or the exit status.
int load_file_to_compare(const std::string& name, PersonalityRecord& expected, const ToolEnvironment& env) {
    if (!file_exists(name)) {
        std::fprintf(env.err, "radioread: %s\n", missing_file_outcome(name).c_str());
        return EXIT_NO_FILE;
    }
    if (const int status = check_personality_file("radioread", name, nullptr, env)) return status;
    return record_as_programmed(name, expected, env);
}

// Said before the radio is read: a file that cannot be written, or one another tool holds.
int check_file_to_write(const std::string& name, FileLock& lock, const ToolEnvironment& env) {
    std::string reason;
    if (can_replace_file(name, &reason) && (!file_exists(name) || lock_file(lock, name, &reason))) return 0;
    std::fprintf(env.err, "radioread: %s: %s\n", name.c_str(), reason.c_str());
    return EXIT_FILE_FAILED;
}

int compare_with_radio(ToolFrame& frame, const std::string& name, const PersonalityRecord& expected) {
    RadioReading reading;
    if (const int status = read_personality_from_radio(frame, reading)) return status;
    PersonalityRecord held;
    decode_radio_image(reading.image, held);
    const std::vector<FieldDifference> differences = differing_fields(expected, held);
    const std::string device = frame_device(frame);
    frame.outcome = differences.empty()
                        ? name + ": the radio on " + device + " holds what the file gives"
                        : name + ": the radio on " + device + " differs in " + std::to_string(differences.size()) +
                              (differences.size() == 1 ? " field" : " fields");
    for (const FieldDifference& d : differences)
        frame.report += d.name + ": file " + d.first + ", radio " + d.second + "\n";
    return differences.empty() ? EXIT_DONE : EXIT_VERIFY_FAILED;
}

}  // namespace

int run_radioread(int argc, const char* const* argv, const ToolEnvironment& env) {
    const ToolInfo info = radioread_info(env);
    CommandLine line;
    RadioToolOptions options;
    if (const int status = parse_radio_command_line(argc, argv, info, env, line, options); status != GO_ON)
        return status;
    const bool comparing = line.has("compare");
    const bool identifying = line.has("identify");
    if (comparing && identifying) return usage_error(info, env.err, "--compare and --identify exclude each other");
    if (identifying && !line.operands.empty()) return usage_error(info, env.err, "--identify takes no file name");
    const std::string name = line.operands.empty() ? "" : line.operands.front();
    if (name.empty() && !identifying) {
        // Said before the radio is read, not after.
        return usage_error(info, env.err, "a personality file name is needed");
    }

    ToolFrame frame;
    if (const int status = prepare_tool_frame(frame, env, "radioread", options)) return status;
    if (!identifying) frame.work = FrameWork::reading;
    FileLock lock;
    PersonalityRecord expected;
    if (const int status = comparing     ? load_file_to_compare(name, expected, env)
                           : identifying ? 0
                                         : check_file_to_write(name, lock, env))
        return status;
    if (const int status = open_tool_frame(frame, env, identifying ? "" : name)) {
        unlock_file(lock);
        return status;
    }
    int status = 0;
    if (identifying)
        status = identify(frame);
    else if (comparing)
        status = compare_with_radio(frame, name, expected);
    else
        status = read_radio(frame, name);
    end_tool_frame(frame, env);
    unlock_file(lock);
    return status;
}
