// radioread's options: the identification, the comparison, the usage errors.
#include <algorithm>
#include <functional>
#include <cstring>

#include "codec/encoder.h"
#include "common/exit_status.h"
#include "common/file_io.h"
#include "common/personality_fields.h"
#include "examples/example_records.h"
#include "rules/channel_rules.h"
#include "radioread/reading_run.h"
#include "tests/run_fixture.h"

namespace {

// Puts a known record into the simulated radio before each test. path names a file that does not
// exist yet, so a test that needs one has to create it.
class RadioreadOptions : public RunTest {
protected:
    void SetUp() override {
        RunTest::SetUp();
        programmed = example_records()[1].record;
        std::strcpy(programmed.last_programmed.data(), "11/30/26");
        // The rules fill in the derived talk-around fields, so they have to run before the
        // encoding; otherwise the image would lack them.
        ASSERT_EQ(apply_channel_rules(programmed), nullptr);
        encode_radio_image(programmed, line.radio.image);
        path = dir.file("UNIT.PER");
    }
    PersonalityRecord programmed;
    std::string path;
};

TEST_F(RadioreadOptions, IdentifyShowsTypeAndVersionInOneLine) {
    // Type and version are shown in hexadecimal: 0x21 appears as 21, not as 33.
    line.radio.software_version = 0x21;
    EXPECT_EQ(run(run_radioread, {"--identify"}), exit_code(ExitStatus::done));
    EXPECT_EQ(text_of(env.out), "/dev/simulated: radio type 35, software version 21\n");
    EXPECT_EQ(sent_text(line).substr(sent_text(line).size() - 4), "G2G9");
    EXPECT_EQ(line.radio.conversations_ended, 1);

    line = SimLine{};
    line.radio.type_code = 0x36;
    std::rewind(env.out);
    EXPECT_EQ(run(run_radioread, {"--identify"}), exit_code(ExitStatus::radio_failed));
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    // Whatever follows the prefix, including text left from the earlier run, does not matter.
    EXPECT_EQ(text_of(env.out).rfind("/dev/simulated: radio type 36 (another type: the tools program type 35)", 0), 0u);

    line = SimLine{};
    line.radio.faults.silent = true;
    EXPECT_EQ(run(run_radioread, {"--identify"}), exit_code(ExitStatus::radio_failed));
    EXPECT_NE(text_of(env.err).find("radioread: /dev/simulated: the radio did not answer\n"), std::string::npos);
}

TEST_F(RadioreadOptions, CompareListsTheFieldsThatDiffer) {
    ASSERT_EQ(save_personality_file(path, programmed), 1);
    const auto before = read_bytes(path);
    EXPECT_EQ(run(run_radioread, {"--compare", path}), exit_code(ExitStatus::done));
    EXPECT_EQ(text_of(env.out), "");
    EXPECT_NE(text_of(env.err).find(path + ": the radio on /dev/simulated holds what the file gives\n"), std::string::npos);

    PersonalityRecord changed = programmed;
    // Picks whichever of two tones the record does not have, so the field is sure to differ
    // whatever the example holds.
    changed.tone_tables[0][0] = changed.tone_tables[0][0] == 1000.0 ? 1200.0 : 1000.0;
    ASSERT_EQ(save_personality_file(path, changed), 1);
    const auto changed_bytes = read_bytes(path);
    line = SimLine{};
    // Replacing line also replaced the simulated radio's memory, so the image has to be put back
    // before the next run.
    encode_radio_image(programmed, line.radio.image);
    EXPECT_EQ(run(run_radioread, {"--compare", path}), exit_code(ExitStatus::verify_failed));
    const std::string out = text_of(env.out);
    // The prefix ends at "file 1" because the file's tone may be 1000 or 1200. The count of
    // newlines below then makes sure that no second field is listed.
    EXPECT_EQ(out.rfind("tone_table.1.tone_a_hz: file 1", 0), 0u) << out;
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1) << out;
    EXPECT_NE(text_of(env.err).find("differs in 1 field\n"), std::string::npos);
    EXPECT_EQ(read_bytes(path), changed_bytes);  // nothing saved
    EXPECT_NE(before, changed_bytes);
}

// A file radioread saved holds what the radio gives, though programming it
// again would round its tones differently: the same. A difference shows the
// file's own value.
TEST_F(RadioreadOptions, AFileJustReadComparesTheSameAndADifferenceShowsTheFilesValue) {
    // Not the low-tone bound of 436 Hz: that tone reads back a hair above it,
    // where the radio cannot time a tone, so radioprog would refuse the file.
    programmed.tone_tables[1][1] = 420.0;
    // SetUp encoded the image before the tone was changed, so it has to be encoded again.
    encode_radio_image(programmed, line.radio.image);
    ASSERT_EQ(run(run_radioread, {path}), exit_code(ExitStatus::done));
    std::rewind(env.err);
    EXPECT_EQ(run(run_radioread, {"--compare", path}), exit_code(ExitStatus::done)) << text_of(env.err);
    EXPECT_EQ(text_of(env.out), "");

    PersonalityRecord file;
    ASSERT_TRUE(load_personality_file(path, file));
    // The radio must hold a real tone here, so that the difference below is between two tones and
    // not between a tone and none.
    ASSERT_NE(file.tone_tables[0][0], 0.0);
    const double radio_tone = file.tone_tables[0][0];
    file.tone_tables[0][0] = 1234.5;
    ASSERT_EQ(save_personality_file(path, file), 1);
    line = SimLine{};
    encode_radio_image(programmed, line.radio.image);
    EXPECT_EQ(run(run_radioread, {"--compare", path}), exit_code(ExitStatus::verify_failed));
    PersonalityRecord read;
    // The expected text of the radio's tone comes from differing_fields itself, with a record set
    // apart from an empty one in this field. That way the test does not have to know how many
    // digits are printed.
    read.tone_tables[0][0] = radio_tone;
    const std::string radio_text = differing_fields(PersonalityRecord{}, read).front().second;
    EXPECT_EQ(text_of(env.out), "tone_table.1.tone_a_hz: file 1234.5, radio " + radio_text + "\n");
}

