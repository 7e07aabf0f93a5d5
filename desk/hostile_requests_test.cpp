// Requests the desk must refuse, each with its status, and nothing changed in
// the folder: in process for what the guard and the routes decide, over a
// socket for what the server refuses while reading (a body too big, a header
// flood, a request too slow), with another connection answered meanwhile.
#include <gtest/gtest.h>

#include "tests/served_desk_fixture.h"

namespace asio = boost::asio;
namespace http = boost::beast::http;
using nlohmann::json;

namespace {

TEST_F(DeskTest, HostileRequestsAreRefusedAndChangeNothing) {
    write_bytes(dir.file("outside.PER"), read_bytes(file("UNIT7.PER")));
    const std::string port = std::to_string(DESK_PORT);
    const json good = {{"file", "UNIT7.PER"}, {"changes", {{"channel.1.rx_freq_mhz", "155.025"}}}};
    const auto with = [&](const char* key, const json& value) {
        json body = good;
        body[key] = value;
        return body;
    };
    const Hostile cases[] = {
        {"no session", {.method = http::verb::post, .target = "/api/save", .body = good.dump(), .session = ""}, http::status::forbidden},
        {"no session, a read", {.target = "/api/files", .session = ""}, http::status::forbidden},
        {"no session, a download", {.target = "/api/download?name=UNIT7.PER", .session = ""}, http::status::forbidden},
        {"no session, the run log", {.target = "/api/runs.csv", .session = ""}, http::status::forbidden},
        {"a wrong key", {.method = http::verb::post, .target = "/api/session", .body = R"({"key": "00000000000000000000000000000000"})", .session = ""}, http::status::forbidden},
        {"the key in the old place", {.target = std::string("/api/files?key=") + DESK_KEY, .session = ""}, http::status::forbidden},
        {"the key as the session", {.target = "/api/files", .session = DESK_KEY}, http::status::forbidden},
        {"the session in a cookie", {.target = "/api/files", .session = "", .cookie = std::string("desk_session=") + DESK_SESSION}, http::status::forbidden},
        {"a cookie another port set", {.target = "/api/files", .session = "x", .cookie = std::string("desk_session=") + DESK_SESSION}, http::status::forbidden},
        {"a key exchange from another port's page", {.method = http::verb::post, .target = "/api/session", .body = std::string(R"({"key": ")") + DESK_KEY + "\"}", .session = "", .origin = "http://127.0.0.1:1"}, http::status::forbidden},
        {"a key exchange as a form", {.method = http::verb::post, .target = "/api/session", .body = std::string("key=") + DESK_KEY, .content_type = "application/x-www-form-urlencoded", .session = ""}, http::status::unsupported_media_type},
        {"CON .PER", save_request(with("save_as", "CON .PER")), http::status::bad_request, "save_as"},
        {"COM1 .PER", save_request(with("save_as", "COM1 .PER")), http::status::bad_request, "save_as"},
        {"NUL  .PER", save_request(with("save_as", "NUL  .PER")), http::status::bad_request, "save_as"},
        {"COM superscript one", save_request(with("save_as", "COM\xC2\xB9.PER")), http::status::bad_request, "save_as"},
        {"LPT superscript two", save_request(with("save_as", "LPT\xC2\xB2.PER")), http::status::bad_request, "save_as"},
        {"COM superscript three and a space", save_request(with("save_as", "COM\xC2\xB3 .PER")), http::status::bad_request, "save_as"},
        {"conout$ in small letters", save_request(with("save_as", "conout$.PER")), http::status::bad_request, "save_as"},
        {"aux. with a trailing dot", save_request(with("save_as", "aux..PER")), http::status::bad_request, "save_as"},
        {"a C1 control", save_request(with("save_as", "UNIT\xC2\x85" "7.PER")), http::status::bad_request, "save_as"},
        {"a right-to-left override", save_request(with("save_as", "UNIT\xE2\x80\xAE" "REP.7")), http::status::bad_request, "save_as"},
        {"a name over 255 bytes", save_request(with("save_as", std::string(300, 'A') + ".PER")), http::status::bad_request, "save_as"},
        {"a foreign Host", {.target = "/api/files", .host = "example.com"}, http::status::forbidden},
        {"a rebinding Host", {.method = http::verb::post, .target = "/api/save", .body = good.dump(), .host = "attacker.example:" + port}, http::status::forbidden},
        {"no Host", {.target = "/api/files", .host = ""}, http::status::forbidden},
        {"a foreign Origin", {.method = http::verb::post, .target = "/api/save", .body = good.dump(), .origin = "http://attacker.example:" + port}, http::status::forbidden},
        {"an Origin of another port", {.method = http::verb::post, .target = "/api/save", .body = good.dump(), .origin = "http://127.0.0.1:1"}, http::status::forbidden},
        {"a text/plain POST", {.method = http::verb::post, .target = "/api/save", .body = good.dump(), .content_type = "text/plain"}, http::status::unsupported_media_type},
        {"a form POST", {.method = http::verb::post, .target = "/api/quit", .body = "{}", .content_type = "application/x-www-form-urlencoded"}, http::status::unsupported_media_type},
        {"../", save_request(with("save_as", "../UNIT7.PER")), http::status::bad_request, "save_as"},
        {"an absolute path", save_request(with("file", "/etc/passwd")), http::status::bad_request, "file"},
        {"NUL", save_request(with("save_as", "NUL")), http::status::bad_request, "save_as"},
        {"COM1.PER", save_request(with("save_as", "COM1.PER")), http::status::bad_request, "save_as"},
        {"a drive", save_request(with("save_as", "C:UNIT7.PER")), http::status::bad_request, "save_as"},
        {"malformed JSON", {.method = http::verb::post, .target = "/api/save", .body = "{\"file\": \"UNIT7.PER\","}, http::status::bad_request},
        {"a number where a string belongs", save_request(with("file", 7)), http::status::bad_request, "file"},
        {"a change that is a number", save_request(with("changes", {{"channel.1.rx_freq_mhz", 155.025}})), http::status::bad_request, "changes.channel.1.rx_freq_mhz"},
        {"a flag that is a text", save_request(with("overwrite", "yes")), http::status::bad_request, "overwrite"},
        {"a value the field cannot take", save_request(with("changes", {{"band", "-1"}})), http::status::bad_request, "changes.band"},
        {"a download of a path", {.target = "/api/download?name=..%2Foutside.PER"}, http::status::bad_request, "name"},
        {"a download far out of the folder", {.target = "/api/download?name=..%2F..%2Fetc%2Fpasswd"}, http::status::bad_request, "name"},
        {"a download of another kind of file", {.target = "/api/download?name=desk.json"}, http::status::bad_request, "name"},
        {"an answer where no question waits", {.method = http::verb::post, .target = "/api/radio/answer", .body = json({{"port", "simulated"}, {"question", 1}, {"key", "Enter"}}).dump()}, http::status::conflict},
        {"an answer that names no question", {.method = http::verb::post, .target = "/api/radio/answer", .body = json({{"port", "simulated"}, {"key", "Enter"}}).dump()}, http::status::bad_request, "question"},
        {"a method the desk has not", {.method = http::verb::delete_, .target = "/api/files", .body = "{}"}, http::status::method_not_allowed},
        {"an answer when nothing was asked", {.method = http::verb::post, .target = "/api/radio/answer", .body = R"({"port": "simulated", "question": 1, "key": "Y"})"}, http::status::conflict, "port"},
    };
    expect_refused_changing_nothing(cases);
}

TEST_F(ServedDesk, ABodyOverOneMebibyteAHeaderFloodAndASlowRequestAreRefused) {
    const auto before = folder_now();
    // A 2 MiB body is refused on its Content-Length, before it is read.
    std::string huge = request_to("/api/save", "", std::string(2 << 20, ' '));
    huge.resize(huge.find("\r\n\r\n") + 4 + 1024);
    EXPECT_TRUE(exchange(huge).starts_with("HTTP/1.1 413")) << "a 2 MiB body";
    std::string flood;
    for (int i = 0; flood.size() < 20 * 1024; ++i) flood += "X-Flood-" + std::to_string(i) + ": " + std::string(100, 'a') + "\r\n";
    EXPECT_TRUE(exchange(request_to("/api/files", flood)).starts_with("HTTP/1.1 431")) << "a header flood";

    // A request that never ends is dropped; a whole one is answered meanwhile.
    Client slow(context);
    const std::string unfinished = "GET /api/files HTTP/1.1\r\nHost: " + host() + "\r\n";
    start(slow, unfinished, false);
    const std::string answered = exchange("GET /api/status HTTP/1.1\r\nHost: " + host() + "\r\n" + SESSION_HEADER +
                                          ": " + DESK_SESSION + "\r\nConnection: close\r\n\r\n");
    EXPECT_TRUE(answered.starts_with("HTTP/1.1 200")) << answered;
    run_until_done(slow);
    EXPECT_EQ(slow.ended, asio::error::eof) << "the slow request was not dropped: " << slow.ended.message();
    EXPECT_EQ(slow.answer, "");
    EXPECT_EQ(folder_now(), before);
}

// The server stops the context before it closes the connection, in the same handler. The client is
// done only after that close, so run_until_done is sure to see the stop first.
TEST_F(ServedDesk, QuitInThePageStopsTheServerAfterItsAnswer) {
    EXPECT_TRUE(exchange(request_to("/api/quit", "", "{}")).starts_with("HTTP/1.1 200"));
    EXPECT_TRUE(stopped);
}

}  // namespace
