#include "tool/radio_reading.h"

#include "common/exit_status.h"
#include "common/file_io.h"
#include "link/handshake.h"
#include "link/transfer.h"
#include "codec/decoder.h"
#include "screen/screen.h"

namespace {

// The version digits from the identification's second byte, as the radio
// reports it: 0x12 gives "12".
void take_software_version(PersonalityRecord& record, std::uint8_t version) {
    record.software_version[0] = static_cast<char>(0x30 | (version >> 4));
    record.software_version[1] = static_cast<char>(version | 0x30);
    record.software_version[2] = '\0';
}

}  // namespace

bool identify_radio(ToolFrame& frame, std::uint8_t identification[2]) {
    if (!open_conversation(frame.link, frame.port)) return false;
    const bool answered = query_radio_id(frame.link, identification, frame.port, ID_CHARACTER_TIMEOUT_CS);
    end_radio_conversation(frame.link, frame.port);
    return answered;
}

Step read_personality_from_radio(ToolFrame& frame, RadioReading& reading) {
    // A radio that does not answer the identification is read all the same.
    std::uint8_t identification[2] = {0, 0};
    if (open_conversation(frame.link, frame.port)) {
        query_radio_id(frame.link, identification, frame.port, ID_CHARACTER_TIMEOUT_CS);
        take_software_version(reading.record, identification[1]);
        end_radio_conversation(frame.link, frame.port);
    }
    const LinkResult read = read_radio_image(frame.link, reading.image, frame.port);
    if (read != LinkResult::done) {
        frame.outcome = radio_failure_outcome(frame, read);
        return ExitStatus::radio_failed;
    }
    end_radio_conversation(frame.link, frame.port);
    message_box(*frame.screen, "Converting Channel Data", BoxMode::standby, nullptr);
    decode_radio_image(reading.image, reading.record);
    return {};
}

std::string say_failed_checksum(Screen& screen, const RadioImage& image) {
    const int block = failed_channel_block(image);
    if (block < 0) return "";
    message_box(screen, "The channel data failed its checksum.", BoxMode::wait,
                "Line noise or damaged radio memory: read it again.");
    return "the channel " + std::to_string(block + 1) +
           " block failed its checksum (line noise or damaged radio memory)";
}

ExitStatus save_reading(ToolFrame& frame, const ReadingTargets& targets, const RadioReading& reading) {
    const std::string& first = targets.personality.empty() ? targets.image : targets.personality;
    const std::string read_from = first + ": read from the radio on " + frame_device(frame);
    const auto save = [&](const std::string& path, const std::uint8_t* data, std::size_t size, FileError* error) {
        return targets.new_files_only ? create_file_atomically(path, data, size, error)
                                      : replace_file_atomically(path, data, size, error);
    };
    const PersonalityBytes bytes = serialize_personality(reading.record);
    FileError error;
    std::string unsaved;
    if (!targets.personality.empty() && !save(targets.personality, bytes.data(), bytes.size(), &error))
        unsaved = targets.personality;
    else if (!targets.image.empty() && !save(targets.image, reading.image.data(), reading.image.size(), &error))
        unsaved = targets.image;
    if (!unsaved.empty()) {
        message_box(*frame.screen, "Could not save record. ", BoxMode::wait, error.text.c_str());
        frame.outcome = read_from + ", but " + (unsaved == first ? "" : unsaved + " was ") + "not saved: " + error.text;
        return ExitStatus::file_failed;
    }
    const std::string image_too =
        targets.image.empty() || targets.personality.empty() ? "" : "; the image is in " + targets.image;
    // What was read is saved all the same: nothing is lost.
    if (const std::string failure = say_failed_checksum(*frame.screen, reading.image); !failure.empty()) {
        frame.outcome = read_from + " and saved as read" + image_too + ", but " + failure;
        return ExitStatus::checksum_failed;
    }
    frame.outcome = read_from + " and saved" + image_too;
    return ExitStatus::done;
}
