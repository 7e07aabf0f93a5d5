#include "tool/radio_programming.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <vector>

#include "codec/encoder.h"
#include "common/sha256.h"
#include "common/utf8_path.h"
#include "link/handshake.h"
#include "link/primitives.h"
#include "link/protocol.h"
#include "link/transfer.h"
#include "rules/radio_holds.h"
#include "screen/screen.h"
#include "tool/outcome_words.h"
#include "tool/radio_reading.h"
#include "tool/radio_series.h"
#include "tool/run_files.h"
#include "tool/write_question.h"

namespace {

void stamp_date(PersonalityRecord& record, const std::string& date) {
    // Bytes of the field behind the date's NUL keep what the file held.
    std::memcpy(record.last_programmed.data(), date.c_str(), std::min(date.size() + 1, record.last_programmed.size()));
}

// The radio is given a pause before its conversation ends.
void send_closing(Station& station) {
    delay_cs(station.link, CLOSING_PAUSE_CS);
    end_radio_conversation(station.link, station.port);
}

// The hardware questions, the channel rules with the fields they derive (the
// talk-around fields, tone D of an alternate-format table as tone B's copy),
// what the radio would not hold, and the date stamp: the record the radio is
// given and the file is saved with. Stops with declined, or refused with the
// refusal as the reason.
Step ready_record(Station& station, const std::string& name, PersonalityRecord& record, const std::string& date_stamp) {
    const Outcome declined{ExitStatus::declined, name + ": not programmed: declined", "declined", {}};
    if (!record.standard_ref_osc &&
        !ask_yes_no(*station.screen, QuestionKind::alternate_reference_oscillator,
                    "Is Alt. REF.OSC installed? Press 'Y' if yes or 'N' to abort", nullptr))
        return declined;
    if (!record.standard_prescaler &&
        !ask_yes_no(*station.screen, QuestionKind::prescaler, "Is Prescaler modified? Press 'Y' if yes or 'N' to abort.",
                    "Refer to SVC-47120."))
        return declined;
    if (RecordRefusal refused; record_refused(record, refused)) {
        message_box(*station.screen, refused.text.c_str(), BoxMode::wait,
                    refused.second_line.empty() ? nullptr : refused.second_line.c_str());
        return Outcome{ExitStatus::refused, name + ": not programmed: " + refused.reason, refused.reason, {}};
    }
    stamp_date(record, date_stamp);
    return {};
}

// The backup: the radio read into the request's file (a personality, or
// an image) before anything is written. Stops with nothing written when it
// could not be read or saved. The reading is what the radio held.
Step back_up_radio(Station& station, const std::string& name, const ProgramRequest& request, RadioReading& reading) {
    Step backed_up = read_personality_from_radio(station, reading);
    const ReadingTargets targets{request.backup, request.backup.empty() ? request.backup_image : "",
                                 !request.backup_replaces};
    if (!backed_up)
        if (Outcome saved = save_reading(station, targets, reading); saved.status != ExitStatus::done)
            backed_up = std::move(saved);
    if (!backed_up) return {};
    Outcome outcome = backed_up.outcome();
    outcome.line += "; " + name + " not programmed: nothing was written";
    return outcome;
}

// The personality file's save between the write and the verification.
struct SaveStep {
    const PersonalityRecord& record;
    FileLock& lock;
    const std::string& folder;
};

// One radio: the write, the save (when there is one), the verification and
// "G9".
Outcome program_one_radio(Station& station, const std::string& name, const RadioImage& image, const SaveStep* save) {
    station.log.entry.image_sha256 = sha256_hex(image.data(), image.size());
    const LinkResult written = write_radio_image(station.link, image, station.port);
    if (written != LinkResult::done) {
        const std::string reason = radio_failure_reason(station, written);
        send_closing(station);
        if (station.link.write_blocks_sent == 0)
            return {ExitStatus::radio_failed,
                    radio_failure_outcome(station, written) + "; " + name + ": the radio was not changed", reason, {}};
        const std::string blocks = std::to_string(station.link.write_blocks_sent) + " of " +
                                   std::to_string(WRITE_BLOCK_COUNT) + " blocks written";
        message_box(*station.screen, "The radio now holds a partial personality.", BoxMode::wait,
                    (blocks + ": program it again before use.").c_str());
        return {ExitStatus::radio_failed, name + ": " + partial_write_outcome(station, reason),
                reason + "; " + blocks + ": a partial personality", {}};
    }
    std::string not_saved_reason;
    if (save && !lock_still_holds(save->lock, name))
        not_saved_reason = "another program replaced or removed it during the run";
    else if (save && save_run_personality(save->folder, name, save->record, &not_saved_reason))
        save->lock = lock_run_file(save->folder, name, nullptr);  // the saved file is a new one: hold it too
    Outcome outcome = verify_radio(station, name, image);
    if (not_saved_reason.empty()) return outcome;
    // Said once the radio's conversation has ended: the radio does not wait for the key.
    message_box(*station.screen, "The personality file was not saved.", BoxMode::wait, not_saved_reason.c_str());
    if (outcome.status != ExitStatus::done) {
        outcome.line += "; not saved: " + not_saved_reason;
        return outcome;
    }
    return {ExitStatus::file_failed, outcome.line + ", but not saved: " + not_saved_reason,
            "not saved: " + not_saved_reason, {}};
}

// One radio of a series, after its own backup when the series takes them.
Outcome program_series_radio(Station& station, const ProgramRequest& request, const RadioImage& image, int number) {
    if (!request.series_backup) return program_one_radio(station, request.name, image, nullptr);
    ProgramRequest radio;
    radio.name = request.name;
    radio.backup_image = request.series_backup(number);
    RadioReading held;
    if (auto stop = back_up_radio(station, request.name, radio, held)) return stop.outcome();
    Outcome outcome = program_one_radio(station, request.name, image, nullptr);
    if (outcome.status == ExitStatus::done) outcome.line += "; what it held is in " + radio.backup_image;
    return outcome;
}

// How the run goes on from the image: a series, or one radio after its backup.
Outcome program_prepared(Station& station, const ProgramRequest& request, const RadioImage& image,
                         const SaveStep* save, bool file_left_as_it_was) {
    station.activity.work = StationWork::programming;
    const std::string& name = request.name;
    if (request.repeat) {
        if (request.asks_before_writing)
            if (auto stop = ask_before_writing(station, name, image, nullptr, request.folder)) return stop.outcome();
        return run_radio_series(station, name, "programmed and verified",
                                [&](int number) { return program_series_radio(station, request, image, number); });
    }
    const std::string& backup = request.backup.empty() ? request.backup_image : request.backup;
    RadioReading held;
    if (!backup.empty())
        if (auto stop = back_up_radio(station, name, request, held)) return stop.outcome();
    if (request.asks_before_writing)
        if (auto stop = ask_before_writing(station, name, image, backup.empty() ? nullptr : &held.image, request.folder)) {
            Outcome outcome = stop.outcome();
            if (!backup.empty()) outcome.line += "; what it holds is in " + backup;
            return outcome;
        }
    Outcome outcome = program_one_radio(station, name, image, save);
    if (outcome.status != ExitStatus::done) return outcome;
    if (file_left_as_it_was) outcome.line += "; the file was left as it was";
    if (!backup.empty()) outcome.line += "; what it held is in " + backup;
    return outcome;
}

}  // namespace

