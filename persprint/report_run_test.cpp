#include "persprint/report_run.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "examples/example_records.h"
#include "persprint/report.h"
#include "tests/closed_pipe_posix.h"
#include "tests/file_bytes.h"
#include "tests/full_disk_posix.h"
#include "tests/temp_dir.h"

namespace {

struct RunResult {
    int status;
    std::string out, err;
};

std::string read_and_close(std::FILE* f) {
    std::string text = read_stream(f);
    std::fclose(f);
    return text;
}

RunResult run(std::vector<std::string> args) {
    args.insert(args.begin(), "persprint");
    std::vector<const char*> argv;
    for (auto& a : args) argv.push_back(a.c_str());
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    const int status = run_persprint(static_cast<int>(argv.size()), argv.data(), out, err);
    return {status, read_and_close(out), read_and_close(err)};
}

TEST(PersprintRun, ValidFileToStandardOutputAndToReportFile) {
    TempDir dir;
    const std::string per = dir.file("UNIT7.PER");
    ASSERT_EQ(save_personality_file(per, unit7_record()), 1);
    std::string expected;
    print_report(expected, unit7_record(), per);

    RunResult r = run({per});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, expected);
    EXPECT_EQ(r.err, "");

    r = run({per, dir.file("report.txt"), "ignored"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(read_text(dir.file("report.txt")), expected);
}

TEST(PersprintRun, WrongLengthsGiveTheInvalidLines) {
    for (std::size_t size : {0u, 871u, 873u}) {
        TempDir dir;
        const std::string per = dir.file("BAD.PER");
        write_bytes(per, std::vector<std::uint8_t>(size, 1));
        const std::string lines =
            "\n***  Invalid Personality  *** " + per + "\n***  File is not a correct Personality  *** " + per;
        RunResult r = run({per});
        EXPECT_EQ(r.status, 0) << size;
        EXPECT_EQ(r.out, lines) << size;
        r = run({per, dir.file("report.txt")});
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(read_text(dir.file("report.txt")), lines) << size;
    }
}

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
        std::FILE* err = std::tmpfile();
        const char* argv[] = {"persprint", per.c_str()};
        EXPECT_EQ(run_persprint(2, argv, c.out, err), 2);
        std::fclose(c.out);
        EXPECT_EQ(read_and_close(err), c.said);
    }
}

TEST(PersprintRun, HelpAndVersion) {
    RunResult r = run({"--help"});
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("Exit status:"), std::string::npos);
    r = run({"--version"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, std::string("persprint ") + RADIO_SUITE_VERSION + "\n");
}

}  // namespace
