// radioprog's options where only POSIX can make the failure or say it as on
// Linux: /dev/full, a folder without write permission, a name too long.

#include "tests/radioprog_options_fixture.h"
#include "common/exit_status.h"
#include "common/file_io.h"
#include "tests/special_files_posix.h"

namespace {

TEST_F(RadioprogOptions, CheckSaysAListingThatDidNotReachStandardOutput) {
    std::FILE* full = std::fopen("/dev/full", "w");
    ASSERT_NE(full, nullptr);
    std::fclose(env.out);
    env.out = full;
    EXPECT_EQ(run(run_radioprog, {"--check", path}), exit_code(ExitStatus::file_failed));
    EXPECT_NE(text_of(env.err).find("radioprog: standard output: No space left on device\n"), std::string::npos);
}

TEST_F(RadioprogOptions, AFolderThisUserMayNotWriteIsRefusedBeforeThePort) {
    if (running_as_root()) GTEST_SKIP() << "root writes into any folder";
    const std::string locked_in = dir.file("read-only");
    std::filesystem::create_directory(locked_in);
    const std::string unit = locked_in + "/UNIT7.PER";
    write_bytes(unit, before);
    namespace fs = std::filesystem;
    fs::permissions(locked_in, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    EXPECT_EQ(run(run_radioprog, {unit}), exit_code(ExitStatus::file_failed));
    fs::permissions(locked_in, fs::perms::owner_write, fs::perm_options::add);
    EXPECT_EQ(text_of(env.err), "radioprog: " + unit + ": Permission denied\n");
    EXPECT_TRUE(nothing_touched());
}

// The personality file and the backup are saved after the radio is written:
// whatever would stop their save stops the run before the port.
// Wine says a name longer than the file system holds is a missing path, not a name too long.
TEST_F(RadioprogOptions, ASaveThatCouldOnlyFailLaterIsRefusedBeforeThePort) {
    const std::string long_name = dir.file(std::string(250, 'n') + ".PER");  // fits, its temporary does not
    ASSERT_EQ(save_personality_file(path, unit7_record()), 1);
    write_bytes(long_name, before);
    const struct {
        std::vector<std::string> args;
        std::string said;
    } cases[] = {
        {{long_name}, long_name + ": File name too long\n"},
        {{"--backup", long_name, "--force", path}, long_name + ": File name too long\n"},
        {{"--backup", dir.path().string(), path}, dir.path().string() + ": Is a directory\n"},
        {{"--backup", dir.path().string(), "--force", path}, dir.path().string() + ": Is a directory\n"},
    };
    const auto fresh_err = [&] {
        std::fclose(env.err);
        env.err = dir.stream("standard-error");
    };
    for (const auto& c : cases) {
        fresh_err();
        EXPECT_EQ(run(run_radioprog, c.args), exit_code(ExitStatus::file_failed)) << c.said;
        EXPECT_EQ(text_of(env.err), "radioprog: " + c.said);
        EXPECT_TRUE(nothing_touched()) << c.said;
    }
}

}  // namespace
