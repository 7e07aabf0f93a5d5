// Requests the desk must refuse, each with its status, and nothing changed in
// the folder: in process for what the guard and the routes decide, over a
// socket for what the server refuses while reading (a body too big, a header
// flood, a request too slow), with another connection answered meanwhile.
#include <gtest/gtest.h>

#include <boost/asio/steady_timer.hpp>
#include <boost/asio/write.hpp>

#include "desk/desk_server.h"
#include "tests/desk_fixture.h"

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
        {"no cookie", {.method = http::verb::post, .target = "/api/save", .body = good.dump(), .cookie = ""}, http::status::forbidden},
        {"no cookie, a read", {.target = "/api/files", .cookie = ""}, http::status::forbidden},
        {"a wrong key", {.target = "/?key=00000000000000000000000000000000", .cookie = ""}, http::status::forbidden},
        {"a wrong cookie", {.target = "/api/files", .cookie = std::string(SESSION_COOKIE) + "=" + DESK_KEY}, http::status::forbidden},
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
    };
    expect_refused_changing_nothing(cases);
}

// The desk's server on a free port of 127.0.0.1 and the clients on one
// context, in this thread: each exchange runs it until its answer is in (or
// its bound has passed), the server answering meanwhile.
class ServedDesk : public DeskTest {
protected:
    ServedDesk() {
        std::string reason;
        EXPECT_TRUE(listen_on_loopback(acceptor, desk, 0, reason)) << reason;
        start_serving(context, acceptor, desk, std::chrono::milliseconds(500));
    }

    std::string host() const { return "127.0.0.1:" + std::to_string(desk.port); }

    // A client connection: what it sent, and what came back until the server closed it.
    struct Client {
        explicit Client(asio::io_context& context) : socket(context), bound(context) {}
        asio::ip::tcp::socket socket;
        asio::steady_timer bound;
        std::array<char, 4096> chunk{};
        std::string answer;
        boost::system::error_code ended;
        bool done = false;
    };

    // Connects and sends the bytes (their end too, when close_after); then
    // reads until the server closes the connection or 10 s have passed.
    void start(Client& client, const std::string& bytes, bool close_after) {
        client.bound.expires_after(std::chrono::seconds(10));
        client.bound.async_wait([&client](const boost::system::error_code& error) {
            if (!error) client.socket.close();
        });
        client.socket.async_connect({asio::ip::address_v4::loopback(), desk.port},
                                    [this, &client, &bytes, close_after](const boost::system::error_code& error) {
                                        if (error) return finish(client, error);
                                        asio::async_write(client.socket, asio::buffer(bytes),
                                                          [this, &client, close_after](const boost::system::error_code&, std::size_t) {
                                                              boost::system::error_code ignored;
                                                              if (close_after)
                                                                  client.socket.shutdown(asio::ip::tcp::socket::shutdown_send, ignored);
                                                              read_more(client);
                                                          });
                                    });
    }

    void read_more(Client& client) {
        client.socket.async_read_some(asio::buffer(client.chunk), [this, &client](const boost::system::error_code& error, std::size_t n) {
            client.answer.append(client.chunk.data(), n);
            if (error) return finish(client, error);
            read_more(client);
        });
    }

    static void finish(Client& client, const boost::system::error_code& error) {
        client.ended = error;
        client.done = true;
        client.bound.cancel();
    }

    // Runs the context until the client is done; a server that stopped itself
    // (Quit) is noted and the context goes on for the client.
    void run_until_done(Client& client) {
        while (!client.done) {
            if (context.run_one() == 0) {
                stopped = stopped || context.stopped();
                context.restart();
            }
        }
    }

    std::string exchange(const std::string& bytes) {
        Client client(context);
        start(client, bytes, true);
        run_until_done(client);
        return client.answer;
    }

    std::string request_to(const std::string& target, const std::string& extra_headers = "", const std::string& body = "") {
        return "POST " + target + " HTTP/1.1\r\nHost: " + host() + "\r\nCookie: " + SESSION_COOKIE + "=" + DESK_SESSION +
               "\r\nContent-Type: application/json\r\nConnection: close\r\n" + extra_headers +
               "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
    }

    asio::io_context context;
    asio::ip::tcp::acceptor acceptor{context};
    bool stopped = false;
};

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
    const std::string answered = exchange("GET /api/status HTTP/1.1\r\nHost: " + host() + "\r\nCookie: " + SESSION_COOKIE +
                                          "=" + DESK_SESSION + "\r\nConnection: close\r\n\r\n");
    EXPECT_TRUE(answered.starts_with("HTTP/1.1 200")) << answered;
    run_until_done(slow);
    EXPECT_EQ(slow.ended, asio::error::eof) << "the slow request was not dropped: " << slow.ended.message();
    EXPECT_EQ(slow.answer, "");
    EXPECT_EQ(folder_now(), before);
}

TEST_F(ServedDesk, QuitInThePageStopsTheServerAfterItsAnswer) {
    EXPECT_TRUE(exchange(request_to("/api/quit", "", "{}")).starts_with("HTTP/1.1 200"));
    EXPECT_TRUE(stopped);
}

}  // namespace
