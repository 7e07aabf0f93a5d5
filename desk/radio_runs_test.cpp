// The Radio and Fleet views' operations through their endpoints, on the
// desk's simulated radio: what the radio holds and the files saved against
// what the operations give the command-line tools.
#include "desk/radio_runs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>

#include "codec/decoder.h"
#include "codec/encoder.h"
#include "common/personality.h"
#include "link/sim_port.h"
#include "tests/desk_fixture.h"
#include "tests/support/recording_screen.h"
#include "tool/radio_reading.h"
#include "tool/personality_toml.h"

namespace http = boost::beast::http;
using nlohmann::json;

namespace {

constexpr const char* SIM = "simulated";
constexpr auto BOUND = std::chrono::seconds(20);

class RadioDesk : public DeskTest {
protected:
    RadioDesk() { desk.today = [] { return std::string("12/25/26"); }; }

    HttpResponse order(const json& body) { return post("/api/radio", body); }

    // The run on the simulated port followed to its end, each question
    // answered as `answer` says (by the events seen so far; "": not
    // answered): its events.
    json follow(const std::function<std::string(const json& events)>& answer = nullptr) {
        return follow_radio_run(SIM, answer);
    }
    static json outcome_in(const json& events) { return events.back(); }

    // Follows the run's events from `seen` on until `reached` holds of the
    // events that came: false when none came within the bound.
    bool follow_until(std::size_t& seen, const std::function<bool(const json& now)>& reached) {
        for (;;) {
            if (!wait_for_radio_events(desk, SIM, seen, BOUND)) return false;
            const json now = json_of(get("/api/radio/events?port=simulated&after=" + std::to_string(seen)));
            seen = now["next"].get<std::size_t>();
            if (reached(now)) return true;
        }
    }
    // ALTHW.PER ordered programmed on the simulated port, followed until the
    // run waits at its first hardware question; false when it never does.
    bool program_althw_to_its_first_question() {
        std::filesystem::copy_file(std::string(EXAMPLES_DIR) + "/ALTHW.PER", file("ALTHW.PER"));
        if (order({{"operation", "program"}, {"port", SIM}, {"file", "ALTHW.PER"}}).result() != http::status::ok)
            return false;
        std::size_t seen = 0;
        return follow_until(seen, asks);
    }
    static bool asks(const json& now) {
        for (const json& event : now["events"])
            if (event["kind"] == "question") return true;
        return false;
    }

    // The file radioread's operation saves of a radio holding that image.
    std::vector<std::uint8_t> read_as_radioread_does(const RadioImage& image) {
        SimLine line;
        line.radio.image = image;
        RecordingScreen recording;
        RunCleanups cleanups;
        Screen screen = screen_over(recording, cleanups);
        Station station = station_over("radioread", sim_link(line), screen, cleanups);
        station.err = dir.stream("tool-err");
        const std::string path = dir.file("as-radioread.PER");
        EXPECT_TRUE(open_radio_port(station.link, station.port));
        EXPECT_EQ(read_radio_into(station, {path, "", false}).status, ExitStatus::done);
        close_radio_port(station.link, station.port);
        std::fclose(station.err);
        return read_bytes(path);
    }

    RadioImage radio_holds() { return simulated_radio_line(desk).radio.image; }

