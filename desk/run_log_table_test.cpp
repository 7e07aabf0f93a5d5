#include "desk/run_log_table.h"
#include "desk/run_log_words.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "tests/file_bytes.h"
#include "tests/temp_dir.h"

using nlohmann::json;

namespace {

class RunLogTable : public ::testing::Test {
protected:
    void write_log(const std::string& text) { write_bytes(path, std::vector<std::uint8_t>(text.begin(), text.end())); }
    // About 330 bytes: a few hundred lines cross the stretches the log is read in.
    static std::string line_of(int n) {
        return R"({"tool":"radioprog","status":0,"file":")" + std::string(280, 'F') + R"(","series_radio":)" +
               std::to_string(n) + "}\n";
    }
    std::string csv_of(const RunLogFilter& filter = {}) {
        RunLogCsv csv{path, filter};
        std::string whole;
        for (std::string part = next_run_log_csv_part(csv); !part.empty(); part = next_run_log_csv_part(csv)) whole += part;
        return whole;
    }
    TempDir dir{"runlog"};
    std::string path = dir.file("log.jsonl");
};

TEST_F(RunLogTable, ThePagesGoFromTheNewestBackAndTogetherHoldEveryLineOnce) {
    std::string log;
    for (int n = 1; n <= 450; ++n) log += line_of(n);
    write_log(log);
    std::vector<int> seen;
    std::uint64_t before = 0;
    for (int page = 0; page < 3; ++page) {
        const json answer = run_log_page(path, {}, before, nullptr);
        ASSERT_TRUE(answer.is_object());
        EXPECT_EQ(answer["rows"].size(), page < 2 ? 200u : 50u);
        for (const json& row : answer["rows"]) seen.push_back(row["series_radio"]);
        if (page == 2) {
            EXPECT_TRUE(answer["more"].is_null());
        } else {
            before = answer["more"];
        }
    }
    ASSERT_EQ(seen.size(), 450u);
    for (int i = 0; i < 450; ++i) EXPECT_EQ(seen[static_cast<std::size_t>(i)], 450 - i);
    const std::string csv = csv_of();
    EXPECT_EQ(std::count(csv.begin(), csv.end(), '\n'), 451) << "the heading and every line";
}

// A line another program wrote: nested 100,000 deep, over 1 MiB, cut short,
// no object. Each is counted, shown as nothing, and the lines around it are read.
TEST_F(RunLogTable, ALineTooDeepTooLongOrNoObjectIsCountedAndTheOthersRead) {
    const std::string deep = std::string(100000, '[') + std::string(100000, ']') + "\n";
    const std::string long_line = R"({"tool":")" + std::string(3 << 20, 'x') + "\"}\n";
    write_log(line_of(1) + deep + line_of(2) + long_line + "{\"tool\":\n" + "[1,2]\n" + line_of(3) + "\n");
    const json answer = run_log_page(path, {}, 0, nullptr);
    ASSERT_EQ(answer["rows"].size(), 3u);
    EXPECT_EQ(answer["rows"][0]["series_radio"], 3);
    EXPECT_EQ(answer["rows"][2]["series_radio"], 1);
    EXPECT_EQ(answer["unreadable"], 4);
    const std::string csv = csv_of();
    EXPECT_EQ(std::count(csv.begin(), csv.end(), '\n'), 4) << "the heading and three rows";
    EXPECT_LT(csv.size(), 4096u);
}

