#include "tool/radio_reading.h"

#include <cstdio>
#include <vector>

#include "codec/decoder.h"
#include "common/exit_status.h"
#include "common/file_io.h"
#include "common/sha256.h"
#include "link/handshake.h"
#include "link/port.h"
#include "link/protocol.h"
#include "link/transfer.h"
#include "screen/screen.h"
#include "tool/outcome_words.h"
#include "tool/run_files.h"

namespace {

// The version digits from the identification's second byte, as the radio
// reports it: 0x12 gives "12".
void take_software_version(PersonalityRecord& record, std::uint8_t version) {
    // For 0x12 the shift leaves 1, and 0x30 makes it 0x31, the character '1'.
    record.software_version[0] = static_cast<char>(0x30 | (version >> 4));
    record.software_version[1] = static_cast<char>(version | 0x30);
    record.software_version[2] = '\0';
}

bool may_overwrite(Screen& screen, const std::string& name) {
    if (!file_exists(name)) return true;
    return ask_yes_no(screen, QuestionKind::overwrite, "File exists. Press 'Y' to overwrite, 'N' to quit. ", nullptr);
}

// Each file that exists is asked about.
bool may_overwrite_targets(Screen& screen, const ReadingTargets& targets) {
    // An empty name is a target not asked for. The first N ends the loop, so the second file is
    // then not asked about.
    for (const std::string* name : {&targets.personality, &targets.image})
        if (!name->empty() && !may_overwrite(screen, *name)) return false;
    return true;
}

}  // namespace

// True only when the radio answered the query. An opened conversation is ended either way, so the
// answer is kept in a variable until that is done.
bool identify_radio(Station& station, std::uint8_t identification[2]) {
    if (!open_conversation(station.link, station.port)) return false;
    const bool answered = query_radio_id(station.link, identification, station.port, ID_CHARACTER_TIMEOUT_CS);
    end_radio_conversation(station.link, station.port);
    return answered;
}

Outcome identify_radio_on(Station& station) {
    std::uint8_t identification[2] = {0, 0};
    if (!identify_radio(station, identification)) {
        // identify_radio says only yes or no, so the cause is taken from the link and the port
        // afterwards.
        const LinkResult why = failure_of(station.link, station.port, LinkResult::no_answer);
        return {ExitStatus::radio_failed, radio_failure_outcome(station, why), radio_failure_reason(station, why), {}};
    }
    // A radio of another type is still reported in full, but with the status radio_failed.
    const bool ours = identification[0] == RADIO_TYPE_CODE;
    char text[160];
    if (ours)
        std::snprintf(text, sizeof text, "radio type %02X, software version %02X", identification[0], identification[1]);
    else
        std::snprintf(text, sizeof text, "radio type %02X (another type: the tools program type %02X), software version %02X",
                      identification[0], RADIO_TYPE_CODE, identification[1]);
    Outcome outcome{ours ? ExitStatus::done : ExitStatus::radio_failed, {}, {}, {}};
    outcome.report = station_device(station) + ": " + text + "\n";
    return outcome;
}

Step read_personality_from_radio(Station& station, RadioReading& reading) {
    // A radio that does not answer the identification is read all the same.
    std::uint8_t identification[2] = {0, 0};
    // A failure to open is not reported here: the image read below makes its own attempt, and its
    // result decides.
    if (open_conversation(station.link, station.port)) {
        query_radio_id(station.link, identification, station.port, ID_CHARACTER_TIMEOUT_CS);
        // The query's result is not checked: identification starts as zeros, and a byte that stays
        // 0 gives the digits "00".
        take_software_version(reading.record, identification[1]);
        // Ended before the image is read, so that read does not start inside the identification's
        // conversation.
        end_radio_conversation(station.link, station.port);
    }
    const LinkResult read = read_radio_image(station.link, reading.image, station.port);
    if (read != LinkResult::done)
        return Outcome{ExitStatus::radio_failed, radio_failure_outcome(station, read), radio_failure_reason(station, read),
                       {}};
    end_radio_conversation(station.link, station.port);
    message_box(*station.screen, "Converting Channel Data", BoxMode::standby, nullptr);
    // Decoded into the record that already has the version digits. A damaged image is decoded too,
    // without a word, so callers must check it before relying on the fields.
    decode_radio_image(reading.image, reading.record);
    return {};
}