    PersonalityRecord record_in(const std::string& name) {
        PersonalityRecord record;
        std::string reason;
        EXPECT_TRUE(load_personality_file(file(name), record, PersonalityAccess::read, &reason)) << reason;
        return record;
    }
};

TEST_F(RadioDesk, ProgramsTheFileSavesItStampedBacksUpFirstAndReadsAndComparesTheSame) {
    // The radio on the bench holds another personality before.
    RadioImage held_before{};
    encode_radio_image(record_in("UHF460.PER"), held_before);
    simulated_radio_line(desk).radio.image = held_before;
    ASSERT_EQ(order({{"operation", "program"}, {"port", SIM}, {"file", "UNIT7.PER"}}).result(), http::status::ok);
    const json programmed = follow([](const json&) { return "Y"; });
    const json outcome = outcome_in(programmed);
    EXPECT_EQ(outcome["status"], 0) << outcome.dump();
    EXPECT_NE(outcome["line"].get<std::string>().find("UNIT7.PER: programmed and verified on"), std::string::npos);
    // Progress with the time left, as the page shows it.
    bool progress = false;
    for (const json& event : programmed) progress |= event["kind"] == "progress" && event.contains("seconds_left");
    EXPECT_TRUE(progress);
    // Progress by block and by steps of a read: the page fetches few events.
    std::map<std::string, int> kinds;
    for (const json& event : programmed) ++kinds[event["kind"].get<std::string>()];
    EXPECT_LE(programmed.size(), 40u) << testing::PrintToString(kinds);

    // The file was saved with the date stamp, as radioprog saves it, and the
    // radio holds what encoding that record gives.
    const PersonalityRecord saved = record_in("UNIT7.PER");
    EXPECT_STREQ(saved.last_programmed.data(), "12/25/26");
    RadioImage expected{};
    encode_radio_image(saved, expected);
    EXPECT_EQ(radio_holds(), expected);

    // The backup: what the radio held before, kept in the log's folder and listed.
    const json first_backups = json_of(get("/api/radio/backups"))["backups"];
    ASSERT_EQ(first_backups.size(), 1u) << first_backups.dump();
    EXPECT_EQ(read_bytes(dir.file(first_backups[0].get<std::string>())),
              std::vector<std::uint8_t>(held_before.begin(), held_before.end()));

    ASSERT_EQ(order({{"operation", "read"}, {"port", SIM}, {"file", "BACK.PER"}}).result(), http::status::ok);
    EXPECT_EQ(outcome_in(follow())["status"], 0);
    EXPECT_EQ(read_bytes(file("BACK.PER")), read_as_radioread_does(expected));

    ASSERT_EQ(order({{"operation", "compare"}, {"port", SIM}, {"file", "UNIT7.PER"}}).result(), http::status::ok);
    EXPECT_EQ(outcome_in(follow())["status"], 0);
    ASSERT_EQ(order({{"operation", "identify"}, {"port", SIM}}).result(), http::status::ok);
    const json identified = outcome_in(follow());
    EXPECT_EQ(identified["status"], 0);
    EXPECT_NE(identified["report"].get<std::string>().find("radio type"), std::string::npos) << identified.dump();

    // The file's lock went with the first run: it is programmed again.
    ASSERT_EQ(order({{"operation", "program"}, {"port", SIM}, {"file", "UNIT7.PER"}}).result(), http::status::ok)
        << "the file is still held";
    EXPECT_EQ(outcome_in(follow())["status"], 0);

    // The backup programmed back: the radio holds what it held before.
    // Each write has a backup of its own, also within the same second.
    EXPECT_EQ(json_of(get("/api/radio/backups"))["backups"].size(), 2u);
    ASSERT_EQ(order({{"operation", "program_backup"}, {"port", SIM}, {"file", first_backups[0]}, {"backup", false}}).result(),
              http::status::ok);
    EXPECT_EQ(outcome_in(follow())["status"], 0);
    EXPECT_EQ(radio_holds(), held_before);
}

// The simulated radio keeps what it holds beside the run log, where the
// tools' --port simulated keeps it: a desk started later finds it there.
TEST_F(RadioDesk, TheSimulatedRadioKeepsWhatItHoldsForTheNextDeskAndTheTools) {
    ASSERT_EQ(order({{"operation", "program"}, {"port", SIM}, {"file", "UNIT7.PER"}, {"backup", false}}).result(),
              http::status::ok);
    ASSERT_EQ(outcome_in(follow([](const json&) { return "Y"; }))["status"], 0);
    const RadioImage held = radio_holds();
    EXPECT_EQ(read_bytes(dir.file("simulated-radio.img")), std::vector<std::uint8_t>(held.begin(), held.end()));
    Desk later;
    later.run_log_path = desk.run_log_path;
    EXPECT_EQ(simulated_radio_line(later).radio.image, held);
}

TEST_F(RadioDesk, AnExistingFileIsReadIntoOnlyWhenTheQuestionIsAnsweredYes) {
    const std::vector<std::uint8_t> before = read_bytes(file("UHF460.PER"));
    ASSERT_EQ(order({{"operation", "read"}, {"port", SIM}, {"file", "UHF460.PER"}}).result(), http::status::ok);
    const json declined = follow([](const json&) { return "N"; });
    EXPECT_EQ(outcome_in(declined)["status"], 1) << declined.dump();
    EXPECT_EQ(read_bytes(file("UHF460.PER")), before);

    ASSERT_EQ(order({{"operation", "read"}, {"port", SIM}, {"file", "UHF460.PER"}}).result(), http::status::ok);
    EXPECT_EQ(outcome_in(follow([](const json&) { return "Y"; }))["status"], 0);
    EXPECT_NE(read_bytes(file("UHF460.PER")), before);
}

TEST_F(RadioDesk, ARefusalComesBeforeThePortWithTheFieldNamedAndNothingRuns) {
    PersonalityRecord record = record_in("UNIT7.PER");
    std::string problem;
    ASSERT_TRUE(set_personality_field(record, "channel.1.tx_freq_mhz", "462.5625", problem)) << problem;
    ASSERT_EQ(save_personality_file(file("LOW.PER"), record), 1);
    const std::vector<std::uint8_t> before = read_bytes(file("LOW.PER"));
    struct Case {
        json body;
        http::status status;
        const char* field;
    };
    const Case cases[] = {
        {{{"operation", "program"}, {"port", SIM}, {"file", "LOW.PER"}}, http::status::unprocessable_entity,
         "channel.1.tx_freq_mhz"},
        {{{"operation", "program"}, {"port", SIM}, {"file", "MISSING.PER"}}, http::status::not_found, "file"},
        {{{"operation", "program"}, {"port", SIM}, {"file", "../UNIT7.PER"}}, http::status::bad_request, "file"},
        {{{"operation", "program_image"}, {"port", SIM}, {"file", "UNIT7.PER"}}, http::status::bad_request, "file"},
        {{{"operation", "program"}, {"port", ""}, {"file", "UNIT7.PER"}}, http::status::bad_request, "port"},
        {{{"operation", "erase"}, {"port", SIM}}, http::status::bad_request, "operation"},
        {{{"operation", "program"}, {"port", SIM}, {"file", 7}}, http::status::bad_request, "file"},
    };
    for (const Case& c : cases) {
        const HttpResponse response = order(c.body);
        EXPECT_EQ(response.result(), c.status) << c.body.dump() << response.body();
        EXPECT_EQ(json_of(response)["field"], c.field) << response.body();
    }
    EXPECT_EQ(read_bytes(file("LOW.PER")), before);
    EXPECT_TRUE(json_of(get("/api/radio/runs"))["runs"].empty());
    EXPECT_EQ(simulated_radio_line(desk).radio.conversations_ended, 0);
}

// The question before a write (on by default, turned off and on in the
// desk's settings): the file, the port and what changes; Cancel writes no
// block and keeps the backup; the same file again changes nothing; a series
// asks once, before its first radio.
TEST_F(RadioDesk, AWriteIsAskedFirstWithWhatItChangesAndCancelWritesNothing) {
    ASSERT_EQ(post("/api/port", {{"path", "/dev/ttyUSB0"}}).result(), http::status::ok);
    EXPECT_EQ(json_of(get("/api/settings"))["ask_before_writing"], false);
    ASSERT_EQ(post("/api/settings", {{"ask_before_writing", true}}).result(), http::status::ok);
    EXPECT_EQ(json_of(get("/api/settings"))["ask_before_writing"], true);
    EXPECT_EQ(json_of(get("/api/ports"))["chosen"], "/dev/ttyUSB0") << "the port chosen was forgotten";

    RadioImage held_before{};
    encode_radio_image(record_in("UHF460.PER"), held_before);
    simulated_radio_line(desk).radio.image = held_before;
    int blocks = 0;
    simulated_radio_line(desk).block_taken = [&](int) { ++blocks; };
    std::vector<json> questions;
    const auto answer_write = [&](const char* key) {
        return [&questions, key](const json& seen) {
            questions.push_back(seen.back());
            return std::string(seen.back()["asks"] == "write" ? key : "Esc");
        };
    };

    ASSERT_EQ(order({{"operation", "program"}, {"port", SIM}, {"file", "UNIT7.PER"}}).result(), http::status::ok);
    const json cancelled = outcome_in(follow(answer_write("N")));
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_EQ(questions[0]["asks"], "write");
    const std::string asked = questions[0]["text"];
    EXPECT_EQ(asked, "Write UNIT7.PER to the simulated radio (no real radio)?");
    const std::string changes = questions[0]["second_line"];
    EXPECT_NE(changes.find(" fields change: "), std::string::npos) << changes;
    EXPECT_NE(changes.find("band 3 \u2192 1, "), std::string::npos) << changes;
    EXPECT_EQ(blocks, 0) << "Cancel wrote the radio";
    EXPECT_EQ(radio_holds(), held_before);
    EXPECT_EQ(cancelled["status"], exit_code(ExitStatus::declined)) << cancelled.dump();
    EXPECT_NE(cancelled["line"].get<std::string>().find("cancelled before the write; the radio was not changed"),
              std::string::npos)
        << cancelled.dump();
    EXPECT_EQ(json_of(get("/api/radio/backups"))["backups"].size(), 1u) << "the backup read before the question is kept";

    questions.clear();
    ASSERT_EQ(order({{"operation", "program"}, {"port", SIM}, {"file", "UNIT7.PER"}}).result(), http::status::ok);
    EXPECT_EQ(outcome_in(follow(answer_write("Y")))["status"], 0);
    EXPECT_EQ(questions.size(), 1u);
    EXPECT_GT(blocks, 0);

    questions.clear();
    ASSERT_EQ(order({{"operation", "program"}, {"port", SIM}, {"file", "UNIT7.PER"}, {"backup", false}}).result(),
              http::status::ok);
    follow(answer_write("N"));
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_EQ(questions[0]["second_line"], "the radio already holds this personality");

    questions.clear();
    ASSERT_EQ(order({{"operation", "fleet"}, {"port", SIM}, {"file", "UHF460.PER"}}).result(), http::status::ok);
    const json series = follow([&](const json& seen) {
        questions.push_back(seen.back());
        return std::string(seen.back()["asks"] == "write" ? "Y" : questions.size() < 3 ? "Enter" : "Esc");
    });
    std::vector<std::string> kinds;
    for (const json& question : questions) kinds.push_back(question["asks"]);
    EXPECT_EQ(kinds, (std::vector<std::string>{"write", "next_radio", "next_radio"})) << series.dump();
    EXPECT_NE(outcome_in(series)["line"].get<std::string>().find("2 radios programmed and verified"), std::string::npos)
        << series.dump();
}

// The page lists the write's changes one by one, in the sheet's words, under their count.
TEST_F(RadioDesk, TheQuestionBeforeAWriteListsEachChangeForThePage) {
    ask_before_writing(true);
    RadioImage held{};
    encode_radio_image(record_in("UHF460.PER"), held);
    simulated_radio_line(desk).radio.image = held;
    json asked;
    ASSERT_EQ(order({{"operation", "program"}, {"port", SIM}, {"file", "UNIT7.PER"}, {"backup", false}}).result(),
              http::status::ok);
    follow([&](const json& seen) {
        asked = seen.back();
        return "N";
    });
    ASSERT_EQ(asked["asks"], "write") << asked.dump();
    const std::vector<std::string> listed = asked["listed"];
    EXPECT_EQ(asked["headline"], std::to_string(listed.size()) + " fields change:");
    EXPECT_EQ(asked["second_line"].get<std::string>().rfind(asked["headline"].get<std::string>() + " band 3 \u2192 1, ", 0), 0u)
        << asked.dump();
    EXPECT_NE(std::find(listed.begin(), listed.end(), "channel 1 receive 460.01250 \u2192 151.62500 MHz"), listed.end())
        << asked.dump();
    for (const std::string& change : listed) EXPECT_EQ(change.find('_'), std::string::npos) << change;
    EXPECT_EQ(radio_holds(), held);
}

// A port that cannot be opened: the box and the outcome name it and say what to do, and no box waits.
TEST_F(RadioDesk, APortThatCannotBeOpenedIsNamedWithTheNextStep) {
    simulated_radio_line(desk).refuse_open = true;
    ASSERT_EQ(order({{"operation", "identify"}, {"port", SIM}}).result(), http::status::ok);
    const json events = follow([](const json& seen) {
        ADD_FAILURE() << "a question waits: " << seen.back().dump();
        return "Enter";
    });
    simulated_radio_line(desk).refuse_open = false;
    const std::string said = "the simulated radio (no real radio): no such device; no real radio was touched; "
                             "plug the radio's adapter in, or pick another port in Ports";
    EXPECT_EQ(outcome_in(events)["line"], said) << events.dump();
    bool boxed = false;
    for (const json& event : events)
        boxed |= event["kind"] == "box" && event["text"] == "The radio's port could not be opened." &&
                 event["second_line"] == "the simulated radio (no real radio): no such device: plug the radio's adapter in, "
                                         "or pick another port in Ports.";
    EXPECT_TRUE(boxed) << events.dump();
}

// Each run's line in the log names what it did, also when the port could not
// be opened: a program from an image and a compare are no read.
TEST_F(RadioDesk, EachRunsLogLineNamesItsOperationAlsoWhenThePortCannotBeOpened) {
    RadioImage image{};
    encode_radio_image(record_in("UNIT7.PER"), image);
    write_bytes(file("UNIT7.img"), std::vector<std::uint8_t>(image.begin(), image.end()));
    const struct {
        json order;
        const char* logged;
    } cases[] = {
        {{{"operation", "program"}, {"port", SIM}, {"file", "UNIT7.PER"}, {"backup", false}}, "program"},
        {{{"operation", "program_image"}, {"port", SIM}, {"file", "UNIT7.img"}, {"backup", false}}, "program"},
        {{{"operation", "compare"}, {"port", SIM}, {"file", "UNIT7.PER"}}, "compare"},
        {{{"operation", "read"}, {"port", SIM}, {"file", "NEW.PER"}}, "read"},
        {{{"operation", "identify"}, {"port", SIM}}, "identify"},
    };
    simulated_radio_line(desk).refuse_open = true;
    for (const auto& c : cases) {
        std::filesystem::remove(desk.run_log_path);
        ASSERT_EQ(order(c.order).result(), http::status::ok) << c.order.dump();
        EXPECT_EQ(outcome_in(follow())["status"], exit_code(ExitStatus::port_failed)) << c.order.dump();
        const json logged = json::parse(read_text(desk.run_log_path));
        EXPECT_EQ(logged["tool"], "radiodesk") << logged.dump();
        EXPECT_EQ(logged["operation"], c.logged) << c.order.dump();
    }
    simulated_radio_line(desk).refuse_open = false;
}

// One bar over the whole run: each progress step names its transfer, in the
// order of a program run, and what the transfers still to come take at the
// line's speed, which is what they then took.
TEST_F(RadioDesk, ProgressNamesItsTransferAndTheTimeOfThoseToFollow) {
    ASSERT_EQ(order({{"operation", "program"}, {"port", SIM}, {"file", "UNIT7.PER"}}).result(), http::status::ok);
    std::vector<std::string> phases;
    std::map<std::string, double> to_follow;
    std::map<std::string, double> took;
    for (const json& event : follow()) {
        if (event["kind"] != "progress") continue;
        const std::string phase = event["phase"];
        if (phases.empty() || phases.back() != phase) phases.push_back(phase);
        to_follow[phase] = event["seconds_to_follow"].get<double>();
        took[phase] = event["seconds"].get<double>();
    }
    EXPECT_EQ(phases, (std::vector<std::string>{"read", "write", "verify"}));
    EXPECT_EQ(to_follow["verify"], 0.0);
    EXPECT_NEAR(to_follow["write"], took["verify"], 0.25 * took["verify"]) << "the verification's time at the line's speed";
    EXPECT_NEAR(to_follow["read"] - to_follow["write"], took["write"], 0.25 * took["write"]) << "the write's";

    ASSERT_EQ(order({{"operation", "read"}, {"port", SIM}, {"file", "READ.PER"}}).result(), http::status::ok);
    for (const json& event : follow()) {
        if (event["kind"] == "progress") {
            EXPECT_EQ(event["seconds_to_follow"], 0.0) << "a read is followed by nothing";
        }
    }
}

TEST_F(RadioDesk, AFleetProgramsRadioAfterRadioOneOutcomeEachAndLeavesTheMasterAsItWas) {
    const std::vector<std::uint8_t> master = read_bytes(file("UNIT7.PER"));
    ASSERT_EQ(order({{"operation", "fleet"}, {"port", SIM}, {"file", "UNIT7.PER"}}).result(), http::status::ok);
    // A second run on the port is refused while this one goes on, naming it.
    const HttpResponse second = order({{"operation", "identify"}, {"port", SIM}});
    EXPECT_EQ(second.result(), http::status::conflict);
    EXPECT_NE(json_of(second)["error"].get<std::string>().find("Fleet from UNIT7.PER"), std::string::npos);
    const json events = follow([](const json& seen) {
        int radios = 0;
        for (const json& event : seen) radios += event["kind"] == "radio";
        return radios < 3 ? "Enter" : "Esc";
    });
    json radios = json::array();
    for (const json& event : events)
        if (event["kind"] == "radio") radios.push_back(event);
    ASSERT_EQ(radios.size(), 3u) << events.dump();
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(radios[i]["number"], i + 1);
        EXPECT_EQ(radios[i]["status"], 0);
    }
    const json outcome = outcome_in(events);
    EXPECT_EQ(outcome["status"], 0);
    EXPECT_NE(outcome["line"].get<std::string>().find("3 radios programmed and verified"), std::string::npos)
        << outcome.dump();
    EXPECT_EQ(read_bytes(file("UNIT7.PER")), master);
}