Step load_image_file(const std::string& name, RadioImage& image, const std::string& folder) {
    if (!file_exists(name)) return Outcome{ExitStatus::no_file, name + ": does not exist", {}, {}};
    std::vector<std::uint8_t> content;
    FileError error;
    if (read_run_file(folder, name, image.size() + 1, FileOpenMode::read, content, &error)) {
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
    return Outcome{ExitStatus::file_failed, name + ": " + error.text, {}, {}};
}

Outcome verify_radio(Station& station, const std::string& name, const RadioImage& image) {
    // Told as the link tells its own steps: a dry run's link tells nobody.
    LinkEvents& events = *station.link.events;
    events.verification_begins();
    RadioImage read_back{};
    const LinkResult checked = verify_radio_image(station.link, image, read_back, station.port);
    const bool verified = checked == LinkResult::done;
    if (!verified && checked != LinkResult::stopped) events.verification_failed();
    send_closing(station);
    const std::string where = " on " + station_device(station);
    if (!verified)
        return {ExitStatus::verify_failed, name + ": written" + where + ", but the verification failed",
                "the verification failed", {}};
    return {ExitStatus::done, name + ": programmed and verified" + where, {}, {}};
}

Outcome program_record(Station& station, const ProgramRequest& request, PersonalityRecord record) {
    station.activity.work = StationWork::programming;
    if (auto stop = ready_record(station, request.name, record, request.date_stamp)) return stop.outcome();
    RadioImage image{};
    encode_radio_image(record, image);
    if (!request.save_lock) return program_prepared(station, request, image, nullptr, true);
    const SaveStep save{record, *request.save_lock, request.folder};
    return program_prepared(station, request, image, &save, false);
}

Outcome program_image(Station& station, const ProgramRequest& request, const RadioImage& image) {
    return program_prepared(station, request, image, nullptr, false);
}

Outcome program_personality_file(Station& station, const ProgramRequest& request) {
    station.activity.work = StationWork::programming;
    const std::string& name = request.name;
    set_log_file(station, name, {});  // named in the log also when it cannot be read
    if (!file_exists(name))  // the outcome line starts a line of its own
        return {ExitStatus::no_file, missing_file_outcome(name), "does not exist",
                "\n File does not exist - Cannot Continue.\n"};
    PersonalityRecord record;
    std::string reason;
    // Without a save the file is only read: a read-only master works.
    const PersonalityAccess access = request.save_lock ? PersonalityAccess::read_write : PersonalityAccess::read;
    if (!load_run_personality(request.folder, name, record, access, &reason)) {
        // Never program a radio from a record that was not read.
        message_box(*station.screen, "The personality file cannot be opened.", BoxMode::wait, reason.c_str());
        return {ExitStatus::file_failed, name + ": " + reason, reason, {}};
    }
    // The digest of the file as it is on disk (an 871-byte one without the 0 it is read with).
    std::vector<std::uint8_t> on_disk;
    if (read_run_file(request.folder, name, PERSONALITY_FILE_SIZE, FileOpenMode::read, on_disk, nullptr))
        set_log_file(station, name, on_disk);
    return program_record(station, request, record);
}
