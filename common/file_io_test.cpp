/*
 * Runs the atomic save, the lock and the name comparisons on real files, each test in a TempDir of
 * its own. The save tests check what is left on disk as well as the result: content, permission
 * bits, links and stray temporaries. The lock tests play two programs within one process, which
 * works because flock sets separate opens of a file against each other.
 */
#include "common/file_io.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <utility>

#include "tests/file_test_fixture.h"
#include "tests/file_bytes.h"
#include "tests/temp_dir.h"

namespace {

TEST(AtomicReplace, ReplacesContentAndKeepsPermissionBits) {
    TempDir dir;
    const std::string path = dir.file("unit.per");
    write_bytes(path, OLD_CONTENT);
    namespace fs = std::filesystem;
    // Mode 0640 is neither the 0600 mkstemp gives the temporary nor the 0644 a new file gets under
    // the common umask 022, so bits that were not carried over would show.
    const fs::perms mode = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read;
    fs::permissions(path, mode);
    ASSERT_TRUE(replace(path));
    EXPECT_EQ(read_bytes(path), NEW_CONTENT);
    EXPECT_EQ(fs::status(path).permissions(), mode);
    EXPECT_EQ(entries_in(dir), 1u);
}

TEST(AtomicReplace, ReplacesTheFileBehindASymbolicLink) {
    TempDir dir;
    write_bytes(dir.file("real.per"), OLD_CONTENT);
    std::filesystem::create_symlink(dir.file("real.per"), dir.file("link.per"));
    ASSERT_TRUE(replace(dir.file("link.per")));
    // A rename onto the link's own name would have put a regular file there; the save resolves the
    // link first and renames onto its target.
    EXPECT_TRUE(std::filesystem::is_symlink(dir.file("link.per")));
    EXPECT_EQ(read_bytes(dir.file("real.per")), NEW_CONTENT);
}

TEST(AtomicReplace, RefusesFoldersAndMissingFolders) {
    TempDir dir;
    FileError error;
    EXPECT_FALSE(replace(dir.file("no/such/folder.per"), &error));
    // The refusal comes from can_replace_file, which looks at the folder before a temporary is
    // made.
    EXPECT_EQ(error.text, "No such file or directory");
    std::filesystem::create_directory(dir.file("folder"));
    EXPECT_FALSE(replace(dir.file("folder"), &error));
    EXPECT_EQ(error.text, "Is a directory");
    EXPECT_FALSE(replace("", &error));
}

TEST(AtomicReplace, ADanglingLinkGetsItsTargetMade) {
    TempDir dir;
    // The target is relative, so it has to be taken from the link's folder and not from the
    // working directory.
    std::filesystem::create_symlink("made.per", dir.file("link.per"));
    ASSERT_TRUE(replace(dir.file("link.per")));
    EXPECT_TRUE(std::filesystem::is_symlink(dir.file("link.per")));
    EXPECT_EQ(read_bytes(dir.file("made.per")), NEW_CONTENT);
}

TEST(AtomicCreate, MakesANewFileButNeverReplacesOne) {
    TempDir dir;
    const std::string path = dir.file("001_12-24-26.PER");
    ASSERT_TRUE(create_file_atomically(path, NEW_CONTENT.data(), NEW_CONTENT.size(), nullptr));
    EXPECT_EQ(read_bytes(path), NEW_CONTENT);
    FileError error;
    // Refused by the look at the target before the new bytes are written; the link(2) step covers
    // a file that appears later.
    EXPECT_FALSE(create_file_atomically(path, OLD_CONTENT.data(), OLD_CONTENT.size(), &error));
    EXPECT_NE(error.text.find("File exists"), std::string::npos) << error.text;
    EXPECT_EQ(error.kind, FileErrorKind::exists);
    EXPECT_EQ(read_bytes(path), NEW_CONTENT);
    EXPECT_EQ(entries_in(dir), 1u);  // no temporary left behind
}

TEST(FileLock, ASecondHolderIsRefusedUntilTheFirstLetsGo) {
    TempDir dir;
    const std::string path = dir.file("unit.per");
    write_bytes(path, OLD_CONTENT);
    FileLock first = lock_file(path, nullptr);
    ASSERT_TRUE(first.held());
    FileError error;
    // A second open in the same process conflicts just as another program's would.
    EXPECT_FALSE(lock_file(path, &error).held());
    EXPECT_EQ(error.text, "in use by another program");
    EXPECT_EQ(error.kind, FileErrorKind::in_use);
    // The lock moves to a new owner and ends with it.
    {
        const FileLock moved = std::move(first);
        // Reading the moved-from lock is intended: the move leaves it with NO_HANDLE, so the
        // descriptor is closed once, by the new owner.
        EXPECT_FALSE(first.held());
        EXPECT_FALSE(lock_file(path, nullptr).held());
    }
    EXPECT_TRUE(lock_file(path, nullptr).held());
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
        // 872 is only an upper limit: the content is cut to the bytes read, so a shorter file
        // compares equal.
        EXPECT_EQ(first.content, OLD_CONTENT);
        LockedFile second;
        FileError error;
        EXPECT_FALSE(lock_and_read_file(second, path, 872, &error));
        EXPECT_EQ(error.text, "in use by another program");
        // The save renames a new file into place, while first goes on holding the lock of the old
        // one.
        ASSERT_TRUE(save_locked_file(first, path, NEW_CONTENT.data(), NEW_CONTENT.size(), nullptr));
        // The old file's lock no longer keeps anyone off the new one.
        ASSERT_TRUE(lock_and_read_file(second, path, 872, nullptr));
        EXPECT_EQ(second.content, NEW_CONTENT);
    }
    // Replaced behind the lock's back: not saved over.
    LockedFile held;
    ASSERT_TRUE(lock_and_read_file(held, path, 872, nullptr));
    // The lock is advisory and does not stop a rename by a writer that does not ask for it.
    ASSERT_TRUE(replace(path));
    FileError error;
    EXPECT_FALSE(save_locked_file(held, path, OLD_CONTENT.data(), OLD_CONTENT.size(), &error));
    EXPECT_EQ(error.text, "another program replaced or removed it meanwhile");
    EXPECT_EQ(read_bytes(path), NEW_CONTENT);
    LockedFile missing;
    // A missing file may be locked for replacing, with no lock held, but not for reading, which
    // needs content.
    EXPECT_TRUE(lock_file_to_replace(missing, dir.file("new.per"), nullptr));
    EXPECT_FALSE(lock_and_read_file(missing, dir.file("new.per"), 872, &error));
    EXPECT_EQ(error.text, "No such file or directory");
}

