// The desk's server over a socket of 127.0.0.1, with clients that send what
// they like: for what the server itself refuses or bounds.
#pragma once

#include <boost/asio/steady_timer.hpp>
#include <boost/asio/write.hpp>

#include "desk/desk_server.h"
#include "tests/desk_fixture.h"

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
    // No run posts to the context, and the worker's last piece of work is done, before it goes.
    ~ServedDesk() override { finish_serving(desk); }

    std::string host() const { return "127.0.0.1:" + std::to_string(desk.port); }

    // A client connection: what it sent, and what came back until the server closed it.
    struct Client {
        explicit Client(boost::asio::io_context& context) : socket(context), bound(context) {}
        boost::asio::ip::tcp::socket socket;
        boost::asio::steady_timer bound;
        std::array<char, 4096> chunk{};
        std::string answer;
        bool keep_answer = true;  // false: only its start kept, the rest counted (an answer too big to keep)
        std::size_t received = 0;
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
        client.socket.async_connect({boost::asio::ip::address_v4::loopback(), desk.port},
                                    [this, &client, &bytes, close_after](const boost::system::error_code& error) {
                                        if (error) return finish(client, error);
                                        boost::asio::async_write(client.socket, boost::asio::buffer(bytes),
                                                          [this, &client, close_after](const boost::system::error_code&, std::size_t) {
                                                              boost::system::error_code ignored;
                                                              if (close_after)
                                                                  client.socket.shutdown(boost::asio::ip::tcp::socket::shutdown_send, ignored);
                                                              read_more(client);
                                                          });
                                    });
    }

    void read_more(Client& client) {
        client.socket.async_read_some(boost::asio::buffer(client.chunk), [this, &client](const boost::system::error_code& error, std::size_t n) {
            if (client.keep_answer || client.answer.size() < 256) client.answer.append(client.chunk.data(), n);
            client.received += n;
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
        return "POST " + target + " HTTP/1.1\r\nHost: " + host() + "\r\n" + SESSION_HEADER + ": " + DESK_SESSION +
               "\r\nContent-Type: application/json\r\nConnection: close\r\n" + extra_headers +
               "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
    }

    boost::asio::io_context context;
    boost::asio::ip::tcp::acceptor acceptor{context};
    bool stopped = false;
};
