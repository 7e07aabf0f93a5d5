/*
 * Runs persprint through the fixture's run and compares status, output and error text. The
 * expected report comes from print_report itself, so these tests check how the report is
 * delivered, not its layout.
 */
#include "persprint/report_run.h"
#include "tests/persprint_run_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "examples/example_records.h"
#include "tool/report.h"
#include "tests/file_bytes.h"
#include "tests/temp_dir.h"

namespace {

TEST(PersprintRun, ValidFileToStandardOutputAndToReportFile) {
    TempDir dir;
    const std::string per = dir.file("UNIT7.PER");
    ASSERT_EQ(save_personality_file(per, unit7_record()), 1);
    std::string expected;
    // The report is made with the same path that the run is given, since the name is passed on to
    // print_report.
    print_report(expected, unit7_record(), per);

    RunResult r = run({per});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, expected);
    EXPECT_EQ(r.err, "");

    // The third operand shows that extra ones change nothing.
    r = run({per, dir.file("report.txt"), "ignored"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(read_text(dir.file("report.txt")), expected);
}

TEST(PersprintRun, WrongLengthsGiveTheInvalidLines) {
    // An empty file and the lengths just below and above the correct 872.
    for (std::size_t size : {0u, 871u, 873u}) {
        TempDir dir;
        const std::string per = dir.file("BAD.PER");
        write_bytes(per, std::vector<std::uint8_t>(size, 1));
        const std::string lines =
            "\n***  Invalid Personality  *** " + per + "\n***  File is not a correct Personality  *** " + per;
        RunResult r = run({per});
        // An invalid personality is still a report, so the run succeeds.
        EXPECT_EQ(r.status, 0) << size;
        EXPECT_EQ(r.out, lines) << size;
        r = run({per, dir.file("report.txt")});
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(read_text(dir.file("report.txt")), lines) << size;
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
