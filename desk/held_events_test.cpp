// The page's one request for the events of every run it follows, held by
// the server until one of them says something: woken from the run's thread,
// bounded in number, ended by the client going away and by Quit.
#include <gtest/gtest.h>

#include <list>

#include "desk/event_waits.h"
#include "desk/events_follow.h"
#include "link/sim_port.h"
#include "tests/served_desk_fixture.h"

namespace http = boost::beast::http;
using nlohmann::json;

namespace {

constexpr const char* SIM = "simulated";
constexpr const char* BENCH = "bench-port-2";  // a second port: a simulated radio of its own behind the host's seam

class HeldEvents : public ServedDesk {
protected:
    HeldEvents() {
        desk.host_ports = [](RunCleanups&) { return std::make_unique<SimLine>(); };
    }

    // In process, as the served page's requests name the desk.
    HttpResponse get(const std::string& target) { return send({.target = target, .host = host()}); }
    HttpResponse post(const std::string& target, const json& body) {
        return send({.method = http::verb::post, .target = target, .body = body.dump(), .host = host()});
    }
    // The run's end, its questions answered No.
    void run_to_its_end(const std::string& port = SIM) {
        for (std::size_t seen = 0;;) {
            ASSERT_TRUE(wait_for_radio_events(desk, port, seen, std::chrono::seconds(20)));
            const json now = json_of(get("/api/radio/events?port=" + port + "&after=" + std::to_string(seen)));
            seen = now["next"].get<std::size_t>();
            if (now["ended"].get<bool>()) return;
            if (!now["events"].empty() && now["events"].back()["kind"] == "question")
                post("/api/radio/answer", {{"port", port}, {"question", now["events"].back()["id"]}, {"key", "N"}});
        }
    }

    // ALTHW.PER programmed on that port, followed until the run waits at its
    // first hardware question: the cursor after that question, whose id is
    // kept in `question`.
    std::size_t run_waiting_at_a_question(const std::string& port = SIM) {
        if (!std::filesystem::exists(file("ALTHW.PER")))
            std::filesystem::copy_file(std::string(EXAMPLES_DIR) + "/ALTHW.PER", file("ALTHW.PER"));
        EXPECT_EQ(post("/api/radio", {{"operation", "program"}, {"port", port}, {"file", "ALTHW.PER"}}).result(),
                  http::status::ok);
        for (std::size_t seen = 0;;) {
            if (!wait_for_radio_events(desk, port, seen, std::chrono::seconds(20))) {
                ADD_FAILURE() << "the run never asked";
                return seen;
            }
            const json now = json_of(get("/api/radio/events?port=" + port + "&after=" + std::to_string(seen)));
            seen = now["next"].get<std::size_t>();
            if (!now["events"].empty() && now["events"].back()["kind"] == "question") {
                question = now["events"].back()["id"].get<int>();
                return seen;
            }
        }
    }

    // The page's one request for the events of every run it follows.
    std::string events_request(const std::vector<FollowedRun>& followed) {
        json follow = json::array();
        for (const FollowedRun& port : followed) follow.push_back({{"port", port.device}, {"after", port.after}});
        return request_to("/api/radio/events", "", json{{"follow", follow}}.dump());
    }
    std::string events_request(std::size_t after) { return events_request({{SIM, after}}); }

    std::size_t waiting() const { return desk.event_waits->waiting.size(); }

    // The request sent, and held by the server (unless it was answered at once).
    void start_held(Client& client, std::string request) {
        held_request = std::move(request);
        start(client, held_request, false);
        run_until_waiting(waiting() + 1, client);
    }

    // Runs the context until `count` requests wait, or the client's bound ends one.
    void run_until_waiting(std::size_t count, const Client& client) {
        while (waiting() < count && !client.done) context.run_one();
    }

    static json body_of(const Client& client) {
        const std::size_t start = client.answer.find("\r\n\r\n");
        return start == std::string::npos ? json() : json::parse(client.answer.substr(start + 4), nullptr, false);
    }

