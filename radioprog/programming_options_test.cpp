// radioprog's options: the port, the dry run, the backup, and the usage errors.

#include <algorithm>
#include <cstring>
#include <filesystem>

#include "codec/encoder.h"
#include "common/exit_status.h"
#include "common/file_io.h"
#include "examples/example_records.h"
#include "link/port.h"
#include "link/transfer.h"
#include "rules/channel_rules.h"
#include "radioprog/programming_run.h"
#include "codec/decoder.h"
#include "tests/radioprog_options_fixture.h"
#include "tests/run_fixture.h"

namespace {

// Runs the whole tool once for each bad command line and checks that the radio, the screen and the
// files are as they were.
TEST_F(RadioprogOptions, UsageErrorsComeBeforeThePortTheScreenAndTheFiles) {
    const std::string backup = dir.file("OLD.PER");
    const std::string image = dir.file("GOOD.img");
    // The image holds the radio's own 256 bytes, so it would be accepted by itself and only the
    // options can be at fault.
    write_bytes(image, std::vector<std::uint8_t>(radio_before.begin(), radio_before.end()));
    const std::string same_as_path = dir.file("./UNIT7.PER");  // the file under another name
    // Each problem is the start of the expected message. Several cases break more than one rule or
    // sit close to another, so they also pin which message wins.
    const struct {
        std::vector<std::string> args;
        const char* problem;
    } cases[] = {
        {{"--port=x", "--bogus", path}, "unknown option '--bogus'"},
        {{path, "-p"}, "option '-p' needs an argument"},
        {{"-v", "-q", path}, "--verbose and --quiet exclude each other"},
        {{"--check"}, "a personality file name is needed"},
        {{"--check", "--backup", backup, path}, "--check sends nothing: no --backup"},
        {{"--force", path}, "--force goes with --backup"},
        {{"--backup", backup}, "--backup needs the backup's name and the personality file"},
        {{"--backup", path, path}, "the backup cannot be the personality file itself"},
        {{}, "a personality file name is needed"},
        // The personality file taken as --log's argument: no personality file is left.
        {{"--log", path}, "a personality file name is needed"},
        {{"--no-save", "--log", path, path}, "the log cannot be the personality file itself"},
        {{"--log", same_as_path, path}, "the log cannot be the personality file itself"},
        {{"--backup", backup, "--log", backup, path}, "the log cannot be the backup itself"},
        {{"--image", image, "--backup", image, "--force"}, "the backup cannot be the image itself"},
        {{"--image", image, "--log", dir.file("./GOOD.img")}, "the log cannot be the image itself"},
    };
    for (const auto& c : cases) {
        // rewind returns to the start without shortening the file, so the tail of a longer earlier
        // message could remain. The check below compares only the start of the text and is not
        // disturbed by it.
        std::rewind(env.err);
        EXPECT_EQ(run(run_radioprog, c.args), exit_code(ExitStatus::usage)) << c.problem;
        // rfind with position 0 can match only at the very beginning, which makes this a
        // starts-with test; the rest of the usage text is left open.
        EXPECT_EQ(text_of(env.err).rfind(std::string("radioprog: ") + c.problem + "\nusage: radioprog", 0), 0u)
            << text_of(env.err);
        EXPECT_TRUE(nothing_touched()) << c.problem;
        EXPECT_FALSE(file_exists(backup));
        // This matters most for the case that names the image as the backup with --force: the
        // refusal must come before the image is overwritten.
        EXPECT_EQ(read_bytes(image), std::vector<std::uint8_t>(radio_before.begin(), radio_before.end()));
    }
}

// The lengths lie one byte under 256, 44 bytes over it and far beyond it. The exact length is
// expected even for the largest file.
TEST_F(RadioprogOptions, AnImageOfAnotherLengthIsSaidWithItsLength) {
    const std::string image = dir.file("RADIO.img");
    for (const std::size_t length : {std::size_t{255}, std::size_t{300}, std::size_t{100000}}) {
        write_bytes(image, std::vector<std::uint8_t>(length, 0x20));
        // The whole text is compared here, which works after a rewind because no message is
        // shorter than the one before it: 255 and 300 have three digits, 100000 has six.
        std::rewind(env.err);
        EXPECT_EQ(run(run_radioprog, {"--image", image}), exit_code(ExitStatus::file_failed));
        EXPECT_EQ(text_of(env.err), "radioprog: " + image + ": is no radio image (" + std::to_string(length) +
                                        " bytes, not 256)\n");
        EXPECT_TRUE(nothing_touched());
    }
}

// The device must show up twice: in the path the line was asked to open and in the outcome the
// user reads.
TEST_F(RadioprogOptions, PortChoosesTheDevice) {
    EXPECT_EQ(run(run_radioprog, {"-p", "/dev/ttyUSB7", path}), exit_code(ExitStatus::done));
    EXPECT_EQ(line.device_path, "/dev/ttyUSB7");
    EXPECT_NE(text_of(env.err).find("programmed and verified on /dev/ttyUSB7\n"), std::string::npos);
}

// --port simulated programs the radio built into the tool: the environment's
// device is never opened, the outcome and the log say no real radio was touched.
TEST_F(RadioprogOptions, PortSimulatedTouchesNoDevice) {
    // With a log path set, the run leaves a log whose device fields can be checked below.
    env.run_log_path = dir.file("log.jsonl");
    EXPECT_EQ(run(run_radioprog, {"--port", "simulated", path}), exit_code(ExitStatus::done));
    // -1 is what the line holds while no device has been opened.
    EXPECT_EQ(line.opened_device, -1);
    EXPECT_TRUE(line.sent.empty());
    // line.radio belongs to the environment; the tool programs a radio of its own, so this image
    // must not change.
    EXPECT_EQ(line.radio.image, radio_before);
    EXPECT_EQ(text_of(env.err), "radioprog: " + path +
                                    ": programmed and verified on the simulated radio's line; no real radio was touched\n");
    const std::string log = read_text(dir.file("log.jsonl"));
    EXPECT_NE(log.find("\"device\":\"the simulated radio's line\",\"device_by_id\":null,\"simulated\":true,"),
              std::string::npos) << log;
    EXPECT_NE(read_bytes(path), before);  // saved with today's date, as on a real radio
}

// A program run's line names it, also when the port could not be opened,
// from a personality file or from an image.
TEST_F(RadioprogOptions, ALineNamesTheProgramAlsoWhenThePortCannotBeOpened) {
    const std::string image = dir.file("GOOD.img");
    write_bytes(image, std::vector<std::uint8_t>(radio_before.begin(), radio_before.end()));
    line.refuse_open = true;
    const std::string log = dir.file("program.jsonl");
    for (const std::vector<std::string>& from : {std::vector<std::string>{path}, {"--image", image}}) {
        std::filesystem::remove(log);
        std::vector<std::string> args = {"--log", log};
        args.insert(args.end(), from.begin(), from.end());
        EXPECT_EQ(run(run_radioprog, args), exit_code(ExitStatus::port_failed)) << from.back();
        EXPECT_NE(read_text(log).find(R"(,"tool":"radioprog","operation":"program",)"), std::string::npos) << read_text(log);
    }
}

// The simulated radio's words end the outcome's sentence, not a second one after its full stop.
TEST_F(RadioprogOptions, PortSimulatedEndsTheOutcomesOwnSentence) {
    PersonalityRecord off_step = unit7_record();
    off_step.band = 1;
    off_step.channels[0].rx_freq_mhz = 155.0125;  // off the 5 kHz step of band 1
    off_step.channels[0].rx_step_5khz = 1;
    ASSERT_EQ(save_personality_file(path, off_step), 1);
    EXPECT_EQ(run(run_radioprog, {"--port", "simulated", path}), exit_code(ExitStatus::refused));
    EXPECT_EQ(text_of(env.err), "radioprog: " + path +
                                    ": not programmed: channel.1.rx_freq_mhz: Channel 1 RX frequency 155.0125 MHz is "
                                    "off the 5 kHz step of band 1. The radio would hold 155.01 MHz; no real radio was "
                                    "touched\n");
}

TEST_F(RadioprogOptions, HelpSaysWhichPortWouldBeUsedAndWhy) {
    // With a configuration on disk the help has a choice to explain: it must name the port and
    // also the file that chose it.
    write_bytes(env.config_path, {0, 0, 0, 0, 2, 0, 0, 0});
    EXPECT_EQ(run(run_radioprog, {"--help"}), 0);
    EXPECT_NE(text_of(env.out).find("Port now: zel.ovr port 2, "), std::string::npos) << text_of(env.out);
    EXPECT_NE(text_of(env.out).find("\n  zel.ovr port 2: " + env.config_path + " in this folder chooses it\n"),
              std::string::npos)
        << text_of(env.out);
    // This platform's own default devices (COM1 on Windows, no /dev/ttyS0).
    EXPECT_NE(text_of(env.out).find("the devices of zel.ovr ports 1 and 2 (default " +
                                    default_port_device(ComPort::com1) + ", " + default_port_device(ComPort::com2) +
                                    ")\n"),
              std::string::npos)
        << text_of(env.out);
    EXPECT_TRUE(nothing_touched());
}

// Builds the expected listing from the image a real run would send and compares it with standard
// output as a whole, so an extra, absent or reordered block fails.
TEST_F(RadioprogOptions, CheckShowsTheBlocksThatWouldBeSentAndTouchesNothing) {
    EXPECT_EQ(run(run_radioprog, {"--check", path}), exit_code(ExitStatus::done));
    const RadioImage image = image_sent_for(unit7_record());
    std::string blocks;
    for (std::size_t offset = 0; offset < image.size(); offset += WRITE_BLOCK_SIZE) {
        char text[WRITE_BLOCK_TEXT_SIZE];
        format_write_block(image.data() + offset, text, WRITE_BLOCK_SIZE, offset);
        // The checksum is added up here instead of calling the tool's block_checksum, so a mistake
        // in that function cannot cancel itself out.
        unsigned sum = 0;
        for (std::size_t i = 0; i < WRITE_BLOCK_SIZE; ++i) sum += image[offset + i];
        char checksum[16];
        // The checksum brings the block's sum to a multiple of 256: a sum of 496 leaves 240, which
        // gives 16, printed as 10. The outer remainder turns 256 into 0, so a sum of 512 prints 00
        // and not 100.
        std::snprintf(checksum, sizeof checksum, "%02X", (256 - sum % 256) % 256);
        blocks += std::string(text) + "  checksum " + checksum + "\n";
    }
    EXPECT_EQ(text_of(env.out), blocks);
    // The expected blocks come from the same format_write_block the tool uses; this literal start
    // catches a change in that function which the comparison above would miss.
    EXPECT_EQ(text_of(env.out).substr(0, 8), "G1200000");
    EXPECT_EQ(line.opened_device, -1);
    EXPECT_EQ(read_bytes(path), before);
    // The closing sentence goes to standard error, which keeps standard output a pure listing of
    // blocks.
    EXPECT_NE(text_of(env.err).find("would be written as above"), std::string::npos);
}

// The dry run's conversation with the radio nobody is shown stays unseen:
// only the questions a run would ask are asked.
TEST_F(RadioprogOptions, CheckAsksWhatARunWouldAskAndShowsNothingOfTheConversation) {
    PersonalityRecord asks = unit7_record();
    // A zero here makes the run ask its prescaler question; the key queued below answers it.
    asks.standard_prescaler = 0;
    ASSERT_EQ(save_personality_file(path, asks), 1);
    keys("Y");
    EXPECT_EQ(run(run_radioprog, {"--check", path}), exit_code(ExitStatus::done));
    // The list is compared whole, so a handshake, writing or verifying box shown during the dry
    // run would fail the test.
    EXPECT_EQ(box_texts(), (std::vector<std::string>{"Is Prescaler modified? Press 'Y' if yes or 'N' to abort."}));
    EXPECT_EQ(screen.progress_updates, 0);
    EXPECT_EQ(line.opened_device, -1);
    EXPECT_TRUE(line.sent.empty());
    EXPECT_EQ(text_of(env.out).substr(0, 8), "G1200000");
}

TEST_F(RadioprogOptions, CheckStopsWhereARunWouldStop) {
    PersonalityRecord unpaired = unit7_record();
    // The second channel transmits but has no receive frequency, which apply_channel_rules refuses
    // in its first pass.
    unpaired.channels[1].tx_freq_mhz = 460.0125;
    unpaired.channels[1].rx_freq_mhz = 0.0;
    ASSERT_EQ(save_personality_file(path, unpaired), 1);
    EXPECT_EQ(run(run_radioprog, {"--check", path}), exit_code(ExitStatus::refused));
    // Standard output carries the refusal in place of the listing, so no blocks can be mistaken
    // for a result; standard error gives the same reason.
    EXPECT_EQ(text_of(env.out), "refused: Invalid TX/RX frequency pair. Please enter RX frequency.\n");
    EXPECT_NE(text_of(env.err).find("not programmed: Invalid TX/RX frequency pair."), std::string::npos);
    EXPECT_EQ(line.opened_device, -1);

    // A file that does not exist stops the dry run earlier, while loading, before its simulated
    // radio is set up.
    EXPECT_EQ(run(run_radioprog, {"--check", dir.file("NONE.PER")}), exit_code(ExitStatus::no_file));
    EXPECT_EQ(line.opened_device, -1);
}

// Reproduces the expected backup by decoding the radio's earlier image, then compares it with the
// saved file byte for byte.
TEST_F(RadioprogOptions, BackupHoldsWhatTheRadioHeldBeforeItWasProgrammed) {
    const std::string backup = dir.file("OLD.PER");
    EXPECT_EQ(run(run_radioprog, {"--backup", backup, path}), exit_code(ExitStatus::done));
    PersonalityRecord held;
    // The version text is set by hand before decoding, because the byte comparison covers that
    // field too.
    std::strcpy(held.software_version.data(), "12");
    decode_radio_image(radio_before, held);
    const auto saved = read_bytes(backup);
    const PersonalityBytes expected = serialize_personality(held);
    // With both end iterators given, std::equal also compares the lengths, so a truncated backup
    // fails.
    EXPECT_TRUE(std::equal(saved.begin(), saved.end(), expected.begin(), expected.end()));
    // The backup holds the old contents while the radio already holds the new ones: reading came
    // before writing.
    EXPECT_EQ(line.radio.image, image_sent_for(unit7_record()));
    EXPECT_NE(text_of(env.err).find("what it held is in " + backup), std::string::npos);
}

TEST_F(RadioprogOptions, AFailedBackupWritesNothing) {
    const std::string backup = dir.file("OLD.PER");
    // Spoils the simulated radio's answer to a read, so the run fails while taking the backup.
    line.radio.faults.read_answer_digits = 300;
    EXPECT_EQ(run(run_radioprog, {"--backup", backup, path}), exit_code(ExitStatus::radio_failed));
    EXPECT_FALSE(file_exists(backup));
    EXPECT_EQ(line.radio.image, radio_before);
    // Write blocks begin with G1. Searching the sent text also catches a block that was sent but
    // not taken by the radio, which the image alone would not show.
    EXPECT_EQ(sent_text(line).find("G1"), std::string::npos);
    EXPECT_EQ(read_bytes(path), before);  // not stamped
    EXPECT_NE(text_of(env.err).find(path + " not programmed: nothing was written"), std::string::npos);
}

TEST_F(RadioprogOptions, AnExistingBackupIsReplacedOnlyWithForce) {
    const std::string backup = dir.file("OLD.PER");
    // Three bytes are no personality file, so both keeping and replacing them are easy to tell.
    write_bytes(backup, {1, 2, 3});
    EXPECT_EQ(run(run_radioprog, {"--backup", backup, path}), exit_code(ExitStatus::file_failed));
    EXPECT_TRUE(nothing_touched());
    EXPECT_EQ(read_bytes(backup), (std::vector<std::uint8_t>{1, 2, 3}));
    EXPECT_NE(text_of(env.err).find("exists (give --force to replace it)"), std::string::npos);

    // The same command with --force goes through; the full file size below shows that the three
    // bytes are gone.
    EXPECT_EQ(run(run_radioprog, {"--backup", backup, "--force", path}), exit_code(ExitStatus::done));
    EXPECT_EQ(read_bytes(backup).size(), PERSONALITY_FILE_SIZE);
}

}  // namespace

