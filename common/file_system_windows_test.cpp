// What the Windows side of the file seam must do as Linux does: the atomic
// save, the refusals, the lock that keeps a second tool off but lets others
// read, and UTF-8 names that reach the file system as the same characters.
#include <windows.h>

#include <gtest/gtest.h>

#include "tests/file_test_fixture.h"
#include "tests/file_bytes.h"
#include "tests/temp_dir.h"

namespace {

std::wstring only_entry_name(const TempDir& dir) {
    WIN32_FIND_DATAW found{};
    const std::wstring pattern = dir.path().wstring() + L"\\*";
    HANDLE search = FindFirstFileW(pattern.c_str(), &found);
    std::wstring name;
    do {
        if (std::wstring(found.cFileName) != L"." && std::wstring(found.cFileName) != L"..") name = found.cFileName;
    } while (FindNextFileW(search, &found));
    FindClose(search);
    return name;
}

}  // namespace

TEST(WindowsFiles, AUtf8NameIsTheSameNameForWindows) {
    TempDir dir;
    // The folder's name is ASCII; the file's is put on in UTF-8 ("Funkgerät №7.PER").
    const std::string path = dir.path().string() + "\\Funkger\xC3\xA4t \xE2\x84\x96" "7.PER";
    ASSERT_TRUE(create_file_atomically(path, NEW_CONTENT.data(), NEW_CONTENT.size(), nullptr));
    EXPECT_EQ(only_entry_name(dir), L"Funkger\u00E4t \u21167.PER");
    std::vector<std::uint8_t> content;
    ASSERT_TRUE(read_file_prefix(path, 1000, FileOpenMode::read, content, nullptr));
    EXPECT_EQ(content, NEW_CONTENT);
    EXPECT_TRUE(replace(path));
    EXPECT_EQ(entries_in(dir), 1u);
}

TEST(WindowsFiles, TheSaveReplacesWholeAndRefusesWhatLinuxRefuses) {
    TempDir dir;
    const std::string path = dir.file("unit.per");
    write_bytes(path, OLD_CONTENT);
    FileError error;
    EXPECT_FALSE(create_file_atomically(path, NEW_CONTENT.data(), NEW_CONTENT.size(), &error));
    EXPECT_EQ(error.text, "File exists");
    EXPECT_EQ(error.kind, FileErrorKind::exists);
    ASSERT_TRUE(replace(path));
    EXPECT_EQ(read_bytes(path), NEW_CONTENT);

    const std::string read_only = dir.file("kept.per");
    write_bytes(read_only, OLD_CONTENT);
    SetFileAttributesW(std::filesystem::path(read_only).wstring().c_str(), FILE_ATTRIBUTE_READONLY);
    // Said by the check that comes before the port, not only by the save after the radio was written.
    error = {};
    EXPECT_FALSE(can_replace_file(read_only, &error));
    EXPECT_EQ(error.text, "Permission denied");
    EXPECT_FALSE(replace(read_only, &error));
    EXPECT_EQ(error.text, "Permission denied");
    EXPECT_EQ(error.kind, FileErrorKind::denied);
    EXPECT_EQ(file_error_words(error),
              "Permission denied: the file's Read-only attribute is set (clear it in the file's Properties, or with "
              "attrib -r)");
    EXPECT_EQ(read_bytes(read_only), OLD_CONTENT);
    SetFileAttributesW(std::filesystem::path(read_only).wstring().c_str(), FILE_ATTRIBUTE_NORMAL);

    EXPECT_FALSE(replace(dir.file("no folder\\unit.per"), &error));
    EXPECT_EQ(error.text, "No such file or directory");
    EXPECT_EQ(error.kind, FileErrorKind::missing);
    EXPECT_FALSE(replace(dir.path().string(), &error));
    EXPECT_EQ(error.text, "Is a directory");
    EXPECT_EQ(error.kind, FileErrorKind::folder);
    EXPECT_EQ(entries_in(dir), 2u);  // no temporary left behind
}

TEST(WindowsFiles, ANameOfThreeHundredCharactersIsSavedReadAndLocked) {
    TempDir dir;
    std::string folder = dir.path().string();
    for (const char c : {'d', 'e'}) {
        folder += "\\" + std::string(100, c);
        ASSERT_TRUE(CreateDirectoryW((L"\\\\?\\" + std::filesystem::absolute(folder).wstring()).c_str(), nullptr));
    }
    const std::string path = folder + "\\" + std::string(300 - folder.size() - 5, 'f') + ".PER";
    ASSERT_EQ(path.size(), 300u);
    FileError error;
    ASSERT_TRUE(create_file_atomically(path, OLD_CONTENT.data(), OLD_CONTENT.size(), &error)) << error.text;
    EXPECT_TRUE(can_replace_file(path, &error)) << error.text;
    EXPECT_EQ(kind_of_file(path), FileKind::regular);
    {
        const FileLock lock = lock_file(path, &error);
        EXPECT_TRUE(lock.held()) << error.text;
    }
    EXPECT_TRUE(replace(path, &error)) << error.text;
    std::vector<std::uint8_t> content;
    ASSERT_TRUE(read_file_prefix(path, 1000, FileOpenMode::read, content, &error)) << error.text;
    EXPECT_EQ(content, NEW_CONTENT);
    EXPECT_TRUE(names_same_file(path, folder + "\\.\\" + path.substr(folder.size() + 1)));
    DeleteFileW((L"\\\\?\\" + std::filesystem::absolute(path).wstring()).c_str());
    for (int i = 0; i < 2; ++i) {
        RemoveDirectoryW((L"\\\\?\\" + std::filesystem::absolute(folder).wstring()).c_str());
        folder = folder.substr(0, folder.rfind('\\'));
    }
}

TEST(WindowsFiles, TheLockedFileKeepsASecondToolOffButNotAReader) {
    TempDir dir;
    const std::string path = dir.file("unit.per");
    write_bytes(path, OLD_CONTENT);
    LockedFile first;
    ASSERT_TRUE(lock_and_read_file(first, path, 1000, nullptr));
    EXPECT_EQ(first.content, OLD_CONTENT);
    LockedFile second;
    FileError error;
    EXPECT_FALSE(lock_and_read_file(second, path, 1000, &error));
    EXPECT_EQ(error.text, "in use by another program");
    EXPECT_EQ(error.kind, FileErrorKind::in_use);
    // Windows' locks are mandatory: the lock's byte lies beyond the file, so others still read it.
    EXPECT_EQ(read_bytes(path), OLD_CONTENT);
    EXPECT_TRUE(save_locked_file(first, path, NEW_CONTENT.data(), NEW_CONTENT.size(), nullptr));
    EXPECT_EQ(read_bytes(path), NEW_CONTENT);
    // Names are compared as Windows compares them, letter case aside.
    EXPECT_TRUE(names_same_file(path, dir.file("UNIT.PER")));
    EXPECT_TRUE(names_same_file(dir.file("new.per"), dir.file("NEW.per")));
}