    int question = 0;
    std::string held_request;  // what start_held sent, kept while it is written
};

// Held while the run waits at its question, answered by the run's next
// event as soon as the question is answered: well within the client's own
// bound of 10 s, far short of the server's 25.
TEST_F(HeldEvents, AnEventOfTheRunWakesTheRequestWaitingForIt) {
    const std::size_t seen = run_waiting_at_a_question();
    Client client(context);
    start_held(client, events_request(seen));
    ASSERT_FALSE(client.done) << client.answer;
    ASSERT_EQ(post("/api/radio/answer", {{"port", SIM}, {"question", question}, {"key", "N"}}).result(), http::status::ok);
    run_until_done(client);
    ASSERT_EQ(client.answer.rfind("HTTP/1.1 200", 0), 0u) << client.answer;
    const json answer = body_of(client)["runs"][0];
    EXPECT_EQ(answer["port"], SIM) << answer;
    ASSERT_FALSE(answer["events"].empty()) << answer;
    EXPECT_EQ(answer["events"][0]["n"], seen) << answer;
    EXPECT_EQ(waiting(), 0u);

    // A request whose events are there already is answered at once, not held.
    Client at_once(context);
    const std::string from_start = events_request(0);
    start(at_once, from_start, false);
    run_until_done(at_once);
    EXPECT_EQ(body_of(at_once)["runs"][0]["events"][0]["n"], 0) << at_once.answer;
    run_to_its_end();
}

// One request follows the runs on two ports: an event of the second wakes it
// at once, and it answers each port's news and cursor; the end of the first
// (stopped while it waits at its question) wakes the next.
TEST_F(HeldEvents, OneRequestFollowsTheRunsOfSeveralPorts) {
    const std::size_t sim_seen = run_waiting_at_a_question(SIM);
    const std::size_t bench_seen = run_waiting_at_a_question(BENCH);
    Client client(context);
    start_held(client, events_request({{SIM, sim_seen}, {BENCH, bench_seen}}));
    ASSERT_FALSE(client.done) << client.answer;
    EXPECT_EQ(waiting(), 1u);
    ASSERT_EQ(post("/api/radio/answer", {{"port", BENCH}, {"question", question}, {"key", "N"}}).result(),
              http::status::ok);
    run_until_done(client);
    ASSERT_EQ(client.answer.rfind("HTTP/1.1 200", 0), 0u) << client.answer;
    const json runs = body_of(client)["runs"];
    ASSERT_EQ(runs.size(), 2u) << runs;
    EXPECT_EQ(runs[0]["port"], SIM);
    EXPECT_EQ(runs[0]["events"], json::array()) << runs;
    EXPECT_EQ(runs[0]["next"], sim_seen);
    EXPECT_EQ(runs[1]["port"], BENCH);
    ASSERT_FALSE(runs[1]["events"].empty()) << runs;
    EXPECT_EQ(runs[1]["events"][0]["n"], bench_seen);
    EXPECT_EQ(runs[1]["next"], bench_seen + runs[1]["events"].size());
    EXPECT_EQ(waiting(), 0u);
    run_to_its_end(BENCH);

    Client again(context);
    start_held(again, events_request({{SIM, sim_seen}}));
    ASSERT_FALSE(again.done) << again.answer;
    ASSERT_EQ(post("/api/radio/stop", {{"port", SIM}}).result(), http::status::ok);
    run_until_done(again);
    const json stopped_run = body_of(again)["runs"][0];
    EXPECT_EQ(stopped_run["ended"], true) << again.answer;
    EXPECT_EQ(stopped_run["events"].back()["kind"], "outcome") << stopped_run;
    EXPECT_EQ(waiting(), 0u);
}

// What one request may follow: a list of ports, each with its cursor, at
// most MAX_FOLLOWED_PORTS; anything else is refused at once, held by nothing.
// A port with no run is answered at once with its error.
TEST_F(HeldEvents, TheFollowedPortsAreCheckedAndBounded) {
    json many = json::array();
    for (std::size_t i = 0; i <= MAX_FOLLOWED_PORTS; ++i) many.push_back({{"port", "port-" + std::to_string(i)}, {"after", 0}});
    const struct {
        const char* what;
        json body;
        const char* field;
        std::string error;
    } refusals[] = {
        {"no list", json::object(), "follow", ""},
        {"an empty list", {{"follow", json::array()}}, "follow", ""},
        {"one port too many", {{"follow", many}},  "follow",
         "follow names 33 ports; one request follows at most 32"},
        {"a port that is no text", {{"follow", {{{"port", 3}, {"after", 0}}}}}, "follow[0].port", ""},
        {"a cursor below 0", {{"follow", {{{"port", SIM}, {"after", 0}}, {{"port", SIM}, {"after", -1}}}}},
         "follow[1].after", ""},
    };
    for (const auto& c : refusals) {
        const std::string answer = exchange(request_to("/api/radio/events", "", c.body.dump()));
        EXPECT_EQ(answer.rfind("HTTP/1.1 400", 0), 0u) << c.what << ": " << answer;
        Client parsed(context);
        parsed.answer = answer;
        EXPECT_EQ(body_of(parsed)["field"], c.field) << c.what;
        if (!c.error.empty()) {
            EXPECT_EQ(body_of(parsed)["error"], c.error) << c.what;
        }
        EXPECT_EQ(waiting(), 0u) << c.what;
    }
    Client none(context);
    none.answer = exchange(events_request({{"no-run-here", 0}}));
    EXPECT_EQ(body_of(none)["runs"][0]["error"], "no-run-here: no run on this port") << none.answer;
}

// MAX_EVENT_WAITS wait, each following two ports and counted once; the next
// is refused with the reason and holds nothing; a client that goes away
// takes its wait with it.
TEST_F(HeldEvents, TheWaitsAreBoundedAndEndWhenTheirClientGoesAway) {
    const std::size_t sim_seen = run_waiting_at_a_question(SIM);
    const int sim_question = question;
    const std::size_t bench_seen = run_waiting_at_a_question(BENCH);
    const std::string request = events_request({{SIM, sim_seen}, {BENCH, bench_seen}});
    std::list<Client> held;
    for (std::size_t i = 0; i < MAX_EVENT_WAITS; ++i) {
        held.emplace_back(context);
        start(held.back(), request, false);
        run_until_waiting(i + 1, held.back());
        ASSERT_EQ(waiting(), i + 1) << held.back().answer;
    }
    Client refused(context);
    start(refused, request, false);
    run_until_done(refused);
    EXPECT_EQ(refused.answer.rfind("HTTP/1.1 429", 0), 0u) << refused.answer;
    EXPECT_EQ(body_of(refused)["error"], event_waits_full_reason());
    EXPECT_EQ(waiting(), MAX_EVENT_WAITS);

    for (Client& client : held) client.socket.close();
    while (waiting() > 0) context.run_one();
    for (Client& client : held) EXPECT_EQ(client.answer, "");
    EXPECT_EQ(post("/api/radio/answer", {{"port", SIM}, {"question", sim_question}, {"key", "N"}}).result(),
              http::status::ok);
    EXPECT_EQ(post("/api/radio/answer", {{"port", BENCH}, {"question", question}, {"key", "N"}}).result(),
              http::status::ok);
    run_to_its_end(SIM);
    run_to_its_end(BENCH);
}

// Quit stops the run the request waits for: the server stops after Quit's
// answer, and the waiting request is answered with the run's end (the
// context goes on here for the client; in the desk it ends with the server).
TEST_F(HeldEvents, QuitWithARequestWaitingStopsTheServerAndEndsTheWait) {
    desk.err = dir.stream("err");  // where the stopped run's line goes
    const std::size_t seen = run_waiting_at_a_question();
    Client client(context);
    start_held(client, events_request(seen));
    ASSERT_FALSE(client.done) << client.answer;
    const std::string quit = request_to("/api/quit", "", "{}");
    Client quitting(context);
    start(quitting, quit, true);
    run_until_done(quitting);
    EXPECT_EQ(quitting.answer.rfind("HTTP/1.1 200", 0), 0u) << quitting.answer;
    EXPECT_TRUE(desk.quit);
    run_until_done(client);
    EXPECT_TRUE(stopped);
    const json answer = body_of(client)["runs"][0];
    EXPECT_EQ(answer["ended"], true) << client.answer;
    EXPECT_EQ(answer["events"].back()["kind"], "outcome") << answer;
    EXPECT_EQ(waiting(), 0u);
    std::fclose(desk.err);
    desk.err = stderr;
}

}  // namespace
