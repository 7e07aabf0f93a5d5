// The run log's append where only POSIX can make it fail: a file size limit,
// a lock another holder keeps, a signal while the append waits for it.
#include "common/locked_append.h"

#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <csignal>
#include <functional>
#include <string>

#include "common/signal_wait.h"
#include "tests/file_bytes.h"
#include "tests/full_disk_posix.h"
#include "tests/temp_dir.h"

namespace {

std::string text_of(const std::string& path) {
    const std::vector<std::uint8_t> bytes = read_bytes(path);
    return std::string(bytes.begin(), bytes.end());
}

void write_text(const std::string& path, const std::string& text) {
    write_bytes(path, std::vector<std::uint8_t>(text.begin(), text.end()));
}

// Runs the work in a child process that is killed after 20 seconds, so that a
// wait that never ends (with every signal held back, say) fails the test
// instead of hanging it. Returns the work's status, or -1 when the child had
// to be killed or did not end by itself.
int in_child_within_a_bound(const std::function<int()>& work) {
    int ended[2];
    if (::pipe(ended) != 0) return -1;
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(ended[0]);
        ::_exit(work());  // the pipe's end closes with the child
    }
    ::close(ended[1]);
    pollfd end_of_child{ended[0], POLLIN, 0};
    if (::poll(&end_of_child, 1, 20000) == 0) ::kill(child, SIGKILL);
    ::close(ended[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Holds the file's lock through a descriptor of its own, as another run would.
int hold_lock(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    return fd >= 0 && ::flock(fd, LOCK_EX) == 0 ? fd : -1;
}

const std::string OLD_LINES = std::string(40, 'a') + "\n" + std::string(40, 'b') + "\n";
const std::string NEW_LINE = "{\"tool\":\"radioprog\",\"outcome\":\"a line longer than the room left\"}\n";

TEST(LockedAppend, ALineThatDoesNotFitLeavesTheLogAsItWas) {
    TempDir dir;
    const std::string log = dir.file("log.jsonl");
    write_text(log, OLD_LINES);  // 82 bytes: 18 left below the limit of 100
    FileError error;
    EXPECT_FALSE(with_full_disk([&] { return append_line_locked(log, NEW_LINE, false, &error); }));
    EXPECT_EQ(error.text, "File too large");
    EXPECT_EQ(text_of(log), OLD_LINES);
    EXPECT_TRUE(append_line_locked(log, NEW_LINE, false, &error));
    EXPECT_EQ(text_of(log), OLD_LINES + NEW_LINE);
}

TEST(LockedAppend, ALogThatEndsInsideALineGetsItsNewlineFirst) {
    TempDir dir;
    const std::string log = dir.file("log.jsonl");
    write_text(log, OLD_LINES + "{\"tool\":\"radi");  // another program's line cut short
    EXPECT_TRUE(append_line_locked(log, NEW_LINE, false, nullptr));
    EXPECT_EQ(text_of(log), OLD_LINES + "{\"tool\":\"radi\n" + NEW_LINE);
    write_text(log, "");
    EXPECT_TRUE(append_line_locked(log, NEW_LINE, false, nullptr));
    EXPECT_EQ(text_of(log), NEW_LINE);
}

TEST(LockedAppend, ALockHeldByAnotherIsWaitedForABoundedTimeOrUntilASignal) {
    TempDir dir;
    const std::string log = dir.file("log.jsonl");
    write_text(log, OLD_LINES);
    const struct {
        bool signal_arrived;
        std::string reason;
    } cases[] = {
        {false, "locked by another program for more than a second"},
        {true, "locked by another program; a signal ended the wait"},
    };
    for (const auto& c : cases) {
        const int status = in_child_within_a_bound([&] {
            if (hold_lock(log) < 0) return 10;
            if (c.signal_arrived) {
                install_cleanup_signal_handlers();
                ::raise(SIGTERM);               // recorded, for the run to act on later
            }
            FileError error;
            if (append_line_locked(log, NEW_LINE, false, &error)) return 11;
            if (error.text != c.reason || error.kind != FileErrorKind::in_use) return 12;
            return 0;
        });
        EXPECT_EQ(status, 0) << c.reason;
        EXPECT_EQ(text_of(log), OLD_LINES);
    }
}

}  // namespace
