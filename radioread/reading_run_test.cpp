#include "radioread/reading_run.h"
#include "tests/radioread_run_fixture.h"


#include <cstring>
#include <filesystem>

#include "codec/encoder.h"
#include "common/exit_status.h"
#include "common/file_io.h"
#include "common/sha256.h"
#include "examples/example_records.h"
#include "codec/decoder.h"
#include "tests/run_fixture.h"

namespace {

TEST_F(Radioread, ReadsTheRadioIntoANewFile) {
    const std::string path = dir.file("NEW.PER");
    EXPECT_EQ(run(run_radioread, {path}), exit_code(ExitStatus::done));
    EXPECT_EQ(read_bytes(path).size(), PERSONALITY_FILE_SIZE);
    // Comparing serialized bytes covers the whole file form of the record at once, the software
    // version "12" included.
    EXPECT_EQ(serialize_personality(saved(path)), serialize_personality(expected_record("12")));
    // The list is complete, so it also proves that no overwrite question is asked for a name that
    // is free.
    EXPECT_EQ(box_texts(), (std::vector<std::string>{"Beginning radio handshake sequence.", "Reading radio personality.",
                                                     "Converting Channel Data"}));
    EXPECT_EQ(line.radio.conversations_ended, 2);  // the short first conversation and the read
}

// --port simulated reads the radio built into the tool, which holds no
// personality yet: the environment's device is never opened.
TEST_F(Radioread, PortSimulatedTouchesNoDevice) {
    env.run_log_path = dir.file("log.jsonl");
    const std::string out = dir.file("READ.PER");
    EXPECT_EQ(run(run_radioread, {"--port", "simulated", out}), exit_code(ExitStatus::done));
    EXPECT_EQ(line.opened_device, -1);
    EXPECT_TRUE(line.sent.empty());
    EXPECT_EQ(text_of(env.err), "radioread: " + out +
                                    ": read from the radio on the simulated radio's line and saved; no real radio was touched\n");
    // The expected record is a zeroed image run through the decoder. The version is put in by hand
    // because it comes from the radio's identification and not from the image.
    PersonalityRecord blank;
    std::strcpy(blank.software_version.data(), "12");
    decode_radio_image(RadioImage{}, blank);
    EXPECT_EQ(serialize_personality(saved(out)), serialize_personality(blank));
    EXPECT_NE(read_text(dir.file("log.jsonl")).find("\"simulated\":true,"), std::string::npos);
}

TEST_F(Radioread, SoftwareVersionFromTheIdentification) {
    // The first two bytes are written as their two hex digits, but 0x45 gives "4u": the conversion
    // is not plain hex, and this case pins that.
    const std::pair<std::uint8_t, const char*> cases[] = {{0x12, "12"}, {0x05, "05"}, {0x45, "4u"}};
    for (auto [version, text] : cases) {
        line.radio.software_version = version;
        // One simulated radio serves all three runs, so it is put back to sleep for the next
        // handshake.
        line.radio.state = SimState::asleep;
        const std::string path = dir.file("V" + std::string(text) + ".PER");
        EXPECT_EQ(run(run_radioread, {path}), exit_code(ExitStatus::done));
        EXPECT_STREQ(saved(path).software_version.data(), text);
    }
}

TEST_F(Radioread, OverwriteQuestion) {
    const std::string path = dir.file("OLD.PER");
    write_bytes(path, {1, 2, 3});
    // The x is no answer: the question goes on waiting until N, and the box list below shows that
    // it is not drawn a second time.
    keys("xN");
    EXPECT_EQ(run(run_radioread, {path}), exit_code(ExitStatus::declined));
    EXPECT_EQ(read_bytes(path), (std::vector<std::uint8_t>{1, 2, 3}));
    // The question comes before the first character is sent, so declining leaves the radio alone.
    EXPECT_TRUE(line.sent.empty());
    EXPECT_EQ(box_texts(), std::vector<std::string>{"File exists. Press 'Y' to overwrite, 'N' to quit. "});

    // Drops the boxes recorded by the declined run; the second run then shows that a small y is
    // accepted too.
    screen = RecordingScreen{};
    keys("y");
    EXPECT_EQ(run(run_radioread, {path}), exit_code(ExitStatus::done));
    EXPECT_EQ(serialize_personality(saved(path)), serialize_personality(expected_record("12")));
}

TEST_F(Radioread, TheFirstConversationWaitsFortyHundredthsForTheIdentification) {
    // The radio leaves out its identification, so the first conversation has to time out, and the
    // run must still succeed.
    line.radio.faults.id_answer_characters = 0;
    EXPECT_EQ(run(run_radioread, {dir.file("NEW.PER")}), exit_code(ExitStatus::done));
    const std::string sent = sent_text(line);
    const std::size_t query = sent.find("G2");
    ASSERT_NE(query, std::string::npos);
    ASSERT_EQ(sent.substr(query + 2, 2), "G9");
    // Measured from the 2 that ends the query to the G that starts the next command: a gap of
    // 400000 microseconds gives 0.40 seconds.
    const std::int64_t waited_us = line.sent[query + 2].time_us - line.sent[query + 1].time_us;
    EXPECT_NEAR(static_cast<double>(waited_us) / 1e6, 0.40, 0.02);  // the clock counts whole hundredths
}

TEST_F(Radioread, AFailedFirstHandshakeGoesOnToTheRead) {
    line.radio.faults.silent = true;
    // This box is shown once the first conversation has failed, so ending the silence here lets
    // the read find a radio that answers.
    screen.on_box = [&](const ShownBox& box) {
        if (box.text == "Beginning radio handshake sequence.") line.radio.faults.silent = false;
    };
    const std::string path = dir.file("NEW.PER");
    EXPECT_EQ(run(run_radioread, {path}), exit_code(ExitStatus::done));
    EXPECT_EQ(read_bytes(path).size(), PERSONALITY_FILE_SIZE);
    EXPECT_EQ(line.radio.conversations_ended, 1);  // only the read's
}

TEST_F(Radioread, EachConversationStartsBySettingTheLine) {
    EXPECT_EQ(run(run_radioread, {dir.file("NEW.PER")}), exit_code(ExitStatus::done));
    using Setting = std::pair<std::uint16_t, std::uint8_t>;
    // The first number divides the line's clock: 96 stands for 1200 baud, so 384, four times as
    // much, is 300 baud. The six settings expected below are three for the first conversation and
    // three for the read.
    const Setting line_1200{96, 0x03}, null_pulse{384, 0x03};
    // Each conversation: the radio's line, then the null pulse's speed and back.
    EXPECT_EQ(line.line_settings, (std::vector<Setting>{line_1200, null_pulse, line_1200, line_1200, null_pulse,
                                                        line_1200}));
}

TEST_F(Radioread, EveryRunEndsWithALineThatSaysWhatHappened) {
    const std::string path = dir.file("NEW.PER");
    EXPECT_EQ(run(run_radioread, {path}), exit_code(ExitStatus::done));
    EXPECT_NE(text_of(env.err).find("radioread: " + path + ": read from the radio on /dev/simulated and saved\n"),
              std::string::npos);
    // A fresh line forgets the successful run; its silence then lasts through both runs that
    // follow.
    line = SimLine{};
    line.radio.faults.silent = true;
    EXPECT_EQ(run(run_radioread, {dir.file("SILENT.PER")}), exit_code(ExitStatus::radio_failed));
    EXPECT_NE(text_of(env.err).find("radioread: /dev/simulated: the radio did not answer; " + dir.file("SILENT.PER") +
                                    ": nothing was saved\n"),
              std::string::npos);
    // The file now exists, so the question must be answered before the silent radio is met, and
    // the message must speak of an unchanged file instead of nothing saved.
    keys("y");
    const auto before = read_bytes(path);
    EXPECT_EQ(run(run_radioread, {path}), exit_code(ExitStatus::radio_failed));
    EXPECT_NE(text_of(env.err).find("radioread: /dev/simulated: the radio did not answer; " + path +
                                    ": the file was not changed\n"),
              std::string::npos);
    EXPECT_EQ(read_bytes(path), before);
}

TEST_F(Radioread, AFileMadeDuringTheReadIsAskedAboutAgain) {
    const std::string path = dir.file("NEW.PER");
    // The file appears after the check at the start found the name free, so the save has to look
    // again or it would overwrite the new file unasked.
    screen.on_box = [&](const ShownBox& box) {
        if (box.text == "Reading radio personality.") write_bytes(path, {4, 5, 6});
    };
    // Meant for the question at the save; at the start there is no file to ask about.
    keys("n");
    EXPECT_EQ(run(run_radioread, {path}), exit_code(ExitStatus::declined));
    EXPECT_EQ(read_bytes(path), (std::vector<std::uint8_t>{4, 5, 6}));
    EXPECT_EQ(box_texts().back(), "File exists. Press 'Y' to overwrite, 'N' to quit. ");
}

TEST_F(Radioread, AChannelBlockThatFailsItsChecksumIsSavedAndReported) {
    // Exclusive or changes the byte whatever it held. Block index 1 is the one the message calls
    // channel 2, as its count starts at one.
    line.radio.image[channel_block_offset(1) + 3] ^= 0x10;  // the radio's memory, or the line, changed one bit
    const std::string path = dir.file("NOISY.PER");
    EXPECT_EQ(run(run_radioread, {path}), exit_code(ExitStatus::checksum_failed));
    EXPECT_EQ(read_bytes(path).size(), PERSONALITY_FILE_SIZE);  // what was read is kept
    EXPECT_EQ(box_texts().back(), "The channel data failed its checksum.");
    EXPECT_TRUE(screen.boxes.back().mode == BoxMode::wait);
    EXPECT_NE(text_of(env.err).find("channel 2 block failed its checksum"), std::string::npos) << text_of(env.err);
}

TEST_F(Radioread, AFileAnotherToolHoldsIsRefused) {
    const std::string path = dir.file("HELD.PER");
    write_bytes(path, {1});
    // The lock must live until the run is over, so it is kept in a variable. It conflicts with the
    // run's own lock even though both belong to one process.
    const FileLock other = lock_file(path, nullptr);
    ASSERT_TRUE(other.held());
    EXPECT_EQ(run(run_radioread, {path}), exit_code(ExitStatus::file_failed));
    EXPECT_NE(text_of(env.err).find("in use by another program"), std::string::npos);
    EXPECT_TRUE(line.sent.empty());
}

TEST_F(Radioread, FailedReadLeavesTheFileAndSendsNoClosing) {
    const std::string path = dir.file("OLD.PER");
    write_bytes(path, {9});
    keys("Y");
    // The answer is limited to 300 digits, so the read fails after the handshake has succeeded.
    line.radio.faults.read_answer_digits = 300;
    EXPECT_EQ(run(run_radioread, {path}), exit_code(ExitStatus::radio_failed));
    EXPECT_EQ(read_bytes(path), std::vector<std::uint8_t>{9});
    EXPECT_EQ(box_texts().back(), "Read failed. Check Connection.");
    const std::string sent = sent_text(line);
    // G7 being the last thing sent shows that no closing command follows a failed read.
    EXPECT_EQ(sent.substr(sent.size() - 2), "G7");
}

TEST_F(Radioread, NoFileNameIsRefusedBeforeThePortIsTouched) {
    // Without a name the run stops before its tool frame starts, so the screen and the line stay
    // untouched.
    EXPECT_EQ(run(run_radioread, {}), exit_code(ExitStatus::no_file));
    EXPECT_FALSE(screen.started);
    EXPECT_TRUE(line.sent.empty());
    EXPECT_NE(text_of(env.err).find("a personality file name is needed"), std::string::npos);
}

}  // namespace

