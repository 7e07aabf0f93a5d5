// The radio operations driven as another front end would drive them: a
// Station over the simulated radio and the recording screen, requests built
// by hand, no command line and no frame.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>

#include "codec/decoder.h"
#include "codec/encoder.h"
#include "common/file_io.h"
#include "examples/example_records.h"
#include "link/port.h"
#include "link/sim_port.h"
#include "rules/radio_holds.h"
#include "tests/file_bytes.h"
#include "tests/support/recording_screen.h"
#include "tests/temp_dir.h"
#include "tool/radio_compare.h"
#include "tool/radio_programming.h"
#include "tool/radio_reading.h"
#include "tool/reading_series.h"

namespace {

// Box texts are compared whole with what the screen recorded, so a change of one character or
// period in the tools' wording fails a test here. NEXT_RADIO also triggers the hook that swaps
// radios in the series test.
const std::string HANDSHAKE = "Beginning radio handshake sequence.";
const std::string WRITING = "Writing radio personality.";
const std::string READING = "Reading radio personality.";
const std::string VERIFYING = "verifying the write.";
const std::string NEXT_RADIO = "Connect the next radio, then press a key. Esc ends.";

// What programming unit7_record() stamped with that date puts into the radio:
// the record with the fields the channel rules derive.
RadioImage unit7_image(const char* date) {
    // record_refused is called for its effect as much as for its answer: it fills the derived
    // fields, so it has to run before the encoding.
    PersonalityRecord record = unit7_record();
    RecordRefusal refusal;
    EXPECT_FALSE(record_refused(record, refusal));
    // Copies the NUL too, 9 bytes for "12/25/26"; what lies behind it stays as the record had it,
    // as in the program operation's own stamp.
    std::memcpy(record.last_programmed.data(), date, std::strlen(date) + 1);
    RadioImage image{};
    encode_radio_image(record, image);
    return image;
}

// Each test runs on a new fixture, so faults, keys, boxes and files set in one test cannot reach
// another.
class Operations : public ::testing::Test {
protected:
    void SetUp() override {
        station.err = err;
        // When the port does not open, the fatal failure keeps the test body from running.
        ASSERT_TRUE(open_radio_port(station.link, station.port));
    }
    void TearDown() override {
        // The port is closed first, while the stream the station holds as err is still open.
        close_radio_port(station.link, station.port);
        std::fclose(err);
    }
    // The boxes are never cleared, so a test that runs several operations sees all their boxes in
    // one list, in the order shown.
    std::vector<std::string> box_texts() const {
        std::vector<std::string> texts;
        for (const ShownBox& b : recording.boxes) texts.push_back(b.text);
        return texts;
    }
    // Saves the record as it is, without a new date, so that a stamp found in the file later must
    // come from the operation under test.
    std::string written_unit7(const std::string& name) {
        const std::string path = dir.file(name);
        EXPECT_EQ(save_personality_file(path, unit7_record()), 1);
        return path;
    }

