// radioread's runs that need what only POSIX has: a FIFO, a full disk.

#include "tests/radioread_run_fixture.h"
#include "common/exit_status.h"
#include "common/file_io.h"
#include "tests/full_disk_posix.h"
#include "tests/special_files_posix.h"

namespace {

// The refusals come from the checks made before the tool frame runs, which is why the screen stays
// unstarted.
TEST_F(Radioread, AFileThatCannotBeWrittenIsRefusedBeforeThePort) {
    const std::string fifo = dir.file("FIFO.PER");
    ASSERT_TRUE(make_fifo(fifo));
    const std::pair<std::string, const char*> cases[] = {
        {dir.file("no/such/folder/NEW.PER"), "No such file or directory"},
        {dir.path().string(), "Is a directory"},
        {fifo, "not a regular file"},
        {dir.file(std::string(250, 'n') + ".PER"), "File name too long"},
    };
    for (const auto& [path, reason] : cases) {
        // The cases share one stream, so each run writes from its start again; text left from a
        // longer earlier message cannot satisfy a later case, since the four reasons differ.
        std::rewind(env.err);
        EXPECT_EQ(run(run_radioread, {path}), exit_code(ExitStatus::file_failed)) << path;
        EXPECT_NE(text_of(env.err).find(std::string(": ") + reason), std::string::npos) << text_of(env.err);
        EXPECT_FALSE(screen.started);
        EXPECT_TRUE(line.sent.empty());
    }
}

TEST_F(Radioread, FailedSaveIsShownWithItsReason) {
    const std::string path = dir.file("OLD.PER");
    write_bytes(path, {9});
    keys("Y");
    // The disk is full for the whole run, yet the check at the start passes: the failure comes
    // from the save, after the question was answered.
    EXPECT_EQ(with_full_disk([&] { return run(run_radioread, {path}); }), exit_code(ExitStatus::file_failed));
    EXPECT_EQ(box_texts().back(), "Could not save record. ");
    EXPECT_EQ(screen.boxes.back().second_line, "File too large");
    EXPECT_EQ(screen.boxes.back().mode, BoxMode::wait);
    // A failed save must leave the old contents whole.
    EXPECT_EQ(read_bytes(path), std::vector<std::uint8_t>{9});
}

}  // namespace
