// A request for a run's events held by the server until the run says
// something: woken from the run's thread, bounded in number, ended by the
// client going away and by Quit.
#include <gtest/gtest.h>

#include <list>

#include "desk/event_waits.h"
#include "tests/served_desk_fixture.h"

namespace http = boost::beast::http;
using nlohmann::json;

namespace {

constexpr const char* SIM = "simulated";

class HeldEvents : public ServedDesk {
protected:
    // In process, as the served page's requests name the desk.
    HttpResponse get(const std::string& target) { return send({.target = target, .host = host()}); }
    HttpResponse post(const std::string& target, const json& body) {
        return send({.method = http::verb::post, .target = target, .body = body.dump(), .host = host()});
    }
    // The run's end, its questions answered No.
    void run_to_its_end() {
        for (std::size_t seen = 0;;) {
            ASSERT_TRUE(wait_for_radio_events(desk, SIM, seen, std::chrono::seconds(20)));
            const json now = json_of(get("/api/radio/events?port=simulated&after=" + std::to_string(seen)));
            seen = now["next"].get<std::size_t>();
            if (now["ended"].get<bool>()) return;
            if (!now["events"].empty() && now["events"].back()["kind"] == "question")
                post("/api/radio/answer", {{"port", SIM}, {"question", now["events"].back()["id"]}, {"key", "N"}});
        }
    }

    // ALTHW.PER programmed on the simulated radio, followed until the run
    // waits at its first hardware question: the cursor after that question.
    std::size_t run_waiting_at_a_question() {
        std::filesystem::copy_file(std::string(EXAMPLES_DIR) + "/ALTHW.PER", file("ALTHW.PER"));
        EXPECT_EQ(post("/api/radio", {{"operation", "program"}, {"port", SIM}, {"file", "ALTHW.PER"}}).result(),
                  http::status::ok);
        for (std::size_t seen = 0;;) {
            if (!wait_for_radio_events(desk, SIM, seen, std::chrono::seconds(20))) {
                ADD_FAILURE() << "the run never asked";
                return seen;
            }
            const json now = json_of(get("/api/radio/events?port=simulated&after=" + std::to_string(seen)));
            seen = now["next"].get<std::size_t>();
            if (!now["events"].empty() && now["events"].back()["kind"] == "question") {
                question = now["events"].back()["id"].get<int>();
                return seen;
            }
        }
    }

    std::string events_request(std::size_t after) {
        return "GET /api/radio/events?port=simulated&wait=1&after=" + std::to_string(after) + " HTTP/1.1\r\nHost: " +
               host() + "\r\n" + SESSION_HEADER + ": " + DESK_SESSION + "\r\nConnection: close\r\n\r\n";
    }

    std::size_t waiting() const { return desk.event_waits->waiting.size(); }

    // The request for the events after `after` sent, and held by the server
    // (unless it was answered at once).
    void start_held(Client& client, std::size_t after) {
        held_request = events_request(after);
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
    start_held(client, seen);
    ASSERT_FALSE(client.done) << client.answer;
    ASSERT_EQ(post("/api/radio/answer", {{"port", SIM}, {"question", question}, {"key", "N"}}).result(), http::status::ok);
    run_until_done(client);
    ASSERT_EQ(client.answer.rfind("HTTP/1.1 200", 0), 0u) << client.answer;
    const json answer = body_of(client);
    ASSERT_FALSE(answer["events"].empty()) << answer;
    EXPECT_EQ(answer["events"][0]["n"], seen) << answer;
    EXPECT_EQ(waiting(), 0u);

    // A request whose events are there already is answered at once, not held.
    Client at_once(context);
    const std::string from_start = events_request(0);
    start(at_once, from_start, false);
    run_until_done(at_once);
    EXPECT_EQ(body_of(at_once)["events"][0]["n"], 0) << at_once.answer;
    run_to_its_end();
}

// MAX_EVENT_WAITS wait; the next is refused with the reason and holds
// nothing; a client that goes away takes its wait with it.
TEST_F(HeldEvents, TheWaitsAreBoundedAndEndWhenTheirClientGoesAway) {
    const std::size_t seen = run_waiting_at_a_question();
    const std::string request = events_request(seen);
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
    EXPECT_EQ(post("/api/radio/answer", {{"port", SIM}, {"question", question}, {"key", "N"}}).result(), http::status::ok);
    run_to_its_end();
}

// Quit stops the run the request waits for: the server stops after Quit's
// answer, and the waiting request is answered with the run's end (the
// context goes on here for the client; in the desk it ends with the server).
TEST_F(HeldEvents, QuitWithARequestWaitingStopsTheServerAndEndsTheWait) {
    desk.err = dir.stream("err");  // where the stopped run's line goes
    const std::size_t seen = run_waiting_at_a_question();
    Client client(context);
    start_held(client, seen);
    ASSERT_FALSE(client.done) << client.answer;
    const std::string quit = request_to("/api/quit", "", "{}");
    Client quitting(context);
    start(quitting, quit, true);
    run_until_done(quitting);
    EXPECT_EQ(quitting.answer.rfind("HTTP/1.1 200", 0), 0u) << quitting.answer;
    EXPECT_TRUE(desk.quit);
    run_until_done(client);
    EXPECT_TRUE(stopped);
    const json answer = body_of(client);
    EXPECT_EQ(answer["ended"], true) << client.answer;
    EXPECT_EQ(answer["events"].back()["kind"], "outcome") << answer;
    EXPECT_EQ(waiting(), 0u);
    std::fclose(desk.err);
    desk.err = stderr;
}

}  // namespace