// An Enter sent while radio 1 is written waits at no question: it is refused
// and answers nothing, so the series waits at "Connect the next radio" for
// the page (it once went on at once and wrote radio 1 a second time).
TEST_F(RadioDesk, AnAnswerSentBeforeItsQuestionIsRefusedAndTheSeriesWaitsForThePage) {
    DeskAnswer early;
    bool sent = false;
    simulated_radio_line(desk).block_taken = [&](int blocks) {
        if (blocks != 2 || sent) return;
        sent = true;
        early = answer_radio_run(desk, SIM, 1, "Enter");  // 1: the id the next-radio question will have
    };
    ASSERT_EQ(order({{"operation", "fleet"}, {"port", SIM}, {"file", "UNIT7.PER"}}).result(), http::status::ok);
    std::vector<std::string> asked;
    const json events = follow([&](const json& seen) {
        asked.push_back(seen.back()["asks"].get<std::string>() + " " + std::to_string(seen.back()["id"].get<int>()));
        return "Esc";
    });
    EXPECT_TRUE(sent);
    EXPECT_EQ(early.status, http::status::conflict) << early.body.dump();
    EXPECT_EQ(asked, std::vector<std::string>{"next_radio 1"}) << events.dump();
    int radios = 0;
    for (const json& event : events) radios += event["kind"] == "radio";
    EXPECT_EQ(radios, 1) << events.dump();
    EXPECT_NE(outcome_in(events)["line"].get<std::string>().find("1 radio programmed and verified"), std::string::npos)
        << events.dump();
}

