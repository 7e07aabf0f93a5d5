#include "common/file_io.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <filesystem>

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

TEST(FileExists, TellsMissingFromPresent) {
    TempDir dir;
    write_bytes(dir.file("here"), OLD_CONTENT);
    EXPECT_TRUE(file_exists(dir.file("here")));
    EXPECT_FALSE(file_exists(dir.file("missing")));
    EXPECT_FALSE(file_exists(""));
}

}  // namespace
