// What only the POSIX files do: owners and other users, FIFOs, a file size
// limit, a signal in the middle of a save.
#include "common/file_system.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <functional>
#include <thread>

#include "tests/file_test_fixture.h"
#include "common/run_cleanup.h"
#include "common/signal_wait.h"
#include "tests/file_bytes.h"
#include "tests/full_disk_posix.h"
#include "tests/temp_dir.h"

namespace {

TEST(AtomicReplace, FailedWriteLeavesTheOldFileAndNoTemporary) {
    TempDir dir;
    const std::string path = dir.file("unit.per");
    write_bytes(path, OLD_CONTENT);
    FileError error;
    const bool ok = with_full_disk([&] { return replace(path, &error); });
    EXPECT_FALSE(ok);
    EXPECT_EQ(error.text, "File too large");
    EXPECT_EQ(read_bytes(path), OLD_CONTENT);
    EXPECT_EQ(entries_in(dir), 1u);
}

constexpr uid_t OTHER_USER = 65534;

// Runs check in a child process that has become OTHER_USER when this process
// is root (root may write any file), in this process otherwise.
bool as_unprivileged_user(const std::function<bool()>& check) {
    if (::geteuid() != 0) return check();
    const pid_t child = ::fork();
    if (child == 0) {
        const bool dropped = ::setresgid(OTHER_USER, OTHER_USER, OTHER_USER) == 0 &&
                             ::setresuid(OTHER_USER, OTHER_USER, OTHER_USER) == 0;
        ::_exit(dropped && check() ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST(AtomicReplace, AWriteProtectedFileIsNotReplaced) {
    TempDir dir;
    ::chmod(dir.path().c_str(), 0777);
    const std::string path = dir.file("unit.per");
    write_bytes(path, OLD_CONTENT);
    ::chmod(path.c_str(), 0444);
    EXPECT_TRUE(as_unprivileged_user([&] {
        FileError error;
        return !replace(path, &error) && error.text == "Permission denied" && error.kind == FileErrorKind::denied;
    }));
    EXPECT_EQ(read_bytes(path), OLD_CONTENT);
    EXPECT_EQ(entries_in(dir), 1u);
}

TEST(AtomicReplace, KeepsTheOwnerOfTheFileReplaced) {
    if (::geteuid() != 0) GTEST_SKIP() << "giving a file away needs root";
    TempDir dir;
    const std::string path = dir.file("unit.per");
    write_bytes(path, OLD_CONTENT);
    ASSERT_EQ(::chown(path.c_str(), OTHER_USER, OTHER_USER), 0);
    ASSERT_TRUE(replace(path));
    struct stat st {};
    ::stat(path.c_str(), &st);
    EXPECT_EQ(st.st_uid, OTHER_USER);
    EXPECT_EQ(st.st_gid, OTHER_USER);
}

TEST(AtomicReplace, ASignalDuringTheSaveLeavesNoTemporary) {
    TempDir dir;
    const std::string path = dir.file("unit.per");
    for (int attempt = 0; attempt < 40; ++attempt) {
        const pid_t child = ::fork();
        if (child == 0) {
            RunCleanups cleanups;
            install_cleanup_signal_handlers();
            for (;;) {
                replace(path);
                act_on_pending_signal(cleanups);  // the signal held back during the save
            }
        }
        std::this_thread::sleep_for(std::chrono::microseconds(200 + 150 * attempt));
        ::kill(child, SIGTERM);
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM);
        EXPECT_LE(entries_in(dir), 1u) << "attempt " << attempt;
        if (file_exists(path)) {
            EXPECT_EQ(read_bytes(path), NEW_CONTENT);
        }
    }
}

TEST(CanReplaceFile, RefusesWhatCannotBeSavedBeforeAnyWork) {
    TempDir dir;
    std::filesystem::create_directory(dir.file("folder"));
    ASSERT_EQ(::mkfifo(dir.file("fifo").c_str(), 0600), 0);
    const struct {
        std::string path;
        const char* reason;
        FileErrorKind kind;
    } cases[] = {
        {dir.file("no/such/unit.per"), "No such file or directory", FileErrorKind::missing},
        {dir.file("folder"), "Is a directory", FileErrorKind::folder},
        {dir.file("fifo"), "not a regular file", FileErrorKind::not_regular},
        {dir.file(std::string(300, 'x')), "File name too long", FileErrorKind::other},
    };
    for (const auto& c : cases) {
        FileError error;
        EXPECT_FALSE(can_replace_file(c.path, &error)) << c.path;
        EXPECT_EQ(error.text, c.reason) << c.path;
        EXPECT_EQ(error.kind, c.kind) << c.path;
    }
    EXPECT_TRUE(can_replace_file(dir.file("new.per"), nullptr));
    EXPECT_FALSE(file_exists(dir.file("new.per")));
}

TEST(ReadFilePrefix, AFifoIsRefusedWithoutWaitingForAWriter) {
    TempDir dir;
    ASSERT_EQ(::mkfifo(dir.file("fifo").c_str(), 0600), 0);
    std::vector<std::uint8_t> content;
    for (const std::string& special : {dir.file("fifo"), std::string("/dev/zero")}) {
        FileError error;
        EXPECT_FALSE(read_file_prefix(special, 872, FileOpenMode::read, content, &error)) << special;
        EXPECT_EQ(error.text, "not a regular file") << special;
        EXPECT_EQ(error.kind, FileErrorKind::not_regular) << special;
    }
}

TEST(OpenFileToAppend, NeverWaitsAndTakesOnlyFilesAndReadFifos) {
    TempDir dir;
    ASSERT_EQ(::mkfifo(dir.file("fifo").c_str(), 0600), 0);
    std::filesystem::create_directory(dir.file("folder"));
    const struct {
        std::string path;
        const char* why;
        FileErrorKind kind;
    } refused[] = {
        {dir.file("fifo"), "a FIFO without a reader", FileErrorKind::no_reader},
        {dir.file("folder"), "Is a directory", FileErrorKind::folder},
        {"/dev/null", "not a regular file", FileErrorKind::not_regular},
        {dir.file("no/such"), "No such file or directory", FileErrorKind::missing},
    };
    for (const auto& [path, why, kind] : refused) {
        FileError error;
        EXPECT_EQ(open_file_to_append(path, &error), nullptr) << path;
        EXPECT_EQ(error.text, why) << path;
        EXPECT_EQ(error.kind, kind) << path;
    }
    const int reader = ::open(dir.file("fifo").c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    std::FILE* fifo = open_file_to_append(dir.file("fifo"), nullptr);
    EXPECT_NE(fifo, nullptr);
    if (fifo) std::fclose(fifo);
    ::close(reader);
    write_bytes(dir.file("trace"), OLD_CONTENT);
    std::FILE* file = open_file_to_append(dir.file("trace"), nullptr);
    ASSERT_NE(file, nullptr);
    std::fputc(4, file);
    std::fclose(file);
    EXPECT_EQ(read_bytes(dir.file("trace")), (std::vector<std::uint8_t>{1, 2, 3, 4}));
}

}  // namespace
