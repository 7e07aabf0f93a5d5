// The Radio and Fleet views' operations through the desk's endpoints, on the
// host's serial driver, against radiosim on a pseudo-terminal; beside each,
// radioprog or radioread on a radiosim of its own that holds the same image
// and is given the same keys. Afterwards the two radios hold the same bytes
// and took the same commands, the two folders hold the same files, and the
// desk's outcome is the tool's status and last line.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <cstdlib>
#include <ctime>
#include <future>

#include "codec/encoder.h"
#include "common/exit_status.h"
#include "common/personality.h"
#include "desk/host_ports.h"
#include "link/sim_port.h"
#include "tests/child_process_posix.h"
#include "tests/desk_fixture.h"
#include "tool/personality_toml.h"

namespace http = boost::beast::http;
using nlohmann::json;

namespace {

constexpr auto START_BOUND = std::chrono::seconds(10);
constexpr auto TOOL_BOUND = std::chrono::seconds(90);

using Answer = std::function<std::string(const json& seen)>;

// A program of the build with its arguments; a cross build's programs run
// through its emulator, as this test does.
std::vector<std::string> command(const std::string& program, const std::vector<std::string>& arguments) {
    std::vector<std::string> argv;
    if (*RADIO_TEST_EMULATOR) argv.push_back(RADIO_TEST_EMULATOR);
    argv.push_back(program);
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return argv;
}

std::string answer_yes(const json&) { return "Y"; }
std::string answer_no(const json&) { return "N"; }
std::string answer_enter(const json&) { return "Enter"; }
// The next radio of a series after the first two; Esc after the third.
std::string three_radios(const json& seen) {
    int radios = 0;
    for (const json& event : seen) radios += event["kind"] == "radio";
    return radios < 3 ? "Enter" : "Esc";
}

struct Case {
    const char* name;
    json order;                       // what the page asks, the port left out
    std::vector<std::string> faults;  // radiosim's options beside the image and the commands
    const char* tool;                 // RADIOPROG or RADIOREAD
    std::vector<std::string> arguments;
    std::string keys;  // the tool's standard input
    Answer answer;     // the page's key for each question
    ExitStatus status;
    const char* refused_field = nullptr;  // refused before the port, naming this field
    // The desk's backup of the radio before the write; the tool reads it into this file.
    const char* tool_backup = nullptr;
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

// A radiosim on a pseudo-terminal of its own, answering at once, saving what
// it holds into an image file and the commands it took into another.
class Radiosim {
public:
    Radiosim(const std::string& image, const std::string& commands, const std::vector<std::string>& faults,
             const std::string& error)
        : process_(start(image, commands, faults, error)) {
        // As a radio on the bench, it answers in its own time whatever the
        // machine does (where the test may raise its priority: as root).
        if (process_.started()) ::setpriority(PRIO_PROCESS, static_cast<id_t>(process_.pid()), -10);
        if (!process_.read_line(device_, START_BOUND)) device_.clear();
    }
    const std::string& device() const { return device_; }

private:
    static ChildProcess::Start start(const std::string& image, const std::string& commands,
                                     const std::vector<std::string>& faults, const std::string& error) {
        std::vector<std::string> arguments{"--no-line-timing", "--image", image, "--commands", commands};
        arguments.insert(arguments.end(), faults.begin(), faults.end());
        return {.argv = command(RADIOSIM, arguments), .folder = "", .input = "/dev/null", .error = error};
    }
    ChildProcess process_;
    std::string device_;
};

// The tool's status, its standard output and the last line of its standard error.
struct ToolRun {
    int status = -1;
    std::string out;
    std::string last_line;
};

std::string last_line_of(std::string text) {
    while (!text.empty() && text.back() == '\n') text.pop_back();
    const std::size_t newline = text.rfind('\n');
    return newline == std::string::npos ? text : text.substr(newline + 1);
}

std::string replaced(std::string text, const std::string& from, const std::string& to) {
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

class DeskOnRadiosim : public DeskTest, public ::testing::WithParamInterface<Case> {
protected:
    // The date stamp a write gives the file is the local date, the desk's and
    // the tools' alike: here it is noon now, so that both give the same day.
    static void SetUpTestSuite() {
        const std::time_t now = std::time(nullptr);
        std::tm utc{};
        ::gmtime_r(&now, &utc);
        const int hours_east = 12 - utc.tm_hour;
        ::setenv("TZ", ("NOON" + std::to_string(-hours_east)).c_str(), 1);
        ::tzset();
    }

    DeskOnRadiosim() {
        desk.host_ports = host_port_driver;
        std::filesystem::copy_file(std::string(EXAMPLES_DIR) + "/ALTHW.PER", file("ALTHW.PER"));
        PersonalityRecord record = record_in("UNIT7.PER");
        std::string problem;
        EXPECT_TRUE(set_personality_field(record, "channel.1.tx_freq_mhz", "462.5625", problem)) << problem;
        EXPECT_EQ(save_personality_file(file("LOW.PER"), record), 1);
        std::filesystem::create_directory(tool_folder());
        for (const auto& [name, bytes] : folder_now()) write_bytes(tool_folder() + "/" + name, bytes);
        // Both radios hold another personality before.
        RadioImage image{};
        encode_radio_image(record_in("UHF460.PER"), image);
        held_before.assign(image.begin(), image.end());
        for (const char* side : {"desk", "tool"}) write_bytes(dir.file(std::string(side) + ".img"), held_before);
    }

    std::string tool_folder() const { return dir.file("tool-files"); }

    PersonalityRecord record_in(const std::string& name) {
        PersonalityRecord record;
        std::string reason;
        EXPECT_TRUE(load_personality_file(file(name), record, PersonalityAccess::read, &reason)) << reason;
        return record;
    }

    Radiosim radiosim(const char* side, const std::vector<std::string>& faults) {
        const std::string stem = dir.file(side);
        return Radiosim(stem + ".img", stem + ".commands", faults, stem + ".radiosim-err");
    }

    ToolRun run_tool(const Case& c, const std::string& device) {
        write_bytes(dir.file("tool-keys"), std::vector<std::uint8_t>(c.keys.begin(), c.keys.end()));
        std::vector<std::string> arguments{"--no-log", "-p", device};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        ChildProcess tool({.argv = command(c.tool, arguments),
                           .folder = tool_folder(),
                           .input = dir.file("tool-keys"),
                           .error = dir.file("tool-err")});
        ToolRun run;
        run.status = tool.wait(TOOL_BOUND);
        run.out = tool.output;
        run.last_line = last_line_of(read_text(dir.file("tool-err")));
        return run;
    }

    std::vector<std::uint8_t> held_before;
};

TEST_P(DeskOnRadiosim, GivesWhatTheCommandLineToolGivesForTheSameRadioAndKeys) {
    const Case& c = GetParam();
    const Radiosim desk_radio = radiosim("desk", c.faults);
    const Radiosim tool_radio = radiosim("tool", c.faults);
    ASSERT_FALSE(desk_radio.device().empty()) << RADIOSIM << ": " << read_text(dir.file("desk.radiosim-err"));
    ASSERT_FALSE(tool_radio.device().empty()) << RADIOSIM << ": " << read_text(dir.file("tool.radiosim-err"));
    const std::string port = desk_radio.device();
    const std::string program = c.tool == std::string(RADIOPROG) ? "radioprog" : "radioread";

    // The tool goes on beside the desk: the two radios are of their own.
    std::future<ToolRun> tool = std::async(std::launch::async, [&] { return run_tool(c, tool_radio.device()); });

    json order = c.order;
    order["port"] = port;
    const HttpResponse started = post("/api/radio", order);
    json outcome;
    if (c.refused_field) {
        EXPECT_EQ(started.result(), http::status::unprocessable_entity) << started.body();
        outcome = json_of(started);
        EXPECT_EQ(outcome["field"], c.refused_field) << started.body();
        EXPECT_TRUE(json_of(get("/api/radio/runs"))["runs"].empty());
        outcome = {{"status", exit_code(c.status)}, {"line", outcome["error"]}, {"report", ""}};
    } else {
        ASSERT_EQ(started.result(), http::status::ok) << started.body();
        const json events = follow_radio_run(port, c.answer);
        outcome = events.back();
        EXPECT_EQ(outcome["kind"], "outcome") << events.dump();
    }
    const ToolRun by_tool = tool.get();

    EXPECT_EQ(outcome["status"], exit_code(c.status)) << outcome.dump();
    EXPECT_EQ(by_tool.status, exit_code(c.status)) << by_tool.last_line;
    // What the radio held before: the desk's image of it in the log's folder,
    // the tool's personality file in its folder.
    auto tool_files = files_in(tool_folder());
    std::string desk_backup;
    if (c.tool_backup) {
        EXPECT_EQ(tool_files.erase(c.tool_backup), 1u);
        const json backups = json_of(get("/api/radio/backups"))["backups"];
        ASSERT_EQ(backups.size(), 1u) << backups.dump();
        desk_backup = dir.file(backups[0].get<std::string>());
        EXPECT_EQ(read_bytes(desk_backup), held_before);
    }
    // The tool runs in its folder on its own radio: it names the files and the port so.
    const auto as_tool_says = [&](const json& text) {
        std::string said = text.get<std::string>();
        if (c.tool_backup) said = replaced(said, desk_backup, c.tool_backup);
        return replaced(replaced(said, folder_path() + "/", ""), port, tool_radio.device());
    };
    // Identify says its answer as the report alone.
    const std::string line = as_tool_says(outcome["line"]);
    EXPECT_EQ(line.empty() ? "" : program + ": " + line, by_tool.last_line);
    EXPECT_EQ(as_tool_says(outcome["report"]), by_tool.out);

    EXPECT_EQ(read_bytes(dir.file("desk.img")), read_bytes(dir.file("tool.img")));
    EXPECT_EQ(read_text(dir.file("desk.commands")), read_text(dir.file("tool.commands")));
    EXPECT_EQ(folder_now(), tool_files);
    // Refused, or declined at the question before the port: the radio untouched.
    if (c.refused_field || c.status == ExitStatus::declined) {
        EXPECT_EQ(read_bytes(dir.file("desk.img")), held_before);
        EXPECT_EQ(read_text(dir.file("desk.commands")), "");
    }
}

const Case CASES[] = {
    {"Program", {{"operation", "program"}, {"file", "UNIT7.PER"}, {"backup", false}}, {}, RADIOPROG, {"UNIT7.PER"},
     "", answer_yes, ExitStatus::done},
    {"ProgramWithTheBackupFirst", {{"operation", "program"}, {"file", "UNIT7.PER"}}, {}, RADIOPROG,
     {"--backup", "OLD.PER", "UNIT7.PER"}, "", answer_yes, ExitStatus::done, nullptr, "OLD.PER"},
    {"ReadIntoANewFile", {{"operation", "read"}, {"file", "NEW.PER"}}, {}, RADIOREAD, {"NEW.PER"}, "", answer_yes,
     ExitStatus::done},
    {"CompareAFileTheRadioDiffersFrom", {{"operation", "compare"}, {"file", "UNIT7.PER"}}, {}, RADIOREAD,
     {"--compare", "UNIT7.PER"}, "", answer_yes, ExitStatus::verify_failed},
    {"Identify", {{"operation", "identify"}}, {}, RADIOREAD, {"--identify"}, "", answer_yes, ExitStatus::done},
    {"ASeriesOfThreeRadios", {{"operation", "fleet"}, {"file", "UNIT7.PER"}, {"backup", false}}, {}, RADIOPROG,
     {"--repeat", "UNIT7.PER"}, "\n\n", three_radios, ExitStatus::done},
    {"ARadioThatDoesNotAnswer", {{"operation", "program"}, {"file", "UNIT7.PER"}, {"backup", false}}, {"--silent"},
     RADIOPROG, {"UNIT7.PER"}, "", answer_enter, ExitStatus::radio_failed},
    // It stops answering while the write is read back.
    {"ARadioThatStopsAnswering", {{"operation", "program"}, {"file", "UNIT7.PER"}, {"backup", false}},
     {"--read-digits", "300"}, RADIOPROG, {"UNIT7.PER"}, "", answer_enter, ExitStatus::verify_failed},
    // The line closes in the middle of the write blocks.
    {"TheDeviceLostPartWay", {{"operation", "program"}, {"file", "UNIT7.PER"}, {"backup", false}},
     {"--hang-up-after", "300"}, RADIOPROG, {"UNIT7.PER"}, "", answer_enter, ExitStatus::radio_failed},
    {"AHardwareQuestionAnsweredNo", {{"operation", "program"}, {"file", "ALTHW.PER"}, {"backup", false}}, {},
     RADIOPROG, {"ALTHW.PER"}, "n\n", answer_no, ExitStatus::declined},
    {"ARefusalBeforeThePort", {{"operation", "program"}, {"file", "LOW.PER"}, {"backup", false}}, {}, RADIOPROG,
     {"LOW.PER"}, "", answer_yes, ExitStatus::refused, "channel.1.tx_freq_mhz"},
};

INSTANTIATE_TEST_SUITE_P(Endpoints, DeskOnRadiosim, ::testing::ValuesIn(CASES),
                         [](const ::testing::TestParamInfo<Case>& run) { return std::string(run.param.name); });

// Several radios at once: two radiosims, the desk's runs on both.
class DeskOnTwoRadiosims : public DeskOnRadiosim {
protected:
    DeskOnTwoRadiosims() {
        desk.today = [] { return std::string("12/25/26"); };
        ask_before_writing(true);
    }
    // Follows the run on that port until it waits at a question: false when it never does.
    bool until_it_asks(const std::string& port) {
        for (std::size_t seen = 0;;) {
            if (!wait_for_radio_events(desk, port, seen, START_BOUND)) return false;
            const json now = json_of(get("/api/radio/events?port=" + port + "&after=" + std::to_string(seen)));
            seen = now["next"].get<std::size_t>();
            for (const json& event : now["events"])
                if (event["kind"] == "question") return true;
            if (now["ended"].get<bool>()) return false;
        }
    }
    json backups() { return json_of(get("/api/radio/backups"))["backups"]; }
};

// A link and its target are one port: the second run is refused with the
// desk's own run named, never another program; the Ports view lists the
// device with the name given and the run on it.
TEST_F(DeskOnTwoRadiosims, ALinkAndItsTargetAreOnePortHeldByTheDesksOwnRun) {
    const Radiosim radio = radiosim("desk", {});
    ASSERT_FALSE(radio.device().empty()) << read_text(dir.file("desk.radiosim-err"));
    const std::string link = dir.file("radio-link");
    std::filesystem::create_symlink(radio.device(), link);
    desk.configured_ports = [link] { return std::vector<NamedPort>{{link, "zel.ovr port 1 (the tools' port now)", true, true}}; };
    ASSERT_EQ(post("/api/radio", {{"operation", "program"}, {"port", link}, {"file", "UNIT7.PER"}, {"backup", false}}).result(),
              http::status::ok);
    ASSERT_TRUE(until_it_asks(link));

    const HttpResponse second = post("/api/radio", {{"operation", "identify"}, {"port", radio.device()}});
    EXPECT_EQ(second.result(), http::status::conflict);
    const std::string error = json_of(second)["error"].get<std::string>();
    EXPECT_NE(error.find(radio.device() + ": in use by this desk's run: Program UNIT7.PER on " + link), std::string::npos)
        << error;
    EXPECT_EQ(error.find("another program"), std::string::npos) << error;

    const auto listed = [&] {
        const json picker = json_of(get("/api/ports"));
        for (const json& port : picker["ports"])
            if (port["path"] == radio.device()) return port;
        return json();
    };
    const json port = listed();
    EXPECT_EQ(port["given_names"], json::array({link})) << port.dump();
    EXPECT_EQ(port["desk_runs"], json::array({{{"device", link}, {"what", "Program UNIT7.PER"}}})) << port.dump();
    EXPECT_EQ(port["held"], false) << port.dump();
    EXPECT_NE(port["line"].get<std::string>().find("held by this desk's run"), std::string::npos) << port.dump();

    EXPECT_EQ(follow_radio_run(link, answer_no).back()["status"], exit_code(ExitStatus::declined));
    EXPECT_EQ(listed()["desk_runs"], json::array());
}

// A series from a master saves nothing, so a Program beside it saves the
// file as ever. A master programmed on two ports at once (radiosim's and the
// desk's simulated radio) is saved, stamped, by the run that took it first alone;
// the other leaves it as it was (as --no-save does) and says so; a Read into
// it meanwhile is refused naming the desk's run. Each run, and each radio of
// a series, keeps a backup of its own.
TEST_F(DeskOnTwoRadiosims, AMasterOnTwoPortsIsSavedOnceAndEveryRadioIsBackedUpUnderItsOwnName) {
    const Radiosim radio = radiosim("desk", {});
    ASSERT_FALSE(radio.device().empty()) << read_text(dir.file("desk.radiosim-err"));
    ASSERT_EQ(post("/api/radio", {{"operation", "fleet"}, {"port", radio.device()}, {"file", "UNIT7.PER"}}).result(),
              http::status::ok);
    ASSERT_TRUE(until_it_asks(radio.device()));  // the write question, before its first radio
    const HttpResponse saving_beside = post("/api/radio", {{"operation", "program"}, {"port", "simulated"}, {"file", "UNIT7.PER"}});
    ASSERT_EQ(saving_beside.result(), http::status::ok) << saving_beside.body();
    EXPECT_FALSE(json_of(saving_beside).contains("note")) << saving_beside.body();
    EXPECT_EQ(follow_radio_run("simulated", answer_yes).back()["status"], 0);
    EXPECT_EQ(std::string(record_in("UNIT7.PER").last_programmed.data()), "12/25/26");
    EXPECT_EQ(follow_radio_run(radio.device(), answer_no).back()["status"], exit_code(ExitStatus::declined));

    desk.today = [] { return std::string("12/26/26"); };
    const json program = {{"operation", "program"}, {"file", "UNIT7.PER"}};
    json order = program;
    order["port"] = radio.device();
    ASSERT_EQ(post("/api/radio", order).result(), http::status::ok);
    ASSERT_TRUE(until_it_asks(radio.device()));  // backed up, it waits at the write question

    order["port"] = "simulated";
    const HttpResponse beside = post("/api/radio", order);
    ASSERT_EQ(beside.result(), http::status::ok) << beside.body();
    EXPECT_NE(json_of(beside)["note"].get<std::string>().find("this run leaves it as it was"), std::string::npos);
    const json other = follow_radio_run("simulated", answer_yes).back();
    EXPECT_EQ(other["status"], 0) << other.dump();
    EXPECT_NE(other["line"].get<std::string>().find("the file was left as it was"), std::string::npos) << other.dump();
    const HttpResponse read = post("/api/radio", {{"operation", "read"}, {"port", "simulated"}, {"file", "UNIT7.PER"}});
    EXPECT_EQ(read.result(), http::status::conflict);
    EXPECT_NE(json_of(read)["error"].get<std::string>().find("UNIT7.PER: in use by this desk's run: Program UNIT7.PER on "),
              std::string::npos)
        << read.body();

    // A series of two radios beside it, the backup on: the write question
    // once before the first radio, then the next radio after each.
    ASSERT_EQ(post("/api/radio", {{"operation", "fleet"}, {"port", "simulated"}, {"file", "UNIT7.PER"}}).result(),
              http::status::ok);
    const json series = follow_radio_run("simulated", [](const json& seen) -> std::string {
        if (seen.back()["asks"] == "write") return "Y";
        int radios = 0;
        for (const json& event : seen) radios += event["kind"] == "radio";
        return radios < 2 ? "Enter" : "Esc";
    });
    EXPECT_EQ(series.back()["status"], 0) << series.dump();
    for (const json& event : series) {
        if (event["kind"] != "radio") continue;
        EXPECT_NE(event["line"].get<std::string>().find("; what it held is in "), std::string::npos) << event;
    }

    const json saving = follow_radio_run(radio.device(), answer_yes).back();
    EXPECT_EQ(saving["status"], 0) << saving.dump();
    EXPECT_EQ(std::string(record_in("UNIT7.PER").last_programmed.data()), "12/26/26");
    const RadioImage simulated = simulated_radio_line(desk).radio.image;
    EXPECT_EQ(read_bytes(dir.file("desk.img")), std::vector<std::uint8_t>(simulated.begin(), simulated.end()));
    // The three single runs' backups and one for each radio of the series, each what a radio held.
    const json kept = backups();
    ASSERT_EQ(kept.size(), 5u) << kept.dump();
    for (const json& name : kept) EXPECT_EQ(read_bytes(dir.file(name.get<std::string>())).size(), 256u) << name;
}

}  // namespace
