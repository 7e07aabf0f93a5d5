// The backups' names: a fresh one for each run and each radio, also for two
// ports whose names differ only by "/" and "_" and for two backups taken in
// one second, and never the name of a file that is there.
#include "desk/backup_names.h"

#include <gtest/gtest.h>

#include <set>

#include "common/utf8_path.h"
#include "tests/file_bytes.h"
#include "tests/temp_dir.h"

namespace {

TEST(BackupNames, EachBackupOfOneSecondHasANameOfItsOwn) {
    TempDir dir;
    const std::string folder = dir.file("");
    const std::time_t when = 1798761600;  // one second for every name below
    BackupNames names;
    const auto name_of = [&](const std::string& device) {
        return utf8_of_path(path_of_utf8(fresh_backup_path(names, folder, device, when)).filename());
    };
    const std::string first = name_of("/dev/pts/3");
    EXPECT_TRUE(first.starts_with(BACKUP_PREFIX)) << first;
    EXPECT_TRUE(first.ends_with("-pts_3.img")) << first;
    // A file of the next name is there already (another desk's, radioprog's).
    write_bytes(dir.file(first.substr(0, first.size() - 4) + "-2.img"), {1});
    std::set<std::string> given{first};
    for (const char* device : {"/dev/pts_3", "/dev/pts/3", "/dev/serial/by-id/usb-FTDI_A", "/dev/serial/by-id/usb-FTDI/A"})
        EXPECT_TRUE(given.insert(name_of(device)).second) << device << " got a name given before";
    EXPECT_FALSE(given.count(first.substr(0, first.size() - 4) + "-2.img"));
    EXPECT_EQ(given.count(first.substr(0, first.size() - 4) + "-3.img"), 1u);
}

}  // namespace