    // The order of the members matters: err is opened in dir, and screen and station are built
    // from the line, recording and cleanups declared above them.
    TempDir dir;
    std::FILE* err = dir.stream("standard-error");
    SimLine line;
    RecordingScreen recording;
    RunCleanups cleanups;
    Screen screen = screen_over(recording, cleanups);
    Station station = station_over("desk", sim_link(line), screen, cleanups);
};

TEST_F(Operations, ProgramsARecordStampsAndSavesItAndVerifies) {
    const std::string path = written_unit7("UNIT7.PER");
    // The request holds only the lock's address, so the lock must outlive the call. Handing it
    // over is what asks for the save; after the save it holds the lock on the new file.
    FileLock lock = lock_file(path, nullptr);
    const ProgramRequest request{path, "", false, "12/25/26", &lock};
    const Outcome outcome = program_record(station, request, unit7_record());
    EXPECT_EQ(outcome.status, ExitStatus::done);
    EXPECT_EQ(outcome.line, path + ": programmed and verified on /dev/simulated");
    EXPECT_EQ(line.radio.image, unit7_image("12/25/26"));
    PersonalityRecord saved;
    ASSERT_TRUE(load_personality_file(path, saved));
    EXPECT_STREQ(saved.last_programmed.data(), "12/25/26");
    // The exact list also proves that no hardware question was asked and no failure was shown.
    EXPECT_EQ(box_texts(), (std::vector<std::string>{HANDSHAKE, WRITING, VERIFYING}));
    EXPECT_GT(recording.progress_updates, 0);  // the write's progress reaches the front end's screen
}

// What stops a program operation before the radio is touched, and what a
// failed conversation comes to: the status, the line and the short reason.
TEST_F(Operations, ProgrammingThatEndsBeforeOrDuringTheWrite) {
    // Changed in one field only, so the refusal can come from nothing else.
    PersonalityRecord off_raster = unit7_record();
    off_raster.channels[0].tx_freq_mhz = 462.5625;
    PersonalityRecord asks = unit7_record();
    asks.standard_prescaler = 0;  // answered N
    // The sends member tells whether anything may have reached the line: the first two cases
    // return from ready_record, before the write, and the last two get as far as the conversation.
    const struct {
        const char* what;
        PersonalityRecord record;
        std::function<void(SimLine&)> arrange;
        ExitStatus status;
        std::string line;
        std::string reason;
        bool sends;
    } cases[] = {
        {"refused", off_raster, [](SimLine&) {}, ExitStatus::refused,
         "M.PER: not programmed: channel.1.tx_freq_mhz: Channel 1 TX frequency 462.5625 MHz is outside band 1. The "
         "radio would hold 52.9625 MHz.",
         "channel.1.tx_freq_mhz: Channel 1 TX frequency 462.5625 MHz is outside band 1. The radio would hold 52.9625 MHz.",
         false},
        {"declined", asks, [](SimLine&) {}, ExitStatus::declined, "M.PER: not programmed: declined", "declined", false},
        {"silent", unit7_record(), [](SimLine& l) { l.radio.faults.silent = true; }, ExitStatus::radio_failed,
         "/dev/simulated: the radio did not answer; M.PER: the radio was not changed", "the radio did not answer", true},
        {"verify", unit7_record(), [](SimLine& l) { l.radio.faults.corrupt_write_offset = 3; }, ExitStatus::verify_failed,
         "M.PER: written on /dev/simulated, but the verification failed", "the verification failed", true},
    };
    for (const auto& c : cases) {
        // The radio and the sent bytes are reset before arrange runs; the other way round the
        // fault would be wiped, and bytes from the case before would count as sent.
        line.radio = SimRadio{};
        line.sent.clear();
        recording.keys = {'N'};
        c.arrange(line);
        // With a null lock nothing is saved, so M.PER need not exist. The note that the file was
        // left as it was is added only to a done outcome, so none of these lines ends with it.
        const Outcome outcome = program_record(station, {"M.PER", "", false, "12/25/26", nullptr}, c.record);
        EXPECT_EQ(outcome.status, c.status) << c.what;
        EXPECT_EQ(outcome.line, c.line) << c.what;
        EXPECT_EQ(outcome.reason, c.reason) << c.what;
        EXPECT_EQ(!line.sent.empty(), c.sends) << c.what;
    }
}

TEST_F(Operations, ProgramsAnImageFileAsItIsAndVerifiesIt) {
    const RadioImage image = unit7_image("01/02/03");
    const std::string path = dir.file("RADIO.img");
    write_bytes(path, std::vector<std::uint8_t>(image.begin(), image.end()));
    RadioImage loaded{};
    // A Step tests true when it stops, so false means the image was loaded.
    ASSERT_FALSE(load_image_file(path, loaded));
    const Outcome outcome = program_image(station, {path, "", false, "", nullptr}, loaded);
    EXPECT_EQ(outcome.status, ExitStatus::done);
    EXPECT_EQ(outcome.line, path + ": programmed and verified on /dev/simulated");
    EXPECT_EQ(line.radio.image, image);

    // Three bytes differ from 256, so the size is reported before any checksum, and loaded keeps
    // the image it had.
    write_bytes(path, {1, 2, 3});
    const Step short_file = load_image_file(path, loaded);
    ASSERT_TRUE(short_file);
    EXPECT_EQ(short_file.outcome().line, path + ": is no radio image (3 bytes, not 256)");
}

TEST_F(Operations, VerifiesWhatTheRadioHolds) {
    const RadioImage image = unit7_image("01/02/03");
    line.radio.image = image;
    // verify_radio continues the conversation a write leaves open and ends it itself, so the state
    // is set again before each call.
    line.radio.state = SimState::talking;
    EXPECT_EQ(verify_radio(station, "RADIO.img", image).status, ExitStatus::done);
    RadioImage other = image;
    // One flipped bit in the expected image is enough to fail; the radio's own bytes stay
    // unchanged.
    other[10] ^= 1;
    line.radio.state = SimState::talking;
    const Outcome differs = verify_radio(station, "RADIO.img", other);
    EXPECT_EQ(differs.status, ExitStatus::verify_failed);
    EXPECT_EQ(differs.reason, "the verification failed");
    EXPECT_EQ(box_texts(), (std::vector<std::string>{VERIFYING, VERIFYING, "Error in verify."}));
}

TEST_F(Operations, IdentifiesReadsAndComparesTheRadio) {
    line.radio.image = unit7_image("11/30/26");
    line.radio.software_version = 0x12;
    const Outcome identified = identify_radio_on(station);
    EXPECT_EQ(identified.status, ExitStatus::done);
    EXPECT_EQ(identified.report, "/dev/simulated: radio type 35, software version 12\n");

    const std::string path = dir.file("READ.PER");
    const Outcome read = read_radio_into(station, {path, "", false});
    EXPECT_EQ(read.status, ExitStatus::done);
    EXPECT_EQ(read.line, path + ": read from the radio on /dev/simulated and saved");
    // Built in the order the read uses, version digits first and the decoded image after, so the
    // saved file can be compared byte for byte.
    PersonalityRecord expected;
    std::strcpy(expected.software_version.data(), "12");
    decode_radio_image(line.radio.image, expected);
    const PersonalityBytes bytes = serialize_personality(expected);
    EXPECT_EQ(read_bytes(path), std::vector<std::uint8_t>(bytes.begin(), bytes.end()));

    CompareRequest comparison;
    ASSERT_FALSE(load_file_to_compare(path, comparison));
    EXPECT_EQ(compare_radio_with_file(station, comparison).status, ExitStatus::done);
    // Only the date differs between the two images, so exactly one field may be reported, in the
    // singular.
    line.radio.image = unit7_image("12/01/26");
    const Outcome differs = compare_radio_with_file(station, comparison);
    EXPECT_EQ(differs.status, ExitStatus::verify_failed);
    EXPECT_EQ(differs.line, path + ": the radio on /dev/simulated differs in 1 field");
    EXPECT_EQ(differs.report, "last_programmed: file \"11/30/26\", radio \"12/01/26\"\n");
}

TEST_F(Operations, AReadThatIsDeclinedLeavesTheFile) {
    const std::string path = dir.file("OLD.PER");
    write_bytes(path, {1, 2, 3});
    // N is answered before the port is used, hence the untouched bytes and the empty line.sent.
    // The old file is no valid personality, which does not matter: the question depends only on
    // its existence.
    recording.keys = {'N'};
    const Outcome outcome = read_radio_into(station, {path, "", false});
    EXPECT_EQ(outcome.status, ExitStatus::declined);
    EXPECT_EQ(outcome.line, path + ": not overwritten");
    EXPECT_EQ(read_bytes(path), (std::vector<std::uint8_t>{1, 2, 3}));
    EXPECT_TRUE(line.sent.empty());
}

// A series says each radio's line as it ends and comes to the series' line;
// a failed radio's short reason is in it.
TEST_F(Operations, SeriesGoRadioAfterRadioUntilEsc) {
    // Counts the boxes between radios, not the radios: the first box makes it 1 and brings in the
    // silent radio, the second makes it 2 and brings in one that answers.
    int radios = 0;
    recording.on_box = [&](const ShownBox& box) {
        if (box.text != NEXT_RADIO) return;
        line.radio = SimRadio{};
        line.radio.faults.silent = ++radios == 1;  // the second radio does not answer
    };
    // In order: go on to radio 2, dismiss its failure, go on to radio 3, end. That gives two
    // programmed and one failed.
    recording.keys = {'x', 'x', 'x', KEY_ESCAPE};  // the second also answers the box of the radio that did not answer
    const Outcome programmed = program_image(station, {"RADIO.img", "", true, "", nullptr}, unit7_image("01/02/03"));
    EXPECT_EQ(programmed.status, ExitStatus::radio_failed);
    EXPECT_EQ(programmed.line,
              "RADIO.img: 2 radios programmed and verified, 1 failed (radio 2: the radio did not answer)");
    // One entry for each radio, the failed one included.
    EXPECT_EQ(station.log.entries_logged, 3);

    const std::string folder = dir.file("fleet");
    std::filesystem::create_directory(folder);
    ASSERT_FALSE(check_series_folder(folder));
    recording.keys = {KEY_ESCAPE};
    // Set after the first series, whose last box made the hook put a blank radio on the line.
    line.radio.image = unit7_image("11/30/26");
    std::vector<std::string> radios_done;
    // Installed only now, so it collects the read series alone.
    station.radio_done = [&](int number, const Outcome& outcome) {
        radios_done.push_back(std::to_string(number) + " " + outcome.line);
    };
    const Outcome read = read_radio_series(station, folder);
    EXPECT_EQ(read.status, ExitStatus::done);
    EXPECT_EQ(read.line, folder + ": 1 radio read and saved");
    // The file name is the radio's number in three digits and its date, 11/30/26, with dashes for
    // the slashes.
    EXPECT_EQ(radios_done, (std::vector<std::string>{"1 " + folder +
                                                     "/001_11-30-26.PER: read from the radio on /dev/simulated and saved"}));
}

}  // namespace
