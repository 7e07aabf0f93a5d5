// persprint's runs that need what only POSIX has: /dev/full, a full disk, a
// closed pipe, symbolic links.

#include "tests/persprint_run_fixture.h"
#include "examples/example_records.h"
#include "tests/closed_pipe_posix.h"
#include "tests/full_disk_posix.h"
#include "tests/temp_dir.h"

namespace {

TEST(PersprintRun, FailuresAreReportedWithTheirOwnStatus) {
    TempDir dir;
    RunResult r = run({});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err.rfind("persprint: a personality file name is needed\nusage: persprint", 0), 0u) << r.err;
    // An unknown option is a usage error before any file is touched.
    r = run({"--width=80", dir.file("none.per"), dir.file("report.txt")});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err.rfind("persprint: unknown option '--width=80'\n", 0), 0u) << r.err;
    EXPECT_FALSE(std::filesystem::exists(dir.file("report.txt")));

    r = run({dir.file("none.per"), dir.file("report.txt")});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "persprint: " + dir.file("none.per") + ": No such file or directory\n");
    EXPECT_FALSE(std::filesystem::exists(dir.file("report.txt")));

    r = run({dir.path().string()});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "persprint: " + dir.path().string() + ": Is a directory\n");

    const std::string per = dir.file("UNIT7.PER");
    ASSERT_EQ(save_personality_file(per, unit7_record()), 1);
    r = run({per, dir.file("no/such/report.txt")});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "persprint: cannot create report file " + dir.file("no/such/report.txt") +
                         ": No such file or directory\n");

    r = run({per, "/dev/full"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "persprint: cannot write report file /dev/full: No space left on device\n");
}

TEST(PersprintRun, TheReportNeverDestroysAPersonalityOrAnOldReport) {
    TempDir dir;
    const std::string per = dir.file("UNIT7.PER");
    ASSERT_EQ(save_personality_file(per, unit7_record()), 1);
    const auto personality = read_bytes(per);

    // Its own input, by name or through a link: refused, the personality kept.
    std::filesystem::create_symlink(per, dir.file("LINK.PER"));
    for (const std::string& report : {per, dir.file("LINK.PER")}) {
        const RunResult r = run({per, report});
        EXPECT_EQ(r.status, 1) << report;
        EXPECT_NE(r.err.find("is the personality file"), std::string::npos) << r.err;
        EXPECT_EQ(read_bytes(per), personality);
    }

    // A full disk leaves the old report whole.
    const std::string report = dir.file("report.txt");
    write_bytes(report, {'o', 'l', 'd'});
    const RunResult full = with_full_disk([&] { return run({per, report}); });
    EXPECT_EQ(full.status, 1);
    EXPECT_EQ(read_text(report), "old");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 3);
}

// A full device is said; a closed pipe (head has what it wanted) is not.
TEST(PersprintRun, WriteErrorOnStandardOutput) {
    TempDir dir;
    const std::string per = dir.file("UNIT7.PER");
    ASSERT_EQ(save_personality_file(per, unit7_record()), 1);
    const struct {
        std::FILE* out;
        const char* said;
    } cases[] = {
        {std::fopen("/dev/full", "w"), "persprint: standard output: No space left on device\n"},
        {closed_pipe(), ""},
    };
    for (const auto& c : cases) {
        ASSERT_NE(c.out, nullptr);
        std::FILE* err = dir.stream("standard-error");
        const char* argv[] = {"persprint", per.c_str()};
        EXPECT_EQ(run_persprint(2, argv, c.out, err), 2);
        std::fclose(c.out);
        EXPECT_EQ(read_and_close(err), c.said);
    }
}

}  // namespace
