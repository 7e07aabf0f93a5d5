#include "radioread/reading_run.h"

#include "codec/radio_image.h"
#include "common/exit_status.h"
#include "common/file_io.h"
#include "common/personality.h"
#include "link/handshake.h"
#include "link/primitives.h"
#include "link/transfer.h"
#include "radioread/decoder.h"
#include "screen/screen.h"

namespace {

const char* const USAGE =
    "usage: radioread PERSONALITY-FILE\n"
    "\n"
    "Reads the radio on the serial port named in zel.ovr and saves its\n"
    "personality into the file, asking before it overwrites one.\n"
    "\n";

const char* const EXIT_STATUSES =
    "Exit status:\n"
    "  1  the personality was read and saved, or overwriting was declined\n"
    "  2  no file name was given\n"
    "  3  the serial port could not be opened\n"
    "  4  the radio did not answer, is of another type, or could not be read\n"
    "  6  the personality file could not be saved, or another tool holds it\n"
    "  7  the terminal cannot show the message boxes\n"
    "  8  saved, but a channel block failed the radio's checksum (line noise or damaged memory)\n";

// The version digits from the identification's second byte, as the radio
// reports it: 0x12 gives "12".
void take_software_version(PersonalityRecord& record, std::uint8_t version) {
    record.software_version[0] = static_cast<char>(0x30 | (version >> 4));
    record.software_version[1] = static_cast<char>(version | 0x30);
    record.software_version[2] = '\0';
}

bool may_overwrite(const std::string& name) {
    if (!file_exists(name)) return true;
    message_box(MSG_ATTR, "File exists. Press 'Y' to overwrite, 'N' to quit. ", MB_STANDBY, nullptr);
    return ask_yes_no();
}

// The channel blocks carry the radio's own checksums; the decoder does not
// look at them, so the run does. Returns the first block that fails, or -1.
int failed_channel_block(const RadioImage& image) {
    for (std::size_t i = 0; i < CHANNEL_COUNT; ++i) {
        const std::uint8_t* block = image.data() + channel_block_offset(i);
        if (block_checksum(block, ChannelBlock::CHECKSUM) != block[ChannelBlock::CHECKSUM]) return static_cast<int>(i);
    }
    return -1;
}

int read_radio(ToolFrame& frame, const std::string& name) {
    RadioImage image{};
    PersonalityRecord record;
    frame.outcome = name + ": not overwritten";
    if (!may_overwrite(name)) return EXIT_DONE;
    const FileIdentity answered_for = identity_of(name);
    // A short first conversation for the software version; when the radio
    // does not answer it, the read still goes on.
    std::uint8_t identification[2] = {0, 0};
    if (open_conversation(frame.link, frame.port)) {
        query_radio_id(frame.link, identification, frame.port, ID_CHARACTER_TIMEOUT_CS);
        take_software_version(record, identification[1]);
        end_radio_conversation(frame.link, frame.port);
    }
    if (const std::int16_t read = read_radio_image(frame.link, image.data(), image.size(), frame.port); read <= 0) {
        frame.outcome = radio_failure_outcome(frame, read);
        return EXIT_RADIO_FAILED;
    }
    end_radio_conversation(frame.link, frame.port);
    message_box(MSG_ATTR, "Converting Channel Data", MB_STANDBY, nullptr);
    decode_radio_image(image, record);
    // A file made or replaced by another program meanwhile is asked about again.
    if (identity_of(name) != answered_for && !may_overwrite(name)) return EXIT_DONE;
    const std::string read_from = name + ": read from the radio on " + frame_device(frame);
    std::string reason;
    if (!save_personality_file(name, record, &reason)) {
        message_box(MSG_ATTR, "Could not save record. ", MB_WAIT, reason.c_str());
        frame.outcome = read_from + ", but not saved: " + reason;
        return EXIT_FILE_FAILED;
    }
    if (const int block = failed_channel_block(image); block >= 0) {
        // What was read is saved all the same: nothing is lost.
        message_box(MSG_ATTR, "The channel data failed its checksum.", MB_WAIT,
                    "Line noise or damaged radio memory: read it again.");
        frame.outcome = read_from + " and saved as read, but the channel " + std::to_string(block + 1) +
                        " block failed its checksum (line noise or damaged radio memory)";
        return EXIT_CHECKSUM_FAILED;
    }
    frame.outcome = read_from + " and saved";
    return EXIT_DONE;
}

}  // namespace

int run_radioread(int argc, const char* const* argv, const ToolEnvironment& env) {
    if (argc > 1 && answer_info_option(argv[1], radio_tool_info("radioread", USAGE, EXIT_STATUSES), env.out)) return 0;
    if (argc < 2 || argv[1][0] == '\0') {
        // Said before the radio is read, not after.
        std::fputs("radioread: a personality file name is needed\nusage: radioread PERSONALITY-FILE\n", env.err);
        return EXIT_NO_FILE;
    }
    const std::string name = argv[1];
    ToolFrame frame;
    if (const int status = prepare_tool_frame(frame, env, "radioread")) return status;
    // Said before the radio is read: a file that cannot be written, or one another tool holds.
    std::string reason;
    FileLock lock;
    if (!can_replace_file(name, &reason) || (file_exists(name) && !lock_file(lock, name, &reason))) {
        std::fprintf(env.err, "radioread: %s: %s\n", name.c_str(), reason.c_str());
        return EXIT_FILE_FAILED;
    }
    if (const int status = open_tool_frame(frame, env, name)) {
        unlock_file(lock);
        return status;
    }
    const int status = read_radio(frame, name);
    end_tool_frame(frame, env);
    unlock_file(lock);
    return status;
}
