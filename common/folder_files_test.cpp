// Files inside a folder on every platform (under Wine too): what is read,
// locked and put in place, and a killed save's temporary removed by the next.
#include "common/folder_files.h"

#include <gtest/gtest.h>

#include "tests/file_bytes.h"
#include "tests/file_test_fixture.h"

namespace {

class FolderFiles : public ::testing::Test {
protected:
    std::string folder() const { return dir.path().string(); }
    std::string file(const std::string& name) const { return dir.file(name); }
    bool put(const std::string& name, PutInPlace how, const LockedFile* locked = nullptr, FileError* error = nullptr) {
        return put_in_folder(folder(), name, NEW_CONTENT.data(), NEW_CONTENT.size(), how, locked, error);
    }
    TempDir dir{"folderfiles"};
};

TEST_F(FolderFiles, ANewFileIsMadeOnceAndAnExistingOneReplacedUnderItsLock) {
    FileError error;
    EXPECT_FALSE(exists_in_folder(folder(), "UNIT7.PER"));
    ASSERT_TRUE(put("UNIT7.PER", PutInPlace::only_if_absent, nullptr, &error)) << error.text;
    EXPECT_EQ(read_bytes(file("UNIT7.PER")), NEW_CONTENT);
    EXPECT_FALSE(put("UNIT7.PER", PutInPlace::only_if_absent, nullptr, &error));
    EXPECT_EQ(error.kind, FileErrorKind::exists);

    write_bytes(file("UNIT7.PER"), OLD_CONTENT);
    LockedFile locked;
    ASSERT_TRUE(lock_and_read_in_folder(folder(), "UNIT7.PER", 872, locked, &error)) << error.text;
    EXPECT_EQ(locked.content, OLD_CONTENT);
    LockedFile second;
    EXPECT_FALSE(lock_and_read_in_folder(folder(), "UNIT7.PER", 872, second, &error));
    EXPECT_EQ(error.kind, FileErrorKind::in_use);
    ASSERT_TRUE(put("UNIT7.PER", PutInPlace::replace, &locked, &error)) << error.text;
    std::vector<std::uint8_t> content;
    ASSERT_TRUE(read_in_folder(folder(), "UNIT7.PER", 872, content, &error)) << error.text;
    EXPECT_EQ(content, NEW_CONTENT);
    locked.lock.release();  // Windows may keep the file replaced while a handle holds it
    EXPECT_EQ(entries_in(dir), 1u) << "a temporary was left";
}

TEST_F(FolderFiles, AKilledSavesTemporaryIsRemovedByTheNextSaveOfThatFileAlone) {
    write_bytes(file("UNIT7.PER"), OLD_CONTENT);
    for (const char* left : {"UNIT7.PER.Ab3xQ9", "UNIT7.PER.000000"}) write_bytes(file(left), {1});
    // Not a save's temporary of UNIT7.PER: kept.
    for (const char* other : {"UNIT7.PER.notes", "UNIT7.PER.Ab3xQ9.txt", "UHF.PER.Ab3xQ9"}) write_bytes(file(other), {2});
    FileError error;
    ASSERT_TRUE(put("UNIT7.PER", PutInPlace::replace, nullptr, &error)) << error.text;
    EXPECT_FALSE(std::filesystem::exists(file("UNIT7.PER.Ab3xQ9")));
    EXPECT_FALSE(std::filesystem::exists(file("UNIT7.PER.000000")));
    EXPECT_EQ(entries_in(dir), 4u);
}

TEST_F(FolderFiles, NamesOfATemporaryAreTheFilesNameADotAndSixLettersOrDigits) {
    const struct {
        const char* entry;
        bool temporary;
    } cases[] = {{"A.PER.x1Y2z3", true}, {"A.PER.x1Y2z", false}, {"A.PER.x1Y2z34", false},
                 {"A.PER.x1Y2-3", false}, {"B.PER.x1Y2z3", false}, {"A.PERx1Y2z3x", false}};
    for (const auto& c : cases) EXPECT_EQ(is_temporary_of(c.entry, "A.PER"), c.temporary) << c.entry;
}

}  // namespace
