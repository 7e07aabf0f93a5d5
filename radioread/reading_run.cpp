#include "radioread/reading_run.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <vector>

#include "codec/encoder.h"
#include "common/exit_status.h"
#include "common/file_io.h"
#include "common/personality.h"
#include "common/personality_fields.h"
#include "common/utf8_path.h"
#include "link/handshake.h"
#include "rules/radio_holds.h"
#include "codec/decoder.h"
#include "tool/radio_reading.h"
#include "common/sha256.h"
#include "screen/screen.h"
#include "tool/exit_status_help.h"
#include "tool/radio_series.h"
#include "tool/tool_message.h"

namespace {

const char* const SYNOPSIS =
    "[OPTION]... PERSONALITY-FILE\n"
    "--compare [OPTION]... PERSONALITY-FILE\n"
    "--identify [OPTION]...\n"
    "--image RADIO.img [OPTION]... [PERSONALITY-FILE]\n"
    "--repeat FOLDER [OPTION]...\n"
    "--list-ports";

const char* const DESCRIPTION =
    "Reads the radio on the serial port named in zel.ovr and saves its\n"
    "personality into the file, asking before it overwrites one.\n";

ToolInfo radioread_info(const ToolEnvironment& env) {
    return radio_tool_info("radioread", SYNOPSIS, DESCRIPTION,
                           {{.long_name = "compare",
                             .help = "compare the radio with the file, field by field; nothing is saved"},
                            {.long_name = "identify",
                             .help = "show the radio's type and software version; nothing is saved"},
                            {.long_name = "image", .argument = "RADIO.img",
                             .help = "save the 256 bytes the radio holds into RADIO.img too (or alone)"},
                            {.long_name = "repeat", .argument = "FOLDER",
                             .help = "read radio after radio until Esc, each into a new file in FOLDER"}},
                           exit_status_help(ToolName::radioread), env);
}

bool may_overwrite(Screen& screen, const std::string& name) {
    if (!file_exists(name)) return true;
    message_box(screen, "File exists. Press 'Y' to overwrite, 'N' to quit. ", BoxMode::standby, nullptr);
    return ask_yes_no(screen);
}

// The log's file: the personality file as saved, else the image.
void log_reading(ToolFrame& frame, const ReadingTargets& targets, const RadioReading& reading) {
    frame.entry.image_sha256 = sha256_hex(reading.image.data(), reading.image.size());
    if (!targets.personality.empty()) {
        const PersonalityBytes bytes = serialize_personality(reading.record);
        set_log_file(frame, targets.personality, std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
    } else {
        set_log_file(frame, targets.image, std::vector<std::uint8_t>(reading.image.begin(), reading.image.end()));
    }
}

// Each file that exists is asked about, before the radio is read and again
// if it appeared or was replaced during the read.
bool may_overwrite_targets(Screen& screen, const ReadingTargets& targets) {
    for (const std::string* name : {&targets.personality, &targets.image})
        if (!name->empty() && !may_overwrite(screen, *name)) return false;
    return true;
}

ExitStatus read_radio(ToolFrame& frame, const ReadingTargets& targets) {
    const std::string& name = targets.personality.empty() ? targets.image : targets.personality;
    frame.outcome = name + ": not overwritten";
    if (!may_overwrite_targets(*frame.screen, targets)) return ExitStatus::declined;
    const FileIdentity personality_was = identity_of(targets.personality);
    const FileIdentity image_was = identity_of(targets.image);
    RadioReading reading;
    if (auto stop = read_personality_from_radio(frame, reading)) {
        frame.outcome += "; " + name + (file_exists(name) ? ": the file was not changed" : ": nothing was saved");
        return *stop;
    }
    // A file made or replaced by another program meanwhile is asked about again.
    const bool changed = identity_of(targets.personality) != personality_was || identity_of(targets.image) != image_was;
    if (changed && !may_overwrite_targets(*frame.screen, targets)) return ExitStatus::declined;
    const ExitStatus status = save_reading(frame, targets, reading);
    if (status != ExitStatus::file_failed) log_reading(frame, targets, reading);
    return status;
}

// The numbers that the folder's files begin with ("007_..." gives 7), but
// for the one file named.
std::vector<int> series_numbers_in(const std::string& folder, const std::string& but = "") {
    std::vector<int> numbers;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(path_of_utf8(folder), error)) {
        const std::string name = utf8_of_path(entry.path().filename());
        const std::size_t digits = name.find_first_not_of("0123456789");
        if (digits == 0 || digits == std::string::npos || digits > 6 || name[digits] != '_' || name == but) continue;
        numbers.push_back(std::stoi(name.substr(0, digits)));
    }
    return numbers;
}

bool series_number_taken(const std::string& folder, int number, const std::string& but = "") {
    const std::vector<int> numbers = series_numbers_in(folder, but);
    return std::find(numbers.begin(), numbers.end(), number) != numbers.end();
}

// --repeat: the first number above those the folder's files begin with, so
// that a second series into the same folder goes on counting.
int next_series_number(const std::string& folder) {
    const std::vector<int> numbers = series_numbers_in(folder);
    return numbers.empty() ? 1 : *std::max_element(numbers.begin(), numbers.end()) + 1;
}

// "007_12-24-26.PER": the order, then the radio's date stamp (characters
// that do not belong in a file name left out), or "undated".
std::string series_file_name(int number, const PersonalityRecord& record) {
    std::string date;
    for (const char c : record.last_programmed) {
        if (c == '\0') break;
        if (c == '/') date += '-';
        else if (std::isalnum(static_cast<unsigned char>(c))) date += c;
    }
    char prefix[16];
    std::snprintf(prefix, sizeof prefix, "%03d_", number);
    return prefix + (date.empty() ? std::string("undated") : date) + ".PER";
}

// One radio of a --repeat series into a new file of the folder.
ExitStatus read_series_radio(ToolFrame& frame, const std::string& folder, int& number, std::string& failure) {
    set_log_file(frame, "", {});  // a radio that saves nothing has no file of its own
    RadioReading reading;
    if (auto stop = read_personality_from_radio(frame, reading)) {
        failure = frame.outcome.substr(std::min(frame.outcome.size(), frame_device(frame).size() + 2));
        return *stop;
    }
    ReadingTargets targets;
    targets.new_files_only = true;
    ExitStatus status = ExitStatus::file_failed;
    // A number is taken by any file of that number, whatever its date: one
    // made by another series meanwhile sends this radio on to the next number.
    // A series that finds a file of its number beside the one it has just made
    // gives the number up, so that two series never keep the same one.
    for (int tries = 0; tries < 100 && status == ExitStatus::file_failed; ++tries, ++number) {
        if (series_number_taken(folder, number)) continue;
        const std::string file_name = series_file_name(number, reading.record);
        targets.personality = folder + "/" + file_name;
        status = save_reading(frame, targets, reading);
        if (status == ExitStatus::file_failed) {
            if (file_exists(targets.personality)) continue;
            break;
        }
        if (series_number_taken(folder, number, file_name)) {
            std::error_code ignored;
            std::filesystem::remove(path_of_utf8(targets.personality), ignored);
            status = ExitStatus::file_failed;
        }
    }
    if (status == ExitStatus::file_failed) failure = "not saved";
    if (status == ExitStatus::checksum_failed) failure = "a channel block failed its checksum (saved as read)";
    if (status != ExitStatus::file_failed) log_reading(frame, targets, reading);
    return status;
}

ExitStatus read_series(ToolFrame& frame, const std::string& folder, const ToolEnvironment& env) {
    int number = next_series_number(folder);
    return run_radio_series(frame, env, folder, "read and saved", [&](int, std::string& failure) {
        return read_series_radio(frame, folder, number, failure);
    });
}

ExitStatus identify(ToolFrame& frame) {
    std::uint8_t identification[2] = {0, 0};
    if (!identify_radio(frame, identification)) {
        frame.outcome = radio_failure_outcome(frame, failure_of(frame.link, frame.port, LinkResult::no_answer));
        return ExitStatus::radio_failed;
    }
    const bool ours = identification[0] == RADIO_TYPE_CODE;
    char text[160];
    if (ours)
        std::snprintf(text, sizeof text, "radio type %02X, software version %02X", identification[0], identification[1]);
    else
        std::snprintf(text, sizeof text, "radio type %02X (another type: the tools program type %02X), software version %02X",
                      identification[0], RADIO_TYPE_CODE, identification[1]);
    frame.report = frame_device(frame) + ": " + text + "\n";
    return ours ? ExitStatus::done : ExitStatus::radio_failed;
}

// The file's own record, and what a radio programmed from it holds, decoded
// as a read would decode it.
struct FileToCompare {
    PersonalityRecord as_written;
    PersonalityRecord as_programmed;
};

// Stops with the status said on standard error.
Step record_as_programmed(const std::string& name, FileToCompare& file, const ToolEnvironment& env) {
    std::string reason;
    if (!load_personality_file(name, file.as_written, PersonalityAccess::read, &reason)) {
        say_problem(env.err, "radioread", name, reason);
        return ExitStatus::file_failed;
    }
    PersonalityRecord record = file.as_written;
    if (RecordRefusal refused; record_refused(record, refused)) {
        say_problem(env.err, "radioread", name, "radioprog would refuse it: " + refused.reason);
        return ExitStatus::refused;
    }
    RadioImage image{};
    encode_radio_image(record, image);
    decode_radio_image(image, file.as_programmed);
    return {};
}

// --compare's file: it must exist, be a personality and be one radioprog writes.
// Goes on with the record a radio programmed from it holds, or stops.
Step load_file_to_compare(const std::string& name, FileToCompare& expected, const ToolEnvironment& env) {
    if (!file_exists(name)) {
        say_problem(env.err, "radioread", missing_file_outcome(name));
        return ExitStatus::no_file;
    }
    if (auto stop = check_personality_file("radioread", name, nullptr, env)) return stop;
    return record_as_programmed(name, expected, env);
}

// Said before the radio is read: a file that cannot be written, or one another
// tool holds (only personality files are held).
Step check_file_to_write(const std::string& name, FileLock* lock, const ToolEnvironment& env) {
    FileError error;
    if (name.empty() ||
        (can_replace_file(name, &error) && (!lock || !file_exists(name) || (*lock = lock_file(name, &error)).held())))
        return {};
    say_problem(env.err, "radioread", name, error.text);
    return ExitStatus::file_failed;
}

// --repeat's folder: one this user may make files in.
Step check_series_folder(const std::string& folder, const ToolEnvironment& env) {
    FileError error;
    if (can_replace_file(folder + "/000_undated.PER", &error)) return {};
    say_problem(env.err, "radioread", folder, error.text);
    return ExitStatus::file_failed;
}

// The combinations of options that make no sense, said before anything is touched.
std::string misused_options(const CommandLine& line, const std::string& name) {
    const bool comparing = line.has("compare");
    const bool identifying = line.has("identify");
    if (comparing && identifying) return "--compare and --identify exclude each other";
    if (identifying && !name.empty()) return "--identify takes no file name";
    if (line.has("image") && line.value("image").empty()) return "--image needs the image's name";
    if (line.has("repeat") && line.value("repeat").empty()) return "--repeat needs a folder";
    if (line.has("repeat") && (comparing || identifying || line.has("image") || !name.empty()))
        return "--repeat reads into its folder: no file name, --image, --compare or --identify";
    if (line.has("image") && (comparing || identifying)) return "--image saves what --compare and --identify do not";
    if (name.empty() && !identifying && !line.has("image") && !line.has("repeat"))
        return "a personality file name is needed";  // said before the radio is read, not after
    return one_file_in_two_roles({{name, "the personality file"},
                                  {line.value("image"), "the image"},
                                  {line.value("log"), "the log"}});
}

// A field is the same when the file holds what a read of the radio gives
// (as a file radioread saved does), or when programming the file would put
// the same into the radio (the tones' arithmetic, the fields the radio does
// not hold); a difference shows the file's own value beside the radio's.
std::vector<FieldDifference> fields_that_differ(const FileToCompare& file, const PersonalityRecord& held) {
    const std::vector<FieldDifference> as_programmed = differing_fields(file.as_programmed, held);
    std::vector<FieldDifference> differences;
    for (const FieldDifference& d : differing_fields(file.as_written, held))
        if (std::any_of(as_programmed.begin(), as_programmed.end(), [&](const auto& p) { return p.name == d.name; }))
            differences.push_back(d);
    return differences;
}

ExitStatus compare_with_radio(ToolFrame& frame, const std::string& name, const FileToCompare& expected) {
    RadioReading reading;
    if (auto stop = read_personality_from_radio(frame, reading)) return *stop;
    const std::string device = frame_device(frame);
    // A damaged reading compares as nonsense: said as the read says it.
    if (const std::string failure = say_failed_checksum(*frame.screen, reading.image); !failure.empty()) {
        frame.outcome = name + ": the radio on " + device + " was read, but " + failure + "; nothing was compared";
        return ExitStatus::checksum_failed;
    }
    PersonalityRecord held;
    decode_radio_image(reading.image, held);
    const std::vector<FieldDifference> differences = fields_that_differ(expected, held);
    frame.outcome = differences.empty()
                        ? name + ": the radio on " + device + " holds what the file gives"
                        : name + ": the radio on " + device + " differs in " + std::to_string(differences.size()) +
                              (differences.size() == 1 ? " field" : " fields");
    for (const FieldDifference& d : differences)
        frame.report += d.name + ": file " + d.first + ", radio " + d.second + "\n";
    return differences.empty() ? ExitStatus::done : ExitStatus::verify_failed;
}

// The file to read into, or to compare with: one it may write, or the one to
// compare; before anything is touched.
Step check_files(const CommandLine& line, const std::string& name, const ReadingTargets& targets, FileLock& lock,
                 FileToCompare& expected, const ToolEnvironment& env) {
    if (line.has("compare")) return load_file_to_compare(name, expected, env);
    if (line.has("identify")) return {};
    if (const std::string folder = line.value("repeat"); !folder.empty()) return check_series_folder(folder, env);
    // Both are said when both fail.
    const Step personality = check_file_to_write(targets.personality, &lock, env);
    const Step image = check_file_to_write(targets.image, nullptr, env);
    return personality ? personality : image;
}

ExitStatus read_with_options(int argc, const char* const* argv, const ToolEnvironment& env) {
    const ToolInfo info = radioread_info(env);
    CommandLine line;
    RadioToolOptions options;
    if (auto stop = parse_radio_command_line(argc, argv, info, env, line, options)) return *stop;
    const std::string name = line.operands.empty() ? "" : line.operands.front();
    if (const std::string problem = misused_options(line, name); !problem.empty())
        return usage_error(info, env.err, problem);
    const bool comparing = line.has("compare");
    const bool identifying = line.has("identify");
    const std::string folder = line.value("repeat");
    const ReadingTargets targets{name, line.value("image"), false};

    ToolFrame frame;
    if (auto stop = prepare_tool_frame(frame, env, "radioread", options)) return *stop;
    if (!identifying) frame.work = FrameWork::reading;
    FileLock lock;
    FileToCompare expected;
    if (auto stop = check_files(line, name, targets, lock, expected, env)) return *stop;
    if (folder.empty() && !identifying)  // the file is named in the log also when nothing was saved
        set_log_file(frame, name.empty() ? targets.image : name, {});
    // What a signal's line names: the file, else the image or the series' folder.
    Step stop = open_tool_frame(frame, env, identifying ? "" : !folder.empty() ? folder : name.empty() ? targets.image : name);
    bool reported = true;
    if (!stop) {
        if (identifying)
            stop = identify(frame);
        else if (comparing)
            stop = compare_with_radio(frame, name, expected);
        else if (!folder.empty())
            stop = read_series(frame, folder, env);
        else
            stop = read_radio(frame, targets);
        reported = end_tool_frame(frame, env);
    }
    write_run_log_entry(frame, env, *stop);
    return reported || *stop != ExitStatus::done ? *stop : ExitStatus::file_failed;
}

}  // namespace

int run_radioread(int argc, const char* const* argv, const ToolEnvironment& env) {
    return exit_code(read_with_options(argc, argv, env));
}
