// radioprog's runs that need what only POSIX has: a full disk, FIFOs,
// /dev/zero, names that differ only in case, a file replaced while it is open.

#include "tests/radioprog_run_fixture.h"
#include "common/exit_status.h"
#include "common/file_io.h"
#include "examples/example_records.h"
#include "tests/full_disk_posix.h"
#include "tests/special_files_posix.h"

namespace {

// Lets the radio be programmed and makes only the save fail, then checks the order of the events
// that follow.
TEST_F(Radioprog, FailedSaveKeepsTheOldFileAndIsShownOnceTheRadioIsReleased) {
    const std::string path = write_record(unit7_record());
    const auto before = read_bytes(path);
    // -1 stays if the box is never shown, which keeps that case apart from a box shown before any
    // conversation ended.
    int conversations_ended_at_box = -1;
    // The callback reads the count at the moment the box appears; after the run it would be too
    // late to tell which came first.
    screen.on_box = [&](const ShownBox& box) {
        if (box.text == "The personality file was not saved.") conversations_ended_at_box = line.radio.conversations_ended;
    };
    EXPECT_EQ(with_full_disk([&] { return run(run_radioprog, {path}); }), exit_code(ExitStatus::file_failed));
    EXPECT_EQ(read_bytes(path), before);
    EXPECT_EQ(box_texts(), (std::vector<std::string>{HANDSHAKE, WRITING, VERIFYING, "The personality file was not saved."}));
    // This is the system's own text for EFBIG, passed on as the box's second line.
    EXPECT_EQ(screen.boxes[3].second_line, "File too large");
    EXPECT_EQ(screen.boxes[3].mode, BoxMode::wait);
    EXPECT_EQ(conversations_ended_at_box, 1);  // "G9" went before the box waits for its key
    // The radio keeps the blocks it took: a failed save does not undo the programming.
    EXPECT_EQ(line.radio.blocks_written, 8);
}

// Each file is refused for its kind, its length or its text form, before the screen starts or a
// byte is sent.
TEST_F(Radioprog, FilesThatAreNoPersonalityAreRefusedBeforeThePort) {
    const std::string fifo = dir.file("FIFO.PER");
    // Opening a FIFO that has no writer can block for good, and /dev/zero never ends, so both must
    // be recognised by their kind and not by reading them.
    ASSERT_TRUE(make_fifo(fifo));
    const std::string empty = dir.file("EMPTY.PER");
    write_bytes(empty, {});
    const std::string big = dir.file("BIG.PER");
    write_bytes(big, std::vector<std::uint8_t>(1 << 20, 7));
    const std::string long_one = dir.file("LONG.PER");
    // 873 bytes, one too many, get the same words as the megabyte file: past 872 the exact length
    // is not told.
    write_bytes(long_one, std::vector<std::uint8_t>(PERSONALITY_FILE_SIZE + 1, 7));
    const std::string text_form = dir.file("NEW.toml");
    // These nine bytes also have a wrong length, but the hint to import the text is expected
    // instead of the length message.
    write_bytes(text_form, {'b', 'a', 'n', 'd', ' ', '=', ' ', '1', '\n'});
    const std::string made = dir.file("NEW.PER");
    const struct {
        std::string path;
        std::string says;
    } cases[] = {
        {fifo, ": not a regular file\n"},
        {"/dev/zero", ": not a regular file\n"},
        {empty, ": File is not a correct Personality (0 bytes, not 872)\n"},
        {big, ": File is not a correct Personality (more than 872 bytes, not 872)\n"},
        {long_one, ": File is not a correct Personality (more than 872 bytes, not 872)\n"},
        {text_form, " is a text form of a personality: make a personality file with `persedit import " + text_form +
                        " " + made + "`\n"},
    };
    for (const auto& c : cases) {
        std::rewind(env.err);
        EXPECT_EQ(program(c.path), exit_code(ExitStatus::file_failed)) << c.path;
        // Each expected text contains the case's own path, so output left over from an earlier
        // case cannot satisfy the search.
        EXPECT_NE(text_of(env.err).find("radioprog: " + c.path + c.says), std::string::npos) << text_of(env.err);
        EXPECT_FALSE(screen.started);
        EXPECT_TRUE(line.sent.empty());
    }
    EXPECT_EQ(read_bytes(big).size(), std::size_t{1} << 20);
}

TEST_F(Radioprog, AConfigurationThatIsNoFileIsRefused) {
    // The personality file is valid, so the refusal can only come from the configuration.
    ASSERT_TRUE(make_fifo(env.config_path));
    EXPECT_EQ(program(write_record(unit7_record())), exit_code(ExitStatus::file_failed));
    EXPECT_NE(text_of(env.err).find("zel.ovr: not a regular file"), std::string::npos);
    EXPECT_FALSE(screen.started);
}

// Windows names are case-insensitive: there missing.per opens MISSING.PER.
TEST_F(Radioprog, FilesThatCannotBeUsed) {
    // Only the upper-case name exists; asking for the lower-case one must fail and point to the
    // file that is there.
    write_record(unit7_record(), "MISSING.PER");
    EXPECT_EQ(program(dir.file("missing.per")), exit_code(ExitStatus::no_file));
    EXPECT_EQ(text_of(env.out), "\n File does not exist - Cannot Continue.\n");
    EXPECT_NE(text_of(env.err).find("radioprog: " + dir.file("missing.per") + ": does not exist; there is " +
                                    dir.file("MISSING.PER") + "\n"),
              std::string::npos);
    EXPECT_EQ(run(run_radioprog, {}), exit_code(ExitStatus::no_file));

    screen = RecordingScreen{};
    EXPECT_EQ(program(dir.path().string()), exit_code(ExitStatus::file_failed));  // a folder: refused before the port
    EXPECT_NE(text_of(env.err).find(dir.path().string() + ": Is a directory\n"), std::string::npos);
    EXPECT_TRUE(line.sent.empty());

    // A short file is programmed with zeros behind it and saved whole.
    const std::string path = dir.file(std::string(100, 'n') + ".per");  // long names are kept whole
    const PersonalityBytes bytes = serialize_personality(unit7_record());
    // One byte is left off, giving 871. Such a file is accepted, unlike an empty one, and the save
    // brings it back to 872.
    write_bytes(path, std::vector<std::uint8_t>(bytes.begin(), bytes.end() - 1));
    EXPECT_EQ(program(path), exit_code(ExitStatus::done));
    EXPECT_EQ(read_bytes(path).size(), PERSONALITY_FILE_SIZE);
}

// Windows lets no other program replace a file while the tool has it open.
TEST_F(Radioprog, AFileReplacedDuringTheRunIsNotOverwritten) {
    // Puts another file under the same name between the opening checks and the save.
    const std::string path = write_record(unit7_record());
    const std::string other = dir.file("OTHER.PER");
    write_bytes(other, std::vector<std::uint8_t>(PERSONALITY_FILE_SIZE, 3));
    screen.on_box = [&](const ShownBox& box) {
        // rename swaps the directory entry, so the path now leads to a different file from the one
        // the tool checked at the start.
        if (box.text == "Writing radio personality.") std::rename(other.c_str(), path.c_str());
    };
    EXPECT_EQ(program(path), exit_code(ExitStatus::file_failed));
    // The newcomer's bytes survive: the run reports a file failure although the radio was already
    // being written.
    EXPECT_EQ(read_bytes(path), std::vector<std::uint8_t>(PERSONALITY_FILE_SIZE, 3));
    EXPECT_NE(text_of(env.err).find("another program replaced or removed it"), std::string::npos);
}

}  // namespace
