#include "common/file_io.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <functional>
#include <thread>

#include "common/run_cleanup.h"
#include "common/signal_wait.h"

#include "tests/file_bytes.h"
#include "tests/full_disk.h"
#include "tests/temp_dir.h"

namespace {

const std::vector<std::uint8_t> OLD_CONTENT = {1, 2, 3};
const std::vector<std::uint8_t> NEW_CONTENT(872, 0x5A);

bool replace(const std::string& path, std::string* reason = nullptr) {
    return replace_file_atomically(path, NEW_CONTENT.data(), NEW_CONTENT.size(), reason);
}

std::size_t entries_in(const TempDir& dir) {
    return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(dir.path()), {}));
}

TEST(AtomicReplace, ReplacesContentAndKeepsPermissionBits) {
    TempDir dir;
    const std::string path = dir.file("unit.per");
    write_bytes(path, OLD_CONTENT);
    ::chmod(path.c_str(), 0640);
    ASSERT_TRUE(replace(path));
    EXPECT_EQ(read_bytes(path), NEW_CONTENT);
    struct stat st {};
    ::stat(path.c_str(), &st);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(entries_in(dir), 1u);
}

TEST(AtomicReplace, FailedWriteLeavesTheOldFileAndNoTemporary) {
    TempDir dir;
    const std::string path = dir.file("unit.per");
    write_bytes(path, OLD_CONTENT);
    std::string reason;
    const bool ok = with_full_disk([&] { return replace(path, &reason); });
    EXPECT_FALSE(ok);
    EXPECT_EQ(reason, "File too large");
    EXPECT_EQ(read_bytes(path), OLD_CONTENT);
    EXPECT_EQ(entries_in(dir), 1u);
}

TEST(AtomicReplace, ReplacesTheFileBehindASymbolicLink) {
    TempDir dir;
    write_bytes(dir.file("real.per"), OLD_CONTENT);
    std::filesystem::create_symlink(dir.file("real.per"), dir.file("link.per"));
    ASSERT_TRUE(replace(dir.file("link.per")));
    EXPECT_TRUE(std::filesystem::is_symlink(dir.file("link.per")));
    EXPECT_EQ(read_bytes(dir.file("real.per")), NEW_CONTENT);
}

TEST(AtomicReplace, RefusesFoldersAndMissingFolders) {
    TempDir dir;
    std::string reason;
    EXPECT_FALSE(replace(dir.file("no/such/folder.per"), &reason));
    EXPECT_EQ(reason, "No such file or directory");
    std::filesystem::create_directory(dir.file("folder"));
    EXPECT_FALSE(replace(dir.file("folder"), &reason));
    EXPECT_EQ(reason, "Is a directory");
    EXPECT_FALSE(replace("", &reason));
}