TEST_F(RunLogTable, EveryCellASpreadsheetWouldTakeForAFormulaIsTextAndANumberStaysANumber) {
    const struct {
        const char* value;  // as the log's JSON writes it
        const char* cell;
    } cases[] = {
        {R"("=1+2")", R"("'=1+2")"},     {R"("+1")", R"("'+1")"},          {R"("-1")", R"("'-1")"},
        {R"x("@SUM(A1)")x", R"x("'@SUM(A1)")x"}, {R"("\t=1")", "\"'\t=1\""},   {R"("\r=1")", "\"'\r=1\""},
        {R"(" =1")", R"("' =1")"},       {R"("UNIT7.PER")", R"("UNIT7.PER")"}, {"-5", R"("-5")"},
        {"4.5", R"("4.5")"},             {R"("say \"hi\"")", R"("say ""hi""")"},
    };
    for (const auto& c : cases) {
        write_log(std::string(R"({"file":)") + c.value + "}\n");
        const std::string csv = csv_of();
        const std::string row = csv.substr(csv.find("\r\n") + 2);
        EXPECT_NE(row.find(std::string(",") + c.cell + ","), std::string::npos) << c.value << " gave " << row;
    }
}

TEST_F(RunLogTable, ALogThatDoesNotExistYetHasNoRows) {
    const json answer = run_log_page(path, {}, 0, nullptr);
    EXPECT_EQ(answer["rows"].size(), 0u);
    const std::string csv = csv_of();
    EXPECT_EQ(csv.find("\r\n") + 2, csv.size()) << "the heading alone";
}

}  // namespace

namespace {

// The Run log view's words for a line: its operation as the line names it
// (told from what it holds in a line written before the log named it),
// Identify's radio type when the line has no outcome, the status's name.
TEST(RunLogWords, EachLineSaysItsOperationOutcomeAndStatusName) {
    struct Case {
        const char* line;
        const char* operation;
        const char* outcome;
        const char* status_name;
    };
    const Case cases[] = {
        // Runs that ended before the radio answered: nothing in the outcome tells them from a read.
        {R"({"tool":"radioread","operation":"compare","file":"/r/U.PER","outcome":"/dev/ttyUSB0: the radio did not answer","status":4})",
         "compare", "/dev/ttyUSB0: the radio did not answer", "radio failed"},
        {R"({"tool":"radiodesk","operation":"program","file":"/r/B.img","outcome":"/dev/ttyUSB0: no such device","status":3})",
         "program", "/dev/ttyUSB0: no such device", "port failed"},
        {R"({"tool":"radiodesk","operation":"identify","file":null,"radio_type":"35","software_version":"12","outcome":null,"status":0})",
         "identify", "radio type 35, software version 12", "done"},
        {R"({"tool":"radiodesk","operation":"program","file":"/r/U.PER","outcome":"U.PER: ok","status":0,"series_radio":1})",
         "series", "U.PER: ok", "done"},
        // Lines without the field, from before the log named the operation.
        {R"({"tool":"radioprog","file":"/r/U.PER","outcome":"U.PER: programmed and verified on /dev/ttyUSB0","status":0})",
         "program", "U.PER: programmed and verified on /dev/ttyUSB0", "done"},
        {R"({"tool":"radioprog","file":"/r/U.PER","outcome":"U.PER: ok","status":0,"series_radio":2})", "series",
         "U.PER: ok", "done"},
        {R"({"tool":"radioread","file":"","radio_type":"35","software_version":"12","outcome":"","status":0})", "identify",
         "radio type 35, software version 12", "done"},
        {R"({"tool":"radioread","file":"/r/U.PER","outcome":"U.PER: the radio differs from the file","status":5})",
         "compare", "U.PER: the radio differs from the file", "verify failed"},
        {R"({"tool":"radiodesk","file":"/r/U.PER","outcome":"/dev/ttyUSB0: the radio did not answer; U.PER: the radio was not changed","status":4})",
         "program", "/dev/ttyUSB0: the radio did not answer; U.PER: the radio was not changed", "radio failed"},
        {R"({"tool":"radiodesk","file":"/r/B.PER","outcome":"B.PER: read from the radio and saved","status":0})", "read",
         "B.PER: read from the radio and saved", "done"},
        {R"({"tool":"radiodesk","file":"/r/B.PER","outcome":"x","status":"odd"})", "read", "x", ""},
    };
    for (const Case& c : cases) {
        const nlohmann::json said = with_run_words(nlohmann::json::parse(c.line));
        EXPECT_EQ(said["operation"], c.operation) << c.line;
        EXPECT_EQ(said["outcome_said"], c.outcome) << c.line;
        EXPECT_EQ(said["status_name"], c.status_name) << c.line;
    }
}

// A simulated radio's line, whichever front end ran it, is the simulated radio in the page's words.
TEST(RunLogWords, ASimulatedRunSaysTheSimulatedRadio) {
    EXPECT_EQ(with_run_words(nlohmann::json::parse(
                  R"({"tool":"radioprog","device":"the simulated radio's line","simulated":true,"status":0})"))["port_said"],
              "the simulated radio (no real radio)");
    EXPECT_EQ(with_run_words(nlohmann::json::parse(R"({"tool":"radioprog","device":"COM3","simulated":false,"status":0})"))
                  ["port_said"],
              "COM3");
}

}  // namespace
