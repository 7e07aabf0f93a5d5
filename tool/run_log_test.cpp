#include "tool/run_log.h"

#include <gtest/gtest.h>

namespace {

TEST(RunLog, LineHoldsEveryFieldAndNullForWhatIsUnknown) {
    RunLogEntry entry;
    entry.time = "2026-12-24T07:00:00+01:00";
    entry.tool = "radioread";
    entry.operation = LoggedOperation::compare;
    entry.version = "1.0.0";
    entry.device = "/dev/ttyUSB0";
    entry.file = "/shop/UNIT7.PER";
    entry.outcome = "/dev/ttyUSB0: the radio did not answer";
    entry.status = 4;
    entry.duration_s = 6.5;
    entry.series_radio = 3;
    EXPECT_EQ(run_log_line(entry),
              "{\"time\":\"2026-12-24T07:00:00+01:00\",\"tool\":\"radioread\",\"operation\":\"compare\",\"version\":\"1.0.0\","
              "\"device\":\"/dev/ttyUSB0\",\"device_by_id\":null,\"simulated\":false,\"radio_type\":null,\"software_version\":null,"
              "\"file\":\"/shop/UNIT7.PER\",\"file_sha256\":null,\"image_sha256\":null,"
              "\"outcome\":\"/dev/ttyUSB0: the radio did not answer\",\"status\":4,\"duration_s\":6.500,"
              "\"series_radio\":3}\n");
}

// A file name may hold any byte: the line stays one line of valid JSON and
// keeps every byte of it.
TEST(RunLog, TextsAreEscaped) {
    const struct {
        std::string text;
        std::string json;
    } cases[] = {
        {"a\"b\\c", "\"a\\\"b\\\\c\""},
        {"new\nline\ttab", "\"new\\u000Aline\\u0009tab\""},
        {"caf\xC3\xA9.PER", "\"caf\xC3\xA9.PER\""},           // UTF-8 stays as it is
        {"caf\xE9.PER", "\"caf\\u00E9.PER\""},                  // a Latin-1 byte: its code point
        {"\xC0\xAF", "\"\\u00C0\\u00AF\""},                     // an overlong form is no UTF-8
    };
    for (const auto& c : cases) {
        RunLogEntry entry;
        entry.outcome = c.text;
        const std::string line = run_log_line(entry);
        const std::string expected = "\"outcome\":" + c.json + ",";
        EXPECT_NE(line.find(expected), std::string::npos) << line;
        EXPECT_EQ(line.find('\n'), line.size() - 1);
    }
}

}  // namespace