// Each question says its kind and text, and an answer goes to that question
// alone: another id, or the same answer twice, is refused.
TEST_F(RadioDesk, EachQuestionSaysItsKindAndAnAnswerNamesTheQuestionItAnswers) {
    std::filesystem::copy_file(std::string(EXAMPLES_DIR) + "/ALTHW.PER", file("ALTHW.PER"));
    ASSERT_EQ(order({{"operation", "program"}, {"port", SIM}, {"file", "ALTHW.PER"}, {"backup", false}}).result(),
              http::status::ok);
    std::vector<json> questions;
    const json events = follow([&](const json& seen) {
        const json& question = seen.back();
        questions.push_back(question);
        const int id = question["id"].get<int>();
        EXPECT_EQ(post("/api/radio/answer", {{"port", SIM}, {"question", id + 1}, {"key", "Y"}}).result(),
                  http::status::conflict);
        EXPECT_EQ(post("/api/radio/answer", {{"port", SIM}, {"question", id}, {"key", "Y"}}).result(), http::status::ok);
        return "";  // answered here, once
    });
    ASSERT_EQ(questions.size(), 2u) << events.dump();
    EXPECT_EQ(questions[0]["asks"], "alternate_reference_oscillator");
    EXPECT_EQ(questions[0]["text"], "Is Alt. REF.OSC installed? Press 'Y' if yes or 'N' to abort");
    EXPECT_EQ(questions[1]["asks"], "prescaler");
    EXPECT_EQ(questions[1]["second_line"], "Refer to SVC-47120.");
    EXPECT_EQ(questions[1]["id"], questions[0]["id"].get<int>() + 1);
    EXPECT_EQ(outcome_in(events)["status"], 0) << events.dump();
}

