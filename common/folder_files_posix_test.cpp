// What only POSIX makes in a test: symbolic links, a temporary another save
// still holds, a file another process holds, and a program that keeps swapping a name for a link while the
// saves go on.
#include <gtest/gtest.h>
#include <sys/file.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <thread>

#include "common/folder_files.h"
#include "tests/file_bytes.h"
#include "tests/file_test_fixture.h"

namespace {

namespace fs = std::filesystem;

class FolderFilesPosix : public ::testing::Test {
protected:
    FolderFilesPosix() {
        fs::create_directory(folder());
        write_bytes(outside("OUT.PER"), OLD_CONTENT);
    }
    std::string folder() const { return dir.file("files"); }
    std::string inside(const std::string& name) const { return folder() + "/" + name; }
    std::string outside(const std::string& name) const { return dir.file(name); }
    bool put(const std::string& name, PutInPlace how, const LockedFile* locked = nullptr, FileError* error = nullptr) {
        return put_in_folder(folder(), name, NEW_CONTENT.data(), NEW_CONTENT.size(), how, locked, error);
    }
    TempDir dir{"folderlinks"};
};

TEST_F(FolderFilesPosix, ALinkIsNeitherReadNorLockedNorWrittenThroughAlsoOneToNothing) {
    fs::create_symlink(outside("OUT.PER"), inside("LINK.PER"));
    fs::create_symlink(outside("MISSING.PER"), inside("GHOST.PER"));
    for (const char* name : {"LINK.PER", "GHOST.PER"}) {
        SCOPED_TRACE(name);
        std::vector<std::uint8_t> content;
        LockedFile locked;
        FileError error;
        EXPECT_TRUE(exists_in_folder(folder(), name));
        EXPECT_FALSE(read_in_folder(folder(), name, 872, content, &error));
        EXPECT_FALSE(lock_and_read_in_folder(folder(), name, 872, locked, &error));
        EXPECT_FALSE(put(name, PutInPlace::only_if_absent, nullptr, &error));
        EXPECT_FALSE(put(name, PutInPlace::replace, nullptr, &error));
        EXPECT_NE(error.text.find("symbolic link"), std::string::npos) << error.text;
        EXPECT_TRUE(fs::is_symlink(inside(name)));
    }
    EXPECT_EQ(read_bytes(outside("OUT.PER")), OLD_CONTENT);
    EXPECT_FALSE(fs::exists(outside("MISSING.PER")));
}

TEST_F(FolderFilesPosix, ATemporaryAnotherSaveStillHoldsIsLeftAlone) {
    write_bytes(inside("UNIT7.PER"), OLD_CONTENT);
    write_bytes(inside("UNIT7.PER.Held01"), {1});
    const int held = ::open(inside("UNIT7.PER.Held01").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);
    FileError error;
    EXPECT_TRUE(put("UNIT7.PER", PutInPlace::replace, nullptr, &error)) << error.text;
    EXPECT_TRUE(fs::exists(inside("UNIT7.PER.Held01")));
    ::close(held);
}

// The refusal names the program that holds the file and its process, as
// one of a file named by its path does.
TEST_F(FolderFilesPosix, AFileAnotherProgramHoldsIsRefusedWithTheHoldersProcess) {
    write_bytes(inside("UNIT7.PER"), OLD_CONTENT);
    int locked[2], released[2];
    ASSERT_EQ(::pipe(locked), 0);
    ASSERT_EQ(::pipe(released), 0);
    const pid_t holder = ::fork();
    if (holder == 0) {
        ::close(released[1]);
        const int fd = ::open(inside("UNIT7.PER").c_str(), O_RDONLY | O_CLOEXEC);
        char byte = fd >= 0 && ::flock(fd, LOCK_EX) == 0 ? 'y' : 'n';
        (void)!::write(locked[1], &byte, 1);
        (void)!::read(released[0], &byte, 1);  // until the test closes its end
        ::_exit(0);
    }
    ::close(released[0]);
    char byte = 0;
    ASSERT_EQ(::read(locked[0], &byte, 1), 1);
    EXPECT_EQ(byte, 'y');
    LockedFile second;
    FileError error;
    EXPECT_FALSE(lock_and_read_in_folder(folder(), "UNIT7.PER", 872, second, &error));
    EXPECT_EQ(error.kind, FileErrorKind::in_use);
    EXPECT_NE(error.text.find("in use by another program: "), std::string::npos) << error.text;
    EXPECT_NE(error.text.find(" (pid " + std::to_string(holder) + ")"), std::string::npos) << error.text;
    ::close(released[1]);
    ::close(locked[0]);
    ::close(locked[1]);
    int status = 0;
    ::waitpid(holder, &status, 0);
}

// (Windows refuses the rename over a file another handle holds.)
TEST_F(FolderFilesPosix, ASaveUnderALockIsRefusedWhenAnotherProgramReplacedTheFileMeanwhile) {
    write_bytes(inside("UNIT7.PER"), OLD_CONTENT);
    LockedFile locked;
    FileError error;
    ASSERT_TRUE(lock_and_read_in_folder(folder(), "UNIT7.PER", 872, locked, &error)) << error.text;
    write_bytes(inside("OTHER.PER"), {9});
    fs::rename(inside("OTHER.PER"), inside("UNIT7.PER"));
    EXPECT_FALSE(put("UNIT7.PER", PutInPlace::replace, &locked, &error));
    EXPECT_NE(error.text.find("replaced or removed"), std::string::npos) << error.text;
    EXPECT_EQ(read_bytes(inside("UNIT7.PER")), std::vector<std::uint8_t>{9});
    EXPECT_EQ(std::distance(fs::directory_iterator(folder()), {}), 1);
}

// A program swaps the name between a file and a link to a personality outside
// the folder as fast as it can while 2,000 saves go on: a save is refused when
// the name is a link or no longer the file it locked, and whatever each one
// answers, the file outside never changes.
TEST_F(FolderFilesPosix, SavesAgainstANameSwappedForALinkNeverWriteOutsideTheFolder) {
    write_bytes(inside("UNIT7.PER"), OLD_CONTENT);
    std::atomic<bool> saving{true};
    std::thread swapper([&] {
        for (unsigned round = 0; saving; ++round) {
            std::error_code ignored;
            if (round % 2)
                fs::create_symlink(outside("OUT.PER"), inside("swap"), ignored);
            else
                write_bytes(inside("swap"), OLD_CONTENT);
            fs::rename(inside("swap"), inside("UNIT7.PER"), ignored);
        }
    });
    int locked_ones = 0;
    for (int i = 0; i < 2000; ++i) {
        LockedFile locked;
        if (!lock_and_read_in_folder(folder(), "UNIT7.PER", 872, locked, nullptr)) continue;
        ++locked_ones;
        put("UNIT7.PER", PutInPlace::replace, &locked);
        put("UNIT7.PER", PutInPlace::replace);  // no lock: the name is looked at once, then renamed over
    }
    saving = false;
    swapper.join();
    EXPECT_GT(locked_ones, 0) << "no save reached its write: the race was not run";
    EXPECT_EQ(read_bytes(outside("OUT.PER")), OLD_CONTENT);
    EXPECT_EQ(entries_in(dir), 2u) << "something was made beside the folder";
}

}  // namespace
