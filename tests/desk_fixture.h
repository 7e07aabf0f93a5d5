// A desk over a fresh folder holding copies of the example personalities, and
// requests to it as the page (or anyone else) would send them, answered in
// process.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "desk/desk.h"
#include "desk/desk_routes.h"
#include "desk/desk_settings.h"
#include "desk/radio_runs.h"
#include "desk/request_guard.h"
#include "tests/file_bytes.h"
#include "tests/temp_dir.h"

inline constexpr std::uint16_t DESK_PORT = 48213;
inline constexpr const char* DESK_HOST = "127.0.0.1:48213";
inline constexpr const char* DESK_KEY = "00112233445566778899aabbccddeeff";
inline constexpr const char* DESK_SESSION = "ffeeddccbbaa99887766554433221100";

struct DeskRequest {
    boost::beast::http::verb method = boost::beast::http::verb::get;
    std::string target = "/";
    std::string body{};
    std::string content_type = "application/json";
    std::string host = DESK_HOST;
    std::string session = DESK_SESSION;  // the X-Desk-Session header; none when empty
    std::string cookie{};                // none unless given
    std::string origin{};  // none unless given
};

// A request the desk must refuse, with its status and the field a 400 names.
struct Hostile {
    const char* what;
    DeskRequest request;
    boost::beast::http::status status;
    const char* field = nullptr;
};

inline DeskRequest save_request(const nlohmann::json& body) {
    return {.method = boost::beast::http::verb::post, .target = "/api/save", .body = body.dump()};
}

class DeskTest : public ::testing::Test {
protected:
    DeskTest() {
        std::filesystem::create_directory(folder_path());
        for (const char* name : {"UNIT7.PER", "UHF460.PER", "EMPTY.PER"})
            std::filesystem::copy_file(std::string(EXAMPLES_DIR) + "/" + name, file(name));
        desk.folder = folder_path();
        desk.port = DESK_PORT;
        desk.key = DESK_KEY;
        desk.session = DESK_SESSION;
        desk.settings_path = dir.file("state/desk.json");
        desk.run_log_path = dir.file("log.jsonl");
        // The cases of other questions program without the question before a
        // write; those about it turn it on.
        ask_before_writing(false);
    }

    void ask_before_writing(bool asks) {
        std::string reason;
        ASSERT_TRUE(remember_setting(desk.settings_path, "ask_before_writing", asks, reason)) << reason;
    }

    std::string folder_path() const { return dir.file("files"); }
    std::string file(const std::string& name) const { return folder_path() + "/" + name; }

    HttpResponse send(const DeskRequest& r) {
        HttpRequest request{r.method, r.target, 11};
        if (!r.host.empty()) request.set(boost::beast::http::field::host, r.host);
        if (!r.session.empty()) request.set(SESSION_HEADER, r.session);
        if (!r.cookie.empty()) request.set(boost::beast::http::field::cookie, r.cookie);
        if (!r.origin.empty()) request.set(boost::beast::http::field::origin, r.origin);
        if (r.method != boost::beast::http::verb::get && r.method != boost::beast::http::verb::head)
            request.set(boost::beast::http::field::content_type, r.content_type);
        request.body() = r.body;
        request.prepare_payload();
        return answer_request(desk, request);
    }
    HttpResponse get(const std::string& target) { return send({.target = target}); }
    HttpResponse post(const std::string& target, const nlohmann::json& body) {
        return send({.method = boost::beast::http::verb::post, .target = target, .body = body.dump()});
    }
    static nlohmann::json json_of(const HttpResponse& response) { return nlohmann::json::parse(response.body()); }

    // The run on that port followed through its events as the page follows
    // it, to its end, each question answered with the key `answer` gives for
    // the events seen so far (N when none is given; none when it gives ""):
    // every event, the outcome last.
    nlohmann::json follow_radio_run(const std::string& port,
                                    const std::function<std::string(const nlohmann::json& seen)>& answer = nullptr) {
        nlohmann::json seen = nlohmann::json::array();
        for (;;) {
            if (!wait_for_radio_events(desk, port, seen.size(), std::chrono::seconds(30))) {
                ADD_FAILURE() << "the run on " << port << " stood still: " << seen.dump();
                return seen;
            }
            const nlohmann::json now =
                json_of(get("/api/radio/events?port=" + port + "&after=" + std::to_string(seen.size())));
            for (const nlohmann::json& event : now["events"]) {
                seen.push_back(event);
                if (event["kind"] == "question") {
                    const std::string key = answer ? answer(seen) : "N";
                    if (key.empty()) continue;  // left to the run: the desk's end answers it
                    EXPECT_EQ(post("/api/radio/answer", {{"port", port}, {"question", event["id"]}, {"key", key}}).result(),
                              boost::beast::http::status::ok);
                }
            }
            if (now["ended"].get<bool>() && now["next"] == seen.size()) return seen;
        }
    }

    // Every file of the folder and its bytes, to show that nothing changed.
    std::map<std::string, std::vector<std::uint8_t>> folder_now() const { return files_in(folder_path()); }
    static std::map<std::string, std::vector<std::uint8_t>> files_in(const std::string& folder) {
        std::map<std::string, std::vector<std::uint8_t>> files;
        for (const auto& item : std::filesystem::directory_iterator(folder))
            files[item.path().filename().string()] =
                item.is_symlink() ? std::vector<std::uint8_t>{'-', '>'} : read_bytes(item.path().string());
        return files;
    }

    // Each refused with its status, and the folder (and the file outside it,
    // outside.PER) as they were, no cookie set, no session given, no Quit.
    template <std::size_t N>
    void expect_refused_changing_nothing(const Hostile (&cases)[N]) {
        const auto before = folder_now();
        const std::vector<std::uint8_t> outside = read_bytes(dir.file("outside.PER"));
        for (const Hostile& c : cases) {
            const HttpResponse response = send(c.request);
            EXPECT_EQ(response.result(), c.status) << c.what << ": " << response.body();
            if (c.field) {
                EXPECT_EQ(json_of(response)["field"], c.field) << c.what << ": " << response.body();
            }
            EXPECT_TRUE(response[boost::beast::http::field::set_cookie].empty()) << c.what;
            EXPECT_EQ(response.body().find(DESK_SESSION), std::string::npos) << c.what;
            EXPECT_EQ(folder_now(), before) << c.what;
            EXPECT_EQ(read_bytes(dir.file("outside.PER")), outside) << c.what;
            EXPECT_FALSE(desk.quit) << c.what;
        }
    }

    TempDir dir{"desktest"};
    Desk desk;
};