namespace {

// Splits a file at its newlines. A newline at the end adds no empty line, and a last line without
// one is kept: both "a\nb\n" and "a\nb" give a and b.
std::vector<std::string> lines_of(const std::string& path) {
    const std::vector<std::uint8_t> bytes = read_bytes(path);
    std::vector<std::string> lines;
    std::string text(bytes.begin(), bytes.end());
    for (std::size_t start = 0, end; start < text.size(); start = end + 1) {
        end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        lines.push_back(text.substr(start, end - start));
    }
    return lines;
}

// The log's file and digest fields, the name as JSON writes it (a Windows
// folder's backslashes doubled).
std::string file_fields(const std::string& file, const std::vector<std::uint8_t>& bytes) {
    std::string name;
    for (const char c : file) name += c == '\\' ? std::string("\\\\") : std::string(1, c);
    return "\"file\":\"" + name + "\",\"file_sha256\":\"" + sha256_hex(bytes.data(), bytes.size()) + "\"";
}

TEST_F(Radioread, ARadioOfASeriesThatSavedNothingIsLoggedWithoutAFile) {
    const std::string folder = dir.file("fleet");
    std::filesystem::create_directory(folder);
    const std::string log = dir.file("read.jsonl");
    bool first_prompt = true;
    // The prompt for the next radio comes after the first one was saved, so the fault set here
    // spares the first file.
    screen.on_box = [&](const ShownBox& box) {
        if (box.text.starts_with("Connect the next radio") && first_prompt) {
            first_prompt = false;
            line.radio.faults.silent = true;  // the second radio does not answer
        }
    };
    // Answers that prompt, so the series goes on to the second radio.
    keys("\n");
    EXPECT_EQ(run(run_radioread, {"--repeat", folder, "--log", log}), exit_code(ExitStatus::radio_failed));
    const std::string saved = folder + "/001_11-30-26.PER";
    const std::vector<std::string> logged = lines_of(log);
    // The failed radio must have its own line, with nulls in place of the file and digests.
    ASSERT_EQ(logged.size(), 2u);
    EXPECT_NE(logged[0].find(file_fields(saved, read_bytes(saved))), std::string::npos) << logged[0];
    EXPECT_NE(logged[1].find("\"file\":null,\"file_sha256\":null,\"image_sha256\":null"), std::string::npos) << logged[1];
}

TEST_F(Radioread, ASeriesTakesTheNextNumberNoFileOfAnyDateHas) {
    const std::string folder = dir.file("fleet");
    std::filesystem::create_directory(folder);
    // Another series, on another port, saves its radio 1 of another date while this one reads.
    screen.on_box = [&](const ShownBox& box) {
        // The name is checked first so that the other series' file is written just once, after
        // this run has begun reading.
        if (box.text == "Reading radio personality." && !file_exists(folder + "/001_01-02-25.PER"))
            write_bytes(folder + "/001_01-02-25.PER", {1});
    };
    EXPECT_EQ(run(run_radioread, {"--repeat", folder}), exit_code(ExitStatus::done));
    // This exact name is free, but number 001 is taken under another date, so the save must move
    // on to 002.
    EXPECT_FALSE(file_exists(folder + "/001_11-30-26.PER"));
    EXPECT_EQ(saved(folder + "/002_11-30-26.PER").last_programmed, expected_record("12").last_programmed);
    EXPECT_EQ(read_bytes(folder + "/001_01-02-25.PER"), std::vector<std::uint8_t>{1});
}

}  // namespace

