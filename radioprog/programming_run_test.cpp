#include "radioprog/programming_run.h"
#include "tests/radioprog_run_fixture.h"
#include "rules/channel_rules.h"


#include <cmath>
#include <cstring>
#include <functional>

#include "codec/encoder.h"
#include "common/exit_status.h"
#include "common/file_io.h"
#include "common/sha256.h"
#include "examples/example_records.h"
#include "tests/run_fixture.h"

namespace {

TEST_F(Radioprog, ProgramsVerifiesAndSavesTheStampedRecord) {
    const std::string path = write_record(unit7_record());
    EXPECT_EQ(program(path), exit_code(ExitStatus::done));
    EXPECT_EQ(box_texts(), (std::vector<std::string>{HANDSHAKE, WRITING, VERIFYING}));

    // The expected record goes through the same steps as the run: first the date, then the channel
    // rules that fill the derived fields, then the encoding. Encoding any earlier would leave the
    // date or the talk-around fields out of the expected image.
    PersonalityRecord expected = unit7_record();
    std::strcpy(expected.last_programmed.data(), "12/22/26");
    ASSERT_EQ(apply_channel_rules(expected), nullptr);
    RadioImage image{};
    encode_radio_image(expected, image);
    EXPECT_EQ(line.radio.image, image);
    // Bytes 2 to 10 of the image hold the date and its closing NUL, 9 bytes together. The length
    // is given because a string made from the literal alone would stop at the NUL and hold 8
    // characters.
    EXPECT_EQ(std::string(image.begin() + 2, image.begin() + 11), std::string("12/22/26\0", 9));
    const auto saved = read_bytes(path);
    const PersonalityBytes expected_bytes = serialize_personality(expected);
    // With both ends given, the comparison includes the lengths, so a saved file that is a byte
    // too long or too short fails here.
    EXPECT_TRUE(std::equal(saved.begin(), saved.end(), expected_bytes.begin(), expected_bytes.end()));
    // The conversation is closed with G9, 30 cs after the verification.
    const std::string sent = sent_text(line);
    EXPECT_EQ(sent.substr(sent.size() - 4), "G7G9");
    // An entry of sent is one character with its time: the third from the end is the 7 of G7, the
    // last is the 9 of G9. 300000 us are the 30 hundredths.
    EXPECT_GE(line.sent.back().time_us - line.sent[line.sent.size() - 3].time_us, 300000);
    EXPECT_FALSE(line.is_open);
    EXPECT_TRUE(screen.closed);
}

// Runs one record with different key sequences. Keys that are neither Y nor N, in either case,
// answer nothing: in "x?Yqn" the Y accepts the first question and the n declines the second. A
// declined run must have sent nothing and left the file byte for byte as it was.
TEST_F(Radioprog, HardwareQuestions) {
    struct Case {
        const char* keys;
        int status;
        std::vector<std::string> first_boxes;
    };
    const Case cases[] = {
        {"", exit_code(ExitStatus::declined), {REF_QUESTION}},  // no key at all is never a yes
        {"N", exit_code(ExitStatus::declined), {REF_QUESTION}},
        {"YN", exit_code(ExitStatus::declined), {REF_QUESTION, PRESCALER_QUESTION}},
        {"x?Yqn", exit_code(ExitStatus::declined), {REF_QUESTION, PRESCALER_QUESTION}},
        {"yY", exit_code(ExitStatus::done), {REF_QUESTION, PRESCALER_QUESTION, HANDSHAKE}},
    };
    for (const Case& c : cases) {
        line = SimLine{};
        screen = RecordingScreen{};
        keys(c.keys);
        const std::string path = write_record(example_records()[2].record, "ALTHW.PER");
        const auto before = read_bytes(path);
        EXPECT_EQ(program(path), c.status) << c.keys;
        auto shown = box_texts();
        // The accepted run shows more boxes after the handshake, so only the leading ones are
        // compared. Taking the smaller size keeps resize from padding a short list with empty
        // strings.
        shown.resize(std::min(shown.size(), c.first_boxes.size()));
        EXPECT_EQ(shown, c.first_boxes) << c.keys;
        if (c.status == exit_code(ExitStatus::declined)) {
            EXPECT_TRUE(line.sent.empty()) << c.keys;
            EXPECT_EQ(read_bytes(path), before) << c.keys;
        }
    }
    // After the loop screen still holds the last case, "yY", whose second box is the prescaler
    // question.
    EXPECT_TRUE(screen.boxes[1].has_second_line);
    EXPECT_EQ(screen.boxes[1].second_line, "Refer to SVC-47120.");
    EXPECT_EQ(screen.boxes[1].mode, BoxMode::standby);
}

TEST_F(Radioprog, ChannelRulesRefuseTheRecord) {
    PersonalityRecord pair = unit7_record();
    pair.channels[1].tx_freq_mhz = 150.0;
    pair.channels[1].rx_freq_mhz = 0.0;
    PersonalityRecord talk_around = unit7_record();
    // Nothing else is changed, so this case relies on the second channel of unit7_record already
    // having talk-around on.
    talk_around.channels[1].decode_qck = 1;
    // Both channels pass the pair rule before either meets the talk-around rule.
    PersonalityRecord both = unit7_record();
    // The first channel breaks the talk-around rule and the second the pair rule. If the first
    // channel were checked completely before the second, the talk-around message would come out
    // instead of the expected one.
    both.channels[0].talk_around = 1;
    both.channels[0].decode_ind = 1;
    both.channels[1].tx_freq_mhz = 150.0;
    both.channels[1].rx_freq_mhz = 0.0;
    const std::pair<PersonalityRecord, std::string> cases[] = {
        {pair, "Invalid TX/RX frequency pair. Please enter RX frequency."},
        {talk_around, "TYPE 47 is enabled on channel with attempted talk around."},
        {both, "Invalid TX/RX frequency pair. Please enter RX frequency."},
    };
    for (const auto& [record, message] : cases) {
        screen = RecordingScreen{};
        line = SimLine{};
        EXPECT_EQ(program(write_record(record)), exit_code(ExitStatus::refused));
        // Exactly one box means that the refusal came before the handshake box; the assertion also
        // guards the index used below.
        ASSERT_EQ(screen.boxes.size(), 1u);
        EXPECT_EQ(screen.boxes[0].text, message);
        EXPECT_EQ(screen.boxes[0].mode, BoxMode::wait);
        EXPECT_TRUE(line.sent.empty());
    }
}

// Each kind of value the radio would not hold as the file says: refused with
// the field, the file's value and what the radio would hold, before the port.
TEST_F(Radioprog, ValuesTheRadioWouldNotHoldAreRefused) {
    // The frequency count wraps after 65536 steps of 6.25 kHz, which is 409.6 MHz: 462.5625 less
    // 409.6 gives the 52.9625 MHz in the message. 154.43 MHz is 24708.8 steps and would be held as
    // 24708 steps, 154.425 MHz, so the fraction is dropped although the next step up is nearer.
    // Squelch value 0x1375 is 4981, and its low 12 bits, 0x375, are the 885 that would be held.
    const struct {
        const char* what;
        // Changes a fresh copy of the unit 7 record, so the cases do not add up. Where a case
        // spoils both frequencies of a channel, the expected message names RX, which means RX is
        // reported ahead of TX.
        std::function<void(PersonalityRecord&)> change;
        const char* text;
        // Expected as the second line of the box; on standard error it follows text on the same
        // line, after one space.
        const char* held;
    } cases[] = {
        {"band", [](PersonalityRecord& r) { r.band = 5; }, "Band 5 is not a band of the radio.",
         "The radio has bands 0 to 4."},
        {"count wraps", [](PersonalityRecord& r) { r.channels[0].tx_freq_mhz = r.channels[0].rx_freq_mhz = 462.5625; },
         "Channel 1 RX frequency 462.5625 MHz is outside band 1.", "The radio would hold 52.9625 MHz."},
        {"off the step", [](PersonalityRecord& r) { r.channels[0].tx_freq_mhz = 154.43; },
         "Channel 1 TX frequency 154.43 MHz is off the 6.25 kHz step of band 1.", "The radio would hold 154.425 MHz."},
        {"no frequency", [](PersonalityRecord& r) { r.channels[1].rx_freq_mhz = -155.0; },
         "Channel 2 RX frequency -155 MHz is no frequency.", "The radio would hold 254.60625 MHz."},
        {"talk-around word", [](PersonalityRecord& r) { r.band = 4; r.channels[1].rx_freq_mhz = 850.0; },
         "Channel 2 talk-around TX frequency 850 MHz is outside band 4.", "The radio would hold 30.8 MHz."},
        {"squelch type", [](PersonalityRecord& r) { r.channels[0].tx_squelch_type = 4; },
         "Channel 1 TX squelch type 4 with value 1000 is not one the radio holds.",
         "The radio would hold type 2 with value 1000."},
        {"squelch width", [](PersonalityRecord& r) { r.channels[1].rx_squelch_value = 0x1375; },
         "Channel 2 RX squelch type 2 with value 4981 is not one the radio holds.",
         "The radio would hold type 2 with value 885."},
        {"type 0 with a value", [](PersonalityRecord& r) { r.channels[1].tx_squelch_value = 5; },
         "Channel 2 TX squelch type 0 with value 5 is not one the radio holds.",
         "The radio would hold type 2 with value 5."},
        {"tone wraps", [](PersonalityRecord& r) { r.tone_tables[0][1] = 440.0; },
         "Tone table 1 tone B 440 Hz is not one the radio can time.", "The radio would hold 44000.998 Hz."},
        {"tone read as none", [](PersonalityRecord& r) { r.tone_tables[1][2] = 445.0; },
         "Tone table 2 tone C 445 Hz is not one the radio can time.", "The radio would hold no tone."},
        {"no tone", [](PersonalityRecord& r) { r.tone_tables[0][3] = std::nan(""); }, "Tone table 1 tone D nan Hz is no tone.",
         "The radio would hold no tone."},
    };
    for (const auto& c : cases) {
        PersonalityRecord record = unit7_record();
        c.change(record);
        screen = RecordingScreen{};
        line = SimLine{};
        // Rewinding moves the position but cuts nothing off, so the tail of a longer earlier
        // message can remain behind the new one. That is why the text is searched for and not
        // compared as a whole.
        std::rewind(env.err);
        EXPECT_EQ(program(write_record(record)), exit_code(ExitStatus::refused)) << c.what;
        ASSERT_EQ(screen.boxes.size(), 1u) << c.what;
        EXPECT_EQ(screen.boxes[0].text, c.text) << c.what;
        EXPECT_EQ(screen.boxes[0].second_line, c.held) << c.what;
        EXPECT_EQ(screen.boxes[0].mode, BoxMode::wait) << c.what;
        EXPECT_TRUE(line.sent.empty()) << c.what;  // no "G1", nothing at all
        EXPECT_NE(text_of(env.err).find(std::string(c.text) + " " + c.held + "\n"), std::string::npos) << c.what;
    }
}

// The talk-around TX frequency is taken from the channel's RX frequency. The second channel proves
// it, since 155.0 cannot come from a TX frequency of -1.0. The 5 kHz step is switched on through
// TX on one channel and through RX on the other, and the derived step must be 1 on both.
TEST_F(Radioprog, DerivedTalkAroundFields) {
    PersonalityRecord r = unit7_record();
    r.channels[0].tx_step_5khz = 1;
    r.channels[0].talk_around_tx_freq_mhz = 99.0;  // whatever the file held
    r.channels[1].rx_step_5khz = 1;
    r.channels[1].tx_freq_mhz = -1.0;  // not above 0: passes the pair rule
    EXPECT_EQ(apply_channel_rules(r), nullptr);
    EXPECT_EQ(r.channels[0].talk_around_tx_freq_mhz, 151.625);
    EXPECT_EQ(r.channels[0].talk_around_tx_step_5khz, 1);
    EXPECT_EQ(r.channels[1].talk_around_tx_freq_mhz, 155.0);
    EXPECT_EQ(r.channels[1].talk_around_tx_step_5khz, 1);
}

TEST_F(Radioprog, FailuresEndWithTheirOwnStatus) {
    const std::string path = write_record(unit7_record());
    const auto before = read_bytes(path);

    // A radio that never answers is still sent the closing G9, so the conversation is ended on the
    // failure path as well.
    line.radio.faults.silent = true;
    EXPECT_EQ(program(path), exit_code(ExitStatus::radio_failed));
    EXPECT_EQ(box_texts().back(), "Error - Check Connections. Recycle power on radio.");
    EXPECT_EQ(read_bytes(path), before);  // no date stamp
    EXPECT_EQ(sent_text(line).substr(sent_text(line).size() - 2), "G9");

    line = SimLine{};
    screen = RecordingScreen{};
    line.radio.type_code = 0x36;
    EXPECT_EQ(program(path), exit_code(ExitStatus::radio_failed));
    EXPECT_EQ(box_texts().back(), "Incorrect radio type.");

    line = SimLine{};
    screen = RecordingScreen{};
    // One byte going wrong in the write is reported as verify_failed and not as radio_failed: the
    // conversation itself worked, and the difference shows up when the contents are checked.
    line.radio.faults.corrupt_write_offset = 0x40;
    EXPECT_EQ(program(path), exit_code(ExitStatus::verify_failed));
    EXPECT_EQ(box_texts().back(), "Error in verify.");
    EXPECT_EQ(screen.boxes.back().mode, BoxMode::wait);

    line = SimLine{};
    screen = RecordingScreen{};
    // With the read answer limited to 300 digits, the read-back fails in the verifying stage. Its
    // own box comes first and the verify box still follows, so the status is verify_failed here
    // too.
    line.radio.faults.read_answer_digits = 300;
    EXPECT_EQ(program(path), exit_code(ExitStatus::verify_failed));
    EXPECT_EQ(box_texts(), (std::vector<std::string>{HANDSHAKE, WRITING, VERIFYING, "Read failed. Check Connection.",
                                                     "Error in verify."}));
}

TEST_F(Radioprog, EveryRunEndsWithALineThatSaysWhatHappened) {
    const std::string path = write_record(unit7_record());
    PersonalityRecord unpaired = unit7_record();
    // 460.0125 MHz would also wrap in band 1, just as 462.5625 does, yet the expected line carries
    // the message about the pair. The channel rules therefore have to speak before the check of
    // what the radio can hold.
    unpaired.channels[1].tx_freq_mhz = 460.0125;
    unpaired.channels[1].rx_freq_mhz = 0.0;
    const std::string unpaired_path = write_record(unpaired, "UNPAIRED.PER");
    PersonalityRecord asks = unit7_record();
    asks.standard_prescaler = 0;  // a question, answered N by the end of input
    const std::string asks_path = write_record(asks, "ASKS.PER");
    PersonalityRecord out_of_band = unit7_record();
    out_of_band.channels[0].tx_freq_mhz = 462.5625;
    const std::string out_of_band_path = write_record(out_of_band, "OOB.PER");
    const struct {
        const char* name;
        // Sets the fault on the line. It has to be called after line is replaced, because the
        // replacement would wipe the fault out again.
        std::function<void(SimLine&)> arrange;
        std::string file;
        int status;
        std::string line;
    } cases[] = {
        {"programmed", [](SimLine&) {}, path, exit_code(ExitStatus::done), path + ": programmed and verified on /dev/simulated"},
        {"silent", [](SimLine& l) { l.radio.faults.silent = true; }, path, exit_code(ExitStatus::radio_failed),
         "/dev/simulated: the radio did not answer; " + path + ": the radio was not changed"},
        {"other type", [](SimLine& l) { l.radio.type_code = 0x36; }, path, exit_code(ExitStatus::radio_failed),
         "/dev/simulated: the radio is of another type (type 36; the tools program type 35); " + path +
             ": the radio was not changed"},
        {"verify", [](SimLine& l) { l.radio.faults.corrupt_write_offset = 3; }, path, exit_code(ExitStatus::verify_failed),
         path + ": written on /dev/simulated, but the verification failed"},
        {"no port", [](SimLine& l) { l.refuse_open = true; }, path, exit_code(ExitStatus::port_failed), "/dev/simulated: no such device"},
        {"channel rule", [](SimLine&) {}, unpaired_path, exit_code(ExitStatus::refused),
         unpaired_path + ": not programmed: Invalid TX/RX frequency pair. Please enter RX frequency."},
        {"declined", [](SimLine&) {}, asks_path, exit_code(ExitStatus::declined), asks_path + ": not programmed: declined"},
        {"not held", [](SimLine&) {}, out_of_band_path, exit_code(ExitStatus::refused),
         out_of_band_path + ": not programmed: channel.1.tx_freq_mhz: Channel 1 TX frequency 462.5625 MHz is outside "
                            "band 1. The radio would hold 52.9625 MHz."},
    };
    for (const auto& c : cases) {
        line = SimLine{};
        screen = RecordingScreen{};
        c.arrange(line);
        std::rewind(env.err);
        EXPECT_EQ(program(c.file), c.status) << c.name;
        // The program name in front and the newline behind are part of the search, so extra words
        // at either end of the line make the case fail.
        EXPECT_NE(text_of(env.err).find("radioprog: " + c.line + "\n"), std::string::npos)
            << c.name << ": " << text_of(env.err);
    }
}

TEST_F(Radioprog, TheRadioHasThirtyHundredthsBeforeG9) {
    ASSERT_EQ(program(write_record(unit7_record())), exit_code(ExitStatus::done));
    const std::string sent = sent_text(line);
    ASSERT_EQ(sent.substr(sent.size() - 2), "G9");
    // The second entry from the end is the G of G9, so this is the silence between the radio's
    // last reply and the start of the closing command. It must last at least 30 hundredths of a
    // second and less than 31.
    const std::int64_t pause_us = line.sent[sent.size() - 2].time_us - line.last_reply_us;
    EXPECT_GE(pause_us, 300000);
    EXPECT_LT(pause_us, 310000);
}

TEST_F(Radioprog, ZelOvrChoosesThePortForTheWholeRun) {
    const std::string path = write_record(unit7_record());
    // Without a file, or with 1 in byte 4, the run uses device 0. The other values tried, 0 and 7
    // as well as 2, lead to device 1, so 1 is the special value here and not 2.
    const std::pair<int, int> cases[] = {{-1, 0}, {1, 0}, {2, 1}, {7, 1}, {0, 1}};  // byte 4 (-1: no file), device
    for (auto [byte4, device] : cases) {
        line = SimLine{};
        // The file has 8 bytes and byte 4 is the one that varies. For -1 it is removed, so that
        // the case does not depend on a file already being there.
        if (byte4 >= 0) write_bytes(env.config_path, {0, 0, 0, 0, static_cast<std::uint8_t>(byte4), 0, 0, 0});
        else std::remove(env.config_path.c_str());
        EXPECT_EQ(program(path), exit_code(ExitStatus::done)) << byte4;
        EXPECT_EQ(line.opened_device, device) << byte4;
        // Writing and verifying share one conversation on the chosen port, so exactly one may have
        // been ended.
        EXPECT_EQ(line.radio.conversations_ended, 1) << byte4;
        EXPECT_FALSE(line.is_open) << byte4;
    }
}

// Lost before the first block, the radio is as it was; lost after it, the
// radio holds part of the personality, and the box and the line say so.
TEST_F(Radioprog, ADeviceLostDuringTheWriteStopsItAndSaysWhatItLeft) {
    const std::string path = write_record(unit7_record());
    const auto before = read_bytes(path);
    const struct {
        int lost_after_blocks;
        std::string line;
        std::vector<std::string> last_box;
        std::string device = "/dev/simulated";
    } cases[] = {
        // The simulated device is no file of this machine: gone, as an adapter pulled out.
        {0, "radioprog: /dev/simulated: the device was lost: unplugged or reset (Input/output error); " + path +
                ": the radio was not changed\n",
         {WRITING, ""}},
        {3, "radioprog: " + path + ": stopped on /dev/simulated with 3 of 8 blocks written (the device was lost: "
            "unplugged or reset (Input/output error)): the radio now holds a partial personality; program it again before "
            "use\n",
         {"The radio now holds a partial personality.", "3 of 8 blocks written: program it again before use."}},
        // A device still there (an adapter plugged in again at once) is worded the same way.
        {0, "radioprog: " + path + ": the device was lost: unplugged or reset (Input/output error); " + path +
                ": the radio was not changed\n",
         {WRITING, ""}, path},
    };
    for (const auto& c : cases) {
        line = SimLine{};
        line.device_path = c.device;
        screen = RecordingScreen{};
        std::rewind(env.err);
        screen.on_box = [&](const ShownBox& box) {
            if (box.text == WRITING && c.lost_after_blocks == 0) line.gone_reason = "Input/output error";
        };
        screen.on_progress = [&](int done) {
            if (done == c.lost_after_blocks) line.gone_reason = "Input/output error";
        };
        EXPECT_EQ(program(path), exit_code(ExitStatus::radio_failed));
        EXPECT_EQ(line.radio.blocks_written, c.lost_after_blocks);
        EXPECT_EQ(screen.boxes.back().text, c.last_box[0]);
        EXPECT_EQ(screen.boxes.back().second_line, c.last_box[1]);
        EXPECT_NE(text_of(env.err).find(c.line), std::string::npos) << text_of(env.err);
        EXPECT_EQ(read_bytes(path), before);
    }
}

TEST_F(Radioprog, TheDateKeepsEveryByteBehindItsNul) {
    PersonalityRecord r = unit7_record();
    // Fills the whole field, so no byte of it is a NUL before the run.
    std::memcpy(r.last_programmed.data(), "11/30/2025 9:41", LAST_PROGRAMMED_SIZE);  // 15 characters, no NUL
    const std::string path = write_record(r);
    ASSERT_EQ(program(path), exit_code(ExitStatus::done));
    PersonalityRecord saved;
    ASSERT_TRUE(load_personality_file(path, saved));
    // The stamp writes 9 bytes, "12/22/26" and its NUL, over "11/30/202"; the remaining 6 bytes,
    // "5 9:41", must survive. The literal is split because "\05" would be read as one octal escape
    // instead of a NUL followed by the digit 5.
    EXPECT_EQ(std::string(saved.last_programmed.data(), LAST_PROGRAMMED_SIZE),
              std::string("12/22/26\0" "5 9:41", LAST_PROGRAMMED_SIZE));
}

TEST_F(Radioprog, AFileAnotherToolHoldsIsRefused) {
    const std::string path = write_record(unit7_record());
    // The test and the run hold their locks in the same process, so the lock has to conflict
    // between two holders there and not merely between processes.
    FileLock other = lock_file(path, nullptr);
    ASSERT_TRUE(other.held());
    EXPECT_EQ(program(path), exit_code(ExitStatus::file_failed));
    EXPECT_NE(text_of(env.err).find(path + ": in use by another program"), std::string::npos);
    EXPECT_TRUE(line.sent.empty());
    // The same file is accepted as soon as the lock is gone, which shows that the lock alone
    // caused the refusal.
    other.release();
    EXPECT_EQ(program(path), exit_code(ExitStatus::done));
}

TEST_F(Radioprog, PortThatCannotBeOpened) {
    line.refuse_open = true;
    const std::string path = write_record(unit7_record());
    EXPECT_EQ(program(path), exit_code(ExitStatus::port_failed));
    // No handshake box may appear, since the port is opened before the conversation starts. The
    // system's reason goes into the second line, and the screen has to be closed on this path too.
    ASSERT_EQ(screen.boxes.size(), 1u);
    EXPECT_EQ(screen.boxes[0].text, "Failed to initialize Comm Port.");
    EXPECT_EQ(screen.boxes[0].second_line, "/dev/simulated: no such device");
    EXPECT_EQ(screen.boxes[0].mode, BoxMode::wait);
    EXPECT_TRUE(screen.closed);
}

TEST_F(Radioprog, HelpListsTheExitStatuses) {
    EXPECT_EQ(run(run_radioprog, {"--help"}), 0);
    EXPECT_NE(text_of(env.out).find("  5  the verification found a difference"), std::string::npos);
    // Help is answered without starting the screen, so the output stays plain text.
    EXPECT_FALSE(screen.started);
}

TEST_F(Radioprog, VersionNamesTheArithmetic) {
    EXPECT_EQ(run(run_radioprog, {"--version"}), 0);
    // Only the start of the phrase is checked; what stands inside the parentheses may vary.
    EXPECT_NE(text_of(env.out).find(" x87 extended arithmetic ("), std::string::npos) << text_of(env.out);
    EXPECT_FALSE(screen.started);
}

}  // namespace

namespace {

TEST_F(Radioprog, TheLogHoldsTheDigestOfTheFileAsItIsOnDisk) {
    const PersonalityBytes whole = serialize_personality(unit7_record());
    // The record serializes to 872 bytes. Without its last byte the file is still accepted, but
    // its digest differs from that of the full record, so hashing the record in memory instead of
    // the file's own bytes would be noticed.
    const std::vector<std::uint8_t> short_file(whole.begin(), whole.end() - 1);  // 871 bytes: the last 0 left out
    const std::string path = dir.file("SHORT.PER");
    write_bytes(path, short_file);
    const std::string log = dir.file("log.jsonl");
    // Without --no-save the run would write the stamped record back, and the file could no longer
    // be compared with the short one.
    EXPECT_EQ(run(run_radioprog, {"--no-save", "--log", log, path}), exit_code(ExitStatus::done));
    const std::vector<std::uint8_t> logged = read_bytes(log);
    EXPECT_NE(std::string(logged.begin(), logged.end()).find("\"file_sha256\":\"" + sha256_hex(short_file.data(), short_file.size()) + "\""),
              std::string::npos);
    EXPECT_EQ(read_bytes(path), short_file);
}

}  // namespace