TEST(NamesSameFile, AlsoForAFileNotMadeYet) {
    TempDir dir;
    std::filesystem::create_directory(dir.file("sub"));
    write_bytes(dir.file("here.per"), OLD_CONTENT);
    std::filesystem::create_symlink(dir.file("new.per"), dir.file("link.per"));
    // Both names exist, so device and inode decide.
    EXPECT_TRUE(names_same_file(dir.file("here.per"), dir.file("sub/../here.per")));
    // Neither exists: the folders are resolved, which removes "sub/..", and the last name is
    // compared.
    EXPECT_TRUE(names_same_file(dir.file("new.per"), dir.file("sub/../new.per")));
    // The link dangles, so it is followed by hand to new.per before the comparison.
    EXPECT_TRUE(names_same_file(dir.file("link.per"), dir.file("new.per")));
    // Only one exists: its identity is compared with the 0/0 of the missing one and differs.
    EXPECT_FALSE(names_same_file(dir.file("new.per"), dir.file("here.per")));
    // The same last name in another folder is another file.
    EXPECT_FALSE(names_same_file(dir.file("new.per"), dir.file("sub/new.per")));
    EXPECT_FALSE(names_same_file(dir.file("new.per"), ""));
}

TEST(FileExists, TellsMissingFromPresent) {
    TempDir dir;
    write_bytes(dir.file("here"), OLD_CONTENT);
    EXPECT_TRUE(file_exists(dir.file("here")));
    EXPECT_FALSE(file_exists(dir.file("missing")));
    // An empty name is turned down before the system is asked.
    EXPECT_FALSE(file_exists(""));
}

}  // namespace