// Shows the box and returns the same finding for the outcome line; empty when all blocks pass.
// Blocks count from 0 and are named from 1, so block 0 is said as channel 1.
std::string say_failed_checksum(Screen& screen, const RadioImage& image) {
    const int block = failed_channel_block(image);
    if (block < 0) return "";
    message_box(screen, "The channel data failed its checksum.", BoxMode::wait,
                "Line noise or damaged radio memory: read it again.");
    return "the channel " + std::to_string(block + 1) +
           " block failed its checksum (line noise or damaged radio memory)";
}

Outcome save_reading(Station& station, const ReadingTargets& targets, const RadioReading& reading) {
    const std::string& first = targets.personality.empty() ? targets.image : targets.personality;
    const std::string read_from = first + ": read from the radio on " + station_device(station);
    const auto save = [&](const std::string& path, const std::uint8_t* data, std::size_t size, FileError* error) {
        return put_run_file(targets.folder, path, data, size,
                            targets.new_files_only ? PutInPlace::only_if_absent : PutInPlace::replace, error);
    };
    const PersonalityBytes bytes = serialize_personality(reading.record);
    FileError error;
    std::string unsaved;
    if (!targets.personality.empty() && !save(targets.personality, bytes.data(), bytes.size(), &error))
        unsaved = targets.personality;
    else if (!targets.image.empty() && !save(targets.image, reading.image.data(), reading.image.size(), &error))
        unsaved = targets.image;
    if (!unsaved.empty()) {
        message_box(*station.screen, "Could not save record. ", BoxMode::wait, error.text.c_str());
        return {ExitStatus::file_failed,
                read_from + ", but " + (unsaved == first ? "" : unsaved + " was ") + "not saved: " + error.text,
                "not saved", {}};
    }
    const std::string image_too =
        targets.image.empty() || targets.personality.empty() ? "" : "; the image is in " + targets.image;
    // What was read is saved all the same: nothing is lost.
    if (const std::string failure = say_failed_checksum(*station.screen, reading.image); !failure.empty())
        return {ExitStatus::checksum_failed, read_from + " and saved as read" + image_too + ", but " + failure,
                "a channel block failed its checksum (saved as read)", {}};
    return {ExitStatus::done, read_from + " and saved" + image_too, {}, {}};
}

// The image's digest is logged whichever files were written; the file logged is the personality
// when both were.
void log_reading(Station& station, const ReadingTargets& targets, const RadioReading& reading) {
    station.log.entry.image_sha256 = sha256_hex(reading.image.data(), reading.image.size());
    if (!targets.personality.empty()) {
        const PersonalityBytes bytes = serialize_personality(reading.record);
        set_log_file(station, targets.personality, std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
    } else {
        set_log_file(station, targets.image, std::vector<std::uint8_t>(reading.image.begin(), reading.image.end()));
    }
}

Outcome read_radio_into(Station& station, const ReadingTargets& targets) {
    station.activity.work = StationWork::reading;
    const std::string& name = targets.personality.empty() ? targets.image : targets.personality;
    const Outcome declined{ExitStatus::declined, name + ": not overwritten", {}, {}};
    if (!may_overwrite_targets(*station.screen, targets)) return declined;
    // Taken after the questions and before the radio is read, which is the span in which another
    // program's change would go unnoticed.
    const FileIdentity personality_was = identity_of(targets.personality);
    const FileIdentity image_was = identity_of(targets.image);
    RadioReading reading;
    if (auto stop = read_personality_from_radio(station, reading)) {
        Outcome outcome = stop.outcome();
        // Nothing has been written at this point, so an existing file is still as it was.
        outcome.line += "; " + name +
                       (file_exists(name) ? ": the file was not changed" : ": nothing was saved");
        return outcome;
    }
    // A file made or replaced by another program meanwhile is asked about again.
    const bool changed = identity_of(targets.personality) != personality_was || identity_of(targets.image) != image_was;
    // A target that has vanished counts as changed but raises no question. An N here drops the
    // reading.
    if (changed && !may_overwrite_targets(*station.screen, targets)) return declined;
    Outcome outcome = save_reading(station, targets, reading);
    // A reading with a failed checksum was saved, so it is logged as well.
    if (outcome.status != ExitStatus::file_failed) log_reading(station, targets, reading);
    return outcome;
}