namespace {

// Each radio's line names what the run did, also a run that ended before the
// radio answered: the port could not be opened, or the radio kept silent.
TEST_F(Radioread, EachLineNamesItsOperationAlsoWhenTheRadioNeverAnswered) {
    const std::string compared = dir.file("COMPARED.PER");
    ASSERT_EQ(save_personality_file(compared, expected_record("12")), 1);
    const std::string folder = dir.file("fleet");
    std::filesystem::create_directory(folder);
    enum class Fault { none, no_port, silent };
    const struct {
        std::vector<std::string> args;
        Fault fault;
        const char* logged;  // the line's start from the tool on
    } cases[] = {
        {{"--identify"}, Fault::no_port, R"("tool":"radioread","operation":"identify",)"},
        {{"--compare", compared}, Fault::no_port, R"("tool":"radioread","operation":"compare",)"},
        {{"--compare", compared}, Fault::silent, R"("tool":"radioread","operation":"compare",)"},
        {{dir.file("NEW.PER")}, Fault::no_port, R"("tool":"radioread","operation":"read",)"},
        {{"--repeat", folder}, Fault::none, R"("tool":"radioread","operation":"read",)"},
    };
    const SimRadio radio = line.radio;
    for (const auto& c : cases) {
        line = SimLine{};
        line.radio = radio;
        line.refuse_open = c.fault == Fault::no_port;
        line.radio.faults.silent = c.fault == Fault::silent;
        const std::string log = dir.file("operation.jsonl");
        std::filesystem::remove(log);
        std::vector<std::string> args = c.args;
        args.insert(args.end(), {"--log", log});
        EXPECT_EQ(run(run_radioread, args) == exit_code(ExitStatus::done), c.fault == Fault::none) << c.args[0];
        const std::vector<std::string> logged = lines_of(log);
        ASSERT_EQ(logged.size(), 1u) << c.args[0];
        EXPECT_NE(logged[0].find(c.logged), std::string::npos) << logged[0];
        EXPECT_EQ(logged[0].find("\"series_radio\":1") != std::string::npos, c.args[0] == "--repeat") << logged[0];
    }
}

}  // namespace