TEST_F(RadioDesk, ARadioThatDoesNotAnswerEndsTheRunWithItsReasonAndTheNextRunGoesOn) {
    simulated_radio_line(desk).radio.faults.silent = true;
    const std::vector<std::uint8_t> before = read_bytes(file("UNIT7.PER"));
    ASSERT_EQ(order({{"operation", "program"}, {"port", SIM}, {"file", "UNIT7.PER"}, {"backup", false}}).result(),
              http::status::ok);
    const json outcome = outcome_in(follow([](const json&) { return "Y"; }));
    EXPECT_EQ(outcome["status"], 4) << outcome.dump();
    EXPECT_NE(outcome["line"].get<std::string>().find("the radio was not changed"), std::string::npos) << outcome.dump();
    EXPECT_EQ(read_bytes(file("UNIT7.PER")), before);
    simulated_radio_line(desk).radio.faults.silent = false;
    ASSERT_EQ(order({{"operation", "identify"}, {"port", SIM}}).result(), http::status::ok);
    EXPECT_EQ(outcome_in(follow())["status"], 0);
}

TEST_F(RadioDesk, ARadioThatStopsAnsweringAfterTheWriteFailsItsVerificationAndTheBoxesWaitForThePage) {
    // It hangs up while the verification reads it back.
    simulated_radio_line(desk).radio.faults.hang_up_after_bytes = 100;
    ASSERT_EQ(order({{"operation", "program"}, {"port", SIM}, {"file", "UNIT7.PER"}, {"backup", false}}).result(),
              http::status::ok);
    int acknowledged = 0;
    const json events = follow([&](const json& seen) {
        acknowledged += seen.back()["acknowledge"].get<bool>();
        return "Enter";
    });
    const json outcome = outcome_in(events);
    EXPECT_EQ(outcome["status"], 5) << outcome.dump();
    EXPECT_NE(outcome["line"].get<std::string>().find("written on the simulated radio (no real radio), but the verification failed"),
              std::string::npos)
        << outcome.dump();
    EXPECT_EQ(acknowledged, 2) << events.dump();
}