// A reading that fails the radio's checksum compares as nothing: said as a read says it.
TEST_F(RadioreadOptions, CompareSaysAFailedChecksumAsTheReadDoes) {
    ASSERT_EQ(save_personality_file(path, programmed), 1);
    // Flips one bit inside the first channel's block and leaves its checksum alone, so the two no
    // longer agree.
    line.radio.image[channel_block_offset(0) + 1] ^= 0x01;
    EXPECT_EQ(run(run_radioread, {"--compare", path}), exit_code(ExitStatus::checksum_failed));
    EXPECT_EQ(text_of(env.out), "");
    EXPECT_NE(text_of(env.err).find(path + ": the radio on /dev/simulated was read, but the channel 1 block failed its "
                                           "checksum (line noise or damaged radio memory); nothing was compared\n"),
              std::string::npos)
        << text_of(env.err);
    EXPECT_EQ(box_texts().back(), "The channel data failed its checksum.");
}

// Serializes a changed unit 7 record directly, without the channel rules, so that a file can hold
// values radioprog would refuse.
std::vector<std::uint8_t> bytes_with(const std::function<void(PersonalityRecord&)>& change) {
    PersonalityRecord r = unit7_record();
    change(r);
    const PersonalityBytes bytes = serialize_personality(r);
    return {bytes.begin(), bytes.end()};
}

TEST_F(RadioreadOptions, CompareRefusesAFileBeforeThePort) {
    const struct {
        std::vector<std::uint8_t> content;
        int status;
        const char* said;
    } cases[] = {
        {{}, exit_code(ExitStatus::no_file), "does not exist"},
        {std::vector<std::uint8_t>(100, 0), exit_code(ExitStatus::file_failed), "File is not a correct Personality (100 bytes, not 872)"},
        {bytes_with([](PersonalityRecord& r) { r.channels[0].tx_freq_mhz = 462.5625; }), exit_code(ExitStatus::refused),
         "radioprog would refuse it: channel.1.tx_freq_mhz: Channel 1 TX frequency 462.5625 MHz is outside band 1. "
         "The radio would hold 52.9625 MHz.\n"},
        {bytes_with([](PersonalityRecord& r) { r.channels[1].tx_freq_mhz = 155.0; r.channels[1].rx_freq_mhz = 0.0; }),
         exit_code(ExitStatus::refused), "radioprog would refuse it: Invalid TX/RX frequency pair."},
    };
    for (const auto& c : cases) {
        std::filesystem::remove(path);
        // The first case leaves the file missing; its empty content is never written.
        if (c.status != exit_code(ExitStatus::no_file)) write_bytes(path, c.content);
        std::rewind(env.err);
        EXPECT_EQ(run(run_radioread, {"--compare", path}), c.status);
        EXPECT_NE(text_of(env.err).find(c.said), std::string::npos) << text_of(env.err);
        // -1 means that no device was opened. line is not replaced between cases, so an opening in
        // an earlier case would show up here too.
        EXPECT_EQ(line.opened_device, -1);
    }
}

// Wrong usage must be reported before the screen starts, the port opens or a file is created. The
// "./" spellings name the same file with different text, so a plain comparison of the strings
// would miss them.
TEST_F(RadioreadOptions, UsageErrorsComeBeforeThePort) {
    const struct {
        std::vector<std::string> args;
        const char* problem;
    } cases[] = {
        {{"-x.per"}, "unknown option '-x'"},
        {{"--compare"}, "a personality file name is needed"},
        {{"--compare", "--identify", path}, "--compare and --identify exclude each other"},
        {{"--port", "", path}, "--port needs a device"},
        {{"--identify", path}, "--identify takes no file name"},
        {{"--list-ports", path}, "--list-ports takes no file name"},
        // One file in two roles, by identity, whether or not it exists yet.
        {{"--log", path, path}, "the log cannot be the personality file itself"},
        {{"--image", dir.file("./UNIT.PER"), path}, "the image cannot be the personality file itself"},
        {{"--image", dir.file("R.img"), "--log", dir.file("./R.img")}, "the log cannot be the image itself"},
    };
    for (const auto& c : cases) {
        std::rewind(env.err);
        EXPECT_EQ(run(run_radioread, c.args), exit_code(ExitStatus::usage)) << c.problem;
        EXPECT_EQ(text_of(env.err).rfind(std::string("radioread: ") + c.problem + "\n", 0), 0u) << text_of(env.err);
        EXPECT_FALSE(screen.started);
        EXPECT_EQ(line.opened_device, -1);
        EXPECT_FALSE(file_exists(path));
    }
}

}  // namespace

namespace {

// The question is still shown as the first box, and the answer is recorded with its source. The 3
// bytes of the old file must give way to a personality of full size.
TEST_F(RadioreadOptions, YesAnswersTheOverwriteQuestion) {
    write_bytes(path, {1, 2, 3});
    EXPECT_EQ(run(run_radioread, {"--yes", path}), exit_code(ExitStatus::done));
    EXPECT_EQ(screen.boxes.front().text, "File exists. Press 'Y' to overwrite, 'N' to quit. ");
    EXPECT_EQ(screen.answers, std::vector<std::string>{"Y (--yes)"});
    EXPECT_EQ(read_bytes(path).size(), PERSONALITY_FILE_SIZE);
}

}  // namespace