TEST(AtomicReplace, ADanglingLinkGetsItsTargetMade) {
    TempDir dir;
    std::filesystem::create_symlink("made.per", dir.file("link.per"));
    ASSERT_TRUE(replace(dir.file("link.per")));
    EXPECT_TRUE(std::filesystem::is_symlink(dir.file("link.per")));
    EXPECT_EQ(read_bytes(dir.file("made.per")), NEW_CONTENT);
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
        std::string reason;
        return !replace(path, &reason) && reason == "Permission denied";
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

TEST(AtomicCreate, MakesANewFileButNeverReplacesOne) {
    TempDir dir;
    const std::string path = dir.file("001_12-24-26.PER");
    ASSERT_TRUE(create_file_atomically(path, NEW_CONTENT.data(), NEW_CONTENT.size(), nullptr));
    EXPECT_EQ(read_bytes(path), NEW_CONTENT);
    std::string reason;
    EXPECT_FALSE(create_file_atomically(path, OLD_CONTENT.data(), OLD_CONTENT.size(), &reason));
    EXPECT_NE(reason.find("File exists"), std::string::npos) << reason;
    EXPECT_EQ(read_bytes(path), NEW_CONTENT);
    EXPECT_EQ(entries_in(dir), 1u);  // no temporary left behind
}

TEST(CanReplaceFile, RefusesWhatCannotBeSavedBeforeAnyWork) {
    TempDir dir;
    std::filesystem::create_directory(dir.file("folder"));
    ASSERT_EQ(::mkfifo(dir.file("fifo").c_str(), 0600), 0);
    const struct {
        std::string path;
        const char* reason;
    } cases[] = {
        {dir.file("no/such/unit.per"), "No such file or directory"},
        {dir.file("folder"), "Is a directory"},
        {dir.file("fifo"), "not a regular file"},
        {dir.file(std::string(300, 'x')), "File name too long"},
    };
    for (const auto& c : cases) {
        std::string reason;
        EXPECT_FALSE(can_replace_file(c.path, &reason)) << c.path;
        EXPECT_EQ(reason, c.reason) << c.path;
    }
    EXPECT_TRUE(can_replace_file(dir.file("new.per"), nullptr));
    EXPECT_FALSE(file_exists(dir.file("new.per")));
}

TEST(ReadFilePrefix, AFifoIsRefusedWithoutWaitingForAWriter) {
    TempDir dir;
    ASSERT_EQ(::mkfifo(dir.file("fifo").c_str(), 0600), 0);
    std::vector<std::uint8_t> content;
    std::string reason;
    EXPECT_FALSE(read_file_prefix(dir.file("fifo"), 872, FileOpenMode::read, content, &reason));
    EXPECT_EQ(reason, "not a regular file");
    EXPECT_FALSE(read_file_prefix("/dev/zero", 872, FileOpenMode::read, content, &reason));
    EXPECT_EQ(reason, "not a regular file");
}

TEST(FileLock, ASecondHolderIsRefusedUntilTheFirstLetsGo) {
    TempDir dir;
    const std::string path = dir.file("unit.per");
    write_bytes(path, OLD_CONTENT);
    FileLock first, second;
    ASSERT_TRUE(lock_file(first, path, nullptr));
    std::string reason;
    EXPECT_FALSE(lock_file(second, path, &reason));
    EXPECT_EQ(reason, "in use by another program");
    unlock_file(first);
    EXPECT_TRUE(lock_file(second, path, nullptr));
    unlock_file(second);
}

// A run that saved renamed a new file into place while this one waited to
// lock the old one: the new file is the one locked and read.
TEST(LockedFile, LocksTheFileTheNameLeadsToFromTheReadToTheSave) {
    TempDir dir;
    const std::string path = dir.file("unit.per");
    write_bytes(path, OLD_CONTENT);
    {
        LockedFile first;
        ASSERT_TRUE(lock_and_read_file(first, path, 872, nullptr));
        EXPECT_EQ(first.content, OLD_CONTENT);
        LockedFile second;
        std::string reason;
        EXPECT_FALSE(lock_and_read_file(second, path, 872, &reason));
        EXPECT_EQ(reason, "in use by another program");
        ASSERT_TRUE(save_locked_file(first, path, NEW_CONTENT.data(), NEW_CONTENT.size(), nullptr));
        // The old file's lock no longer keeps anyone off the new one.
        ASSERT_TRUE(lock_and_read_file(second, path, 872, nullptr));
        EXPECT_EQ(second.content, NEW_CONTENT);
    }
    // Replaced behind the lock's back: not saved over.
    LockedFile held;
    ASSERT_TRUE(lock_and_read_file(held, path, 872, nullptr));
    ASSERT_TRUE(replace(path));
    std::string reason;
    EXPECT_FALSE(save_locked_file(held, path, OLD_CONTENT.data(), OLD_CONTENT.size(), &reason));
    EXPECT_EQ(reason, "another program replaced or removed it meanwhile");
    EXPECT_EQ(read_bytes(path), NEW_CONTENT);
    LockedFile missing;
    EXPECT_TRUE(lock_file_to_replace(missing, dir.file("new.per"), nullptr));
    EXPECT_FALSE(lock_and_read_file(missing, dir.file("new.per"), 872, &reason));
    EXPECT_EQ(reason, "No such file or directory");
}

TEST(NamesSameFile, AlsoForAFileNotMadeYet) {
    TempDir dir;
    std::filesystem::create_directory(dir.file("sub"));
    write_bytes(dir.file("here.per"), OLD_CONTENT);
    std::filesystem::create_symlink(dir.file("new.per"), dir.file("link.per"));
    EXPECT_TRUE(names_same_file(dir.file("here.per"), dir.file("sub/../here.per")));
    EXPECT_TRUE(names_same_file(dir.file("new.per"), dir.file("sub/../new.per")));
    EXPECT_TRUE(names_same_file(dir.file("link.per"), dir.file("new.per")));
    EXPECT_FALSE(names_same_file(dir.file("new.per"), dir.file("here.per")));
    EXPECT_FALSE(names_same_file(dir.file("new.per"), dir.file("sub/new.per")));
    EXPECT_FALSE(names_same_file(dir.file("new.per"), ""));
}

TEST(OpenFileToAppend, NeverWaitsAndTakesOnlyFilesAndReadFifos) {
    TempDir dir;
    ASSERT_EQ(::mkfifo(dir.file("fifo").c_str(), 0600), 0);
    std::filesystem::create_directory(dir.file("folder"));
    const std::pair<std::string, const char*> refused[] = {
        {dir.file("fifo"), "a FIFO without a reader"},
        {dir.file("folder"), "Is a directory"},
        {"/dev/null", "not a regular file"},
        {dir.file("no/such"), "No such file or directory"},
    };
    for (const auto& [path, why] : refused) {
        std::string reason;
        EXPECT_EQ(open_file_to_append(path, &reason), nullptr) << path;
        EXPECT_EQ(reason, why) << path;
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

TEST(FileExists, TellsMissingFromPresent) {
    TempDir dir;
    write_bytes(dir.file("here"), OLD_CONTENT);
    EXPECT_TRUE(file_exists(dir.file("here")));
    EXPECT_FALSE(file_exists(dir.file("missing")));
    EXPECT_FALSE(file_exists(""));
}

}  // namespace