TEST_F(RadioDesk, ADeviceLostPartWayThroughTheWriteSaysWhatTheRadioNowHolds) {
    // Lost as the radio takes its third block, before it answers: two went out whole.
    simulated_radio_line(desk).lost_after_blocks = 3;
    ASSERT_EQ(order({{"operation", "program"}, {"port", SIM}, {"file", "UNIT7.PER"}, {"backup", false}}).result(),
              http::status::ok);
    const json events = follow([](const json&) { return "Enter"; });
    const json outcome = outcome_in(events);
    EXPECT_EQ(outcome["status"], 4) << outcome.dump();
    EXPECT_NE(outcome["line"].get<std::string>().find(
                  "UNIT7.PER: stopped on the simulated radio (no real radio) with 2 of 8 blocks written (the device was lost: unplugged or "
                  "reset (Input/output error)): the radio now holds a partial personality; program it again before use"),
              std::string::npos)
        << outcome.dump();
    bool boxed = false;
    for (const json& event : events)
        boxed |= event["kind"] == "box" && event["text"] == "The radio now holds a partial personality." &&
                 event["second_line"] == "2 of 8 blocks written: program it again before use.";
    EXPECT_TRUE(boxed) << events.dump();
}

// A write that ends part-way, stopped by the page's Stop or by the device
// lost: the outcome says what the radio now holds and names the backup
// taken before it, which programs the radio back to what it held.
TEST_F(RadioDesk, AWriteEndedPartWayOffersTheBackupTakenBeforeIt) {
    EXPECT_EQ(post("/api/radio/stop", {{"port", SIM}}).result(), http::status::conflict) << "no run goes on";
    struct Case {
        const char* what;
        std::function<void(SimLine&)> ends_it;
        const char* says;
        const char* key;  // the partial personality's box: answered by the stopped run itself, or by the page
    };
    const Case cases[] = {
        {"Stop in the page",
         [this](SimLine& line) {
             line.block_taken = [this](int blocks) {
                 if (blocks == 3) {
                     EXPECT_EQ(stop_radio_run(desk, SIM).status, http::status::ok);
                 }
             };
         },
         "(Stop in the page)", ""},
        {"the device lost", [](SimLine& line) { line.lost_after_blocks = 3; }, "the device was lost: unplugged or reset",
         "Enter"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SimLine& line = simulated_radio_line(desk);
        RadioImage held_before{};
        encode_radio_image(record_in("UHF460.PER"), held_before);
        line.radio.image = held_before;
        line.radio.blocks_written = 0;  // counted from this write on
        c.ends_it(line);
        ASSERT_EQ(order({{"operation", "program"}, {"port", SIM}, {"file", "UNIT7.PER"}}).result(), http::status::ok);
        const json outcome = outcome_in(follow([&c](const json&) { return c.key; }));
        line.block_taken = nullptr;
        line.lost_after_blocks = -1;
        line.gone_reason.clear();
        EXPECT_NE(outcome["status"], 0);
        const std::string said = outcome["line"];
        EXPECT_NE(said.find(c.says), std::string::npos) << said;
        EXPECT_NE(said.find("the radio now holds a partial personality"), std::string::npos) << said;
        ASSERT_TRUE(outcome.contains("backup")) << outcome.dump();
        const std::string backup = outcome["backup"];
        EXPECT_EQ(backup.rfind("backup-", 0), 0u) << backup;
        EXPECT_NE(radio_holds(), held_before);

        ASSERT_EQ(order({{"operation", "program_backup"}, {"port", SIM}, {"file", backup}, {"backup", false}}).result(),
                  http::status::ok);
        const json back = outcome_in(follow());
        EXPECT_EQ(back["status"], 0) << back.dump();
        EXPECT_FALSE(back.contains("backup")) << "a run that wrote the radio whole offers no backup";
        EXPECT_EQ(radio_holds(), held_before);
    }
}

// Quit in the page while a run waits at a question: the question is
// answered as closed input answers it, and the run ends with the words a tool
// a signal stops says, in the answer to Quit and where the desk was started.
TEST_F(RadioDesk, QuitDuringARunAnswersItsQuestionAsClosedInputAndSaysWhatTheRunLeft) {
    const std::vector<std::uint8_t> before = read_bytes(file("UHF460.PER"));
    ASSERT_EQ(order({{"operation", "read"}, {"port", SIM}, {"file", "UHF460.PER"}}).result(), http::status::ok);
    std::size_t seen = 0;
    ASSERT_TRUE(follow_until(seen, asks));
    desk.err = dir.stream("desk-err");
    const json quit = json_of(post("/api/quit", json::object()));
    // The file as the run names it, in the system's own separators.
    const std::string line = "UHF460.PER: stopped (Quit in the page): the file was not changed; no real radio was touched";
    ASSERT_EQ(quit["stopped"].size(), 1u) << quit.dump();
    EXPECT_TRUE(quit["stopped"][0].get<std::string>().ends_with(line)) << quit.dump();
    EXPECT_EQ(read_stream(desk.err), "radiodesk: " + quit["stopped"][0].get<std::string>() + "\n");
    std::fclose(desk.err);
    const json runs = json_of(get("/api/radio/runs"))["runs"];
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_TRUE(runs[0]["ended"].get<bool>());
    EXPECT_EQ(runs[0]["outcome"]["status"], 1) << runs.dump();
    EXPECT_EQ(read_bytes(file("UHF460.PER")), before);
}

// Quit's two steps with the run's end between them, as a loaded machine may
// order them: the run asked to stop at its question ends before the second
// step looks, and is still among the runs Quit stopped.
TEST_F(RadioDesk, ARunThatEndsBetweenQuitsTwoStepsIsAmongTheRunsItStopped) {
    ASSERT_EQ(order({{"operation", "read"}, {"port", SIM}, {"file", "UHF460.PER"}}).result(), http::status::ok);
    std::size_t seen = 0;
    ASSERT_TRUE(follow_until(seen, asks));
    ask_radio_runs_to_stop(desk, "Quit in the page");
    ASSERT_TRUE(follow_until(seen, [](const json& now) { return now["ended"].get<bool>(); }));
    std::FILE* err = dir.stream("desk-err");
    const std::vector<std::string> stopped = finish_radio_runs(desk, err);
    std::fclose(err);
    ASSERT_EQ(stopped.size(), 1u);
    EXPECT_TRUE(stopped[0].ends_with(
        "UHF460.PER: stopped (Quit in the page): the file was not changed; no real radio was touched"))
        << stopped[0];
}

// The desk's end during a write stops it between two blocks: the radio holds
// the blocks sent, and the run says so in a tool's words and logs it.
TEST_F(RadioDesk, TheDeskEndingDuringAWriteStopsItBetweenTwoBlocksAndSaysThePartialPersonality) {
    RadioImage held_before{};
    encode_radio_image(record_in("UHF460.PER"), held_before);
    SimLine& radio = simulated_radio_line(desk);
    radio.radio.image = held_before;
    radio.block_taken = [this](int blocks) {
        if (blocks == 3) ask_radio_runs_to_stop(desk, "signal: Interrupt");
    };
    ASSERT_EQ(order({{"operation", "program"}, {"port", SIM}, {"file", "UNIT7.PER"}, {"backup", false}}).result(),
              http::status::ok);
    // The questions before the write are answered; the one after the stop is the desk's to answer.
    const json events = follow([](const json& seen) {
        for (const json& event : seen)
            if (event.value("text", "") == "Writing radio personality.") return "";
        return "Y";
    });
    const json outcome = outcome_in(events);
    EXPECT_EQ(outcome["status"], 4) << outcome.dump();
    const std::string line = "UNIT7.PER: stopped on the simulated radio (no real radio) with 3 of 8 blocks written (signal: Interrupt): "
                             "the radio now holds a partial personality; program it again before use";
    EXPECT_TRUE(outcome["line"].get<std::string>().ends_with(line + "; no real radio was touched")) << outcome.dump();
    for (const json& event : events) {
        EXPECT_NE(event.value("text", ""), "Error - Check Connections. Recycle power on radio.") << events.dump();
        EXPECT_NE(event.value("text", ""), "Read failed. Check Connection.") << events.dump();
    }
    EXPECT_NE(read_text(desk.run_log_path).find(line), std::string::npos);
    // The first three blocks are the new personality's (as a whole write gives
    // it), the rest what the radio held.
    const RadioImage holds = radio_holds();
    radio.block_taken = nullptr;
    ASSERT_EQ(order({{"operation", "program"}, {"port", SIM}, {"file", "UNIT7.PER"}, {"backup", false}}).result(),
              http::status::ok);
    ASSERT_EQ(outcome_in(follow([](const json&) { return "Y"; }))["status"], 0);
    const RadioImage written = radio_holds();
    EXPECT_TRUE(std::equal(holds.begin(), holds.begin() + 96, written.begin()));
    EXPECT_TRUE(std::equal(holds.begin() + 96, holds.end(), held_before.begin() + 96));
}

}  // namespace