namespace {

// --yes answers both hardware questions without a key and shows each answer;
// no box waits for a key, a failure's neither.
TEST_F(RadioprogOptions, YesAnswersEveryQuestionAndWaitsForNoKey) {
    // This example record raises two hardware questions, so one run covers both answers.
    const std::string alternate = dir.file("ALTHW.PER");
    const auto& examples = example_records();
    const auto althw = std::find_if(examples.begin(), examples.end(), [](const ExampleRecord& e) {
        return std::string(e.file_name) == "ALTHW.PER";
    });
    ASSERT_NE(althw, examples.end());
    ASSERT_EQ(save_personality_file(alternate, althw->record), 1);
    EXPECT_EQ(run(run_radioprog, {"--yes", alternate}), exit_code(ExitStatus::done));
    EXPECT_EQ(screen.answers, (std::vector<std::string>{"Y (--yes)", "Y (--yes)"}));
    EXPECT_EQ(screen.acknowledgements, 0);

    // A fresh screen and line clear the counts and answers of the first run.
    screen = RecordingScreen{};
    line = SimLine{};
    // The fault has to be set after the line is replaced, since the new line starts without
    // faults.
    line.radio.faults.silent = true;
    EXPECT_EQ(run(run_radioprog, {"-y", path}), exit_code(ExitStatus::radio_failed));
    // The failure box is still of the kind that waits, yet no key was asked for: --yes skips the
    // wait and not the box.
    EXPECT_EQ(screen.boxes.back().mode, BoxMode::wait);
    EXPECT_EQ(screen.acknowledgements, 0);

    // Without --yes, no key (the end of input) is a no.
    screen = RecordingScreen{};
    // The new line also removes the silent fault; otherwise the run could end as a radio failure
    // instead of a declined question.
    line = SimLine{};
    EXPECT_EQ(run(run_radioprog, {alternate}), exit_code(ExitStatus::declined));
}

}  // namespace