namespace {

// A save of the file a run of this desk holds says it is that run's, not
// another program's; once the run has ended the save goes through.
TEST_F(RadioDesk, AFileTheDesksOwnRunHoldsIsSaidToBeThatRuns) {
    ASSERT_TRUE(program_althw_to_its_first_question());
    const json save = {{"file", "ALTHW.PER"}, {"save_as", "ALTHW.PER"}, {"changes", {{"radio_text.line_1", "X"}}}};
    const HttpResponse held = post("/api/save", save);
    EXPECT_EQ(held.result(), http::status::conflict);
    EXPECT_NE(json_of(held)["error"].get<std::string>().find("in use by this desk's own run (Program ALTHW.PER on the simulated radio (no real radio))"),
              std::string::npos)
        << held.body();
    follow();  // each question answered N, to the run's end
    EXPECT_EQ(post("/api/save", save).result(), http::status::ok);
}

}  // namespace

namespace {

// A page opened later learns what runs now and when the last run ended: a
// run waiting at its question has no end time; once ended, the line names
// the simulated radio and the end comes at or after the start.
TEST_F(RadioDesk, EveryPortsRunSaysWhenItStartedAndEnded) {
    ASSERT_TRUE(program_althw_to_its_first_question());
    const json going = json_of(get("/api/radio/runs"))["runs"][0];
    EXPECT_EQ(going["ended"], false) << going;
    EXPECT_EQ(going["ended_at"], "") << going;
    EXPECT_EQ(going["port_words"], "the simulated radio (no real radio)") << going;
    EXPECT_EQ(going["started_at"].get<std::string>().size(), std::string("2027-01-03T09:12:30+01:00").size()) << going;
    follow([](const json&) { return "N"; });
    const json ended = json_of(get("/api/radio/runs"))["runs"][0];
    EXPECT_EQ(ended["ended"], true) << ended;
    EXPECT_GE(ended["ended_at"].get<std::string>(), ended["started_at"].get<std::string>()) << ended;
    EXPECT_EQ(ended["run"], going["run"]);
}

}  // namespace
