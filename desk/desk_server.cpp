#include "desk/desk_server.h"

#include <boost/asio/ip/address_v4.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <array>
#include <memory>
#include <optional>
#include <vector>

#include "desk/desk_routes.h"
#include "desk/event_waits.h"
#include "desk/http_message.h"
#include "desk/radio_runs.h"
#include "desk/request_guard.h"

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;

namespace {

// One browser connection: requests read and answered one after the other.
class Connection : public std::enable_shared_from_this<Connection> {
public:
    Connection(tcp::socket socket, Desk& desk, asio::io_context& context, DeskWorker& worker,
               std::chrono::milliseconds request_time)
        : stream_(std::move(socket)), hold_bound_(context), desk_(desk), context_(context), worker_(worker),
          request_time_(request_time) {}

    // A Beast parser takes one message only, so each request gets a new one, with its limits set
    // before the first byte is read. buffer_ is kept between requests because it may already hold
    // the start of the next one.
    void read_request() {
        parser_.emplace();
        parser_->body_limit(MAX_BODY_BYTES);
        parser_->header_limit(static_cast<std::uint32_t>(MAX_HEADER_BYTES));
        // A request that has not arrived whole by then is dropped (the stream closes it).
        stream_.expires_after(request_time_);
        // The handler's shared pointer is what keeps the Connection alive; when a handler ends
        // without starting another operation, the object goes.
        http::async_read(stream_, buffer_, *parser_,
                         [self = shared_from_this()](beast::error_code error, std::size_t) { self->on_read(error); });
    }

private:
    void on_read(beast::error_code error) {
        if (error == http::error::end_of_stream || error == beast::error::timeout) return close();
        if (error == http::error::body_limit) return refuse(http::status::payload_too_large, "the body is over 1 MiB");
        if (error == http::error::header_limit)
            return refuse(http::status::request_header_fields_too_large, "the headers are over 16 KiB");
        if (error) return refuse(http::status::bad_request, "no HTTP request: " + error.message());
        HttpRequest request = parser_->release();
        if (auto long_work = worker_answer(desk_, request)) return answer_on_worker(std::move(*long_work), request.keep_alive());
        if (auto wait = events_wait(desk_, request)) return hold_until_events(std::move(request), *wait);
        send(answer_request(desk_, request), request.keep_alive());
    }

    // A request for runs' events held until the run on one of its ports says
    // something or ends, or the bound passes; meanwhile the connection is read, so that a page
    // that goes away ends the wait at once.
    void hold_until_events(HttpRequest request, const EventsWait& wait) {
        held_request_ = std::move(request);
        // The run's thread wakes waits through this thread (start_serving), so
        // that nothing said after this look is missed.
        if (radio_events_ready(desk_, wait.ports)) return answer_held();
        std::vector<std::string> devices;
        for (const FollowedRun& port : wait.ports) devices.push_back(port.device);
        wait_number_ = add_event_wait(*desk_.event_waits, std::move(devices), [weak = weak_from_this()] {
            if (auto self = weak.lock()) self->end_hold();
        });
        if (wait_number_ == 0)
            return send(error_response(held_request_, http::status::too_many_requests, event_waits_full_reason()),
                        held_request_.keep_alive());
        held_ = true;
        hold_bound_.expires_after(EVENTS_WAIT_BOUND);
        hold_bound_.async_wait([self = shared_from_this()](beast::error_code) { self->end_hold(); });
        stream_.expires_never();
        read_while_held();
    }

    void read_while_held() {
        stream_.async_read_some(buffer_.prepare(HELD_READ_BYTES), [self = shared_from_this()](beast::error_code error,
                                                                                              std::size_t read) {
            self->on_read_while_held(error, read);
        });
    }

    // What a client sends while it waits is kept for the next request; its
    // end ends the wait.
    void on_read_while_held(beast::error_code error, std::size_t read) {
        if (!error) buffer_.commit(read);
        if ((error && error != asio::error::operation_aborted) || buffer_.size() > MAX_HEADER_BYTES) {
            end_hold();
            return close();
        }
        if (held_) return read_while_held();
        answer_held();
    }

    // An event came or the bound passed: the read is cancelled, and the
    // answer goes once it has ended.
    void end_hold() {
        if (!held_) return;
        held_ = false;
        remove_event_wait(*desk_.event_waits, wait_number_);
        hold_bound_.cancel();
        stream_.cancel();
    }

    void answer_held() { send(answer_request(desk_, held_request_), held_request_.keep_alive()); }

    // The answer's work on the worker thread; each result written from the
    // server's own thread, the next part asked for only when one is out.
    void answer_on_worker(WorkerAnswer answer, bool keep_alive) {
        worker_answer_ = std::move(answer);
        if (worker_answer_.whole) {
            // The connection goes back with the result: the worker never holds it last.
            asio::post(worker_.pool, [self = shared_from_this(), keep_alive]() mutable {
                HttpResponse response = self->worker_answer_.whole();
                asio::io_context& context = self->context_;
                asio::post(context, [self = std::move(self), keep_alive, response = std::move(response)]() mutable {
                    self->send(std::move(response), keep_alive);
                });
            });
            return;
        }
        worker_answer_.head.keep_alive(keep_alive);
        head_.emplace(std::move(worker_answer_.head.base()));
        head_->chunked(true);
        head_serializer_.emplace(*head_);
        stream_.expires_after(request_time_);
        http::async_write_header(stream_, *head_serializer_,
                                 [self = shared_from_this(), keep_alive](beast::error_code error, std::size_t) {
                                     if (error) return self->close();
                                     self->next_part(keep_alive);
                                 });
    }

    void next_part(bool keep_alive) {
        asio::post(worker_.pool, [self = shared_from_this(), keep_alive]() mutable {
            std::string part = self->worker_answer_.next_part();
            asio::io_context& context = self->context_;
            asio::post(context, [self = std::move(self), keep_alive, part = std::move(part)]() mutable {
                self->write_part(std::move(part), keep_alive);
            });
        });
    }

    void write_part(std::string part, bool keep_alive) {
        part_ = std::move(part);
        const auto written = [self = shared_from_this(), keep_alive, last = part_.empty()](beast::error_code error,
                                                                                          std::size_t) {
            if (error) return self->close();
            if (!last) return self->next_part(keep_alive);
            if (!keep_alive) return self->close();
            self->read_request();
        };
        // A client that reads no more is dropped within the request's time.
        stream_.expires_after(request_time_);
        if (part_.empty())
            asio::async_write(stream_, http::make_chunk_last(), written);
        else
            asio::async_write(stream_, http::make_chunk(asio::buffer(part_)), written);
    }

    // No whole request was parsed, so error_response is given an empty one of version 11, which is
    // HTTP/1.1. The connection cannot go on afterwards, as the rest of the refused request would
    // be read as the start of a new one.
    void refuse(http::status status, const std::string& why) {
        HttpRequest none;
        none.version(11);
        response_ = error_response(none, status, why);
        response_.keep_alive(false);
        stream_.expires_after(request_time_);
        http::async_write(stream_, response_, [self = shared_from_this()](beast::error_code error, std::size_t) {
            if (error) return self->close();
            // What the client still sends is read and dropped until it ends
            // (within the request's time): closing on unread bytes would reset
            // the connection and could take the refusal with it.
            beast::error_code ignored;
            self->stream_.socket().shutdown(tcp::socket::shutdown_send, ignored);
            self->drain();
        });
    }

    // The deadline set in refuse is not renewed here, so a client that keeps sending is cut off
    // when it passes. Each read overwrites the last in discard_.
    void drain() {
        stream_.async_read_some(asio::buffer(discard_), [self = shared_from_this()](beast::error_code error, std::size_t) {
            if (error) return self->close();
            self->drain();
        });
    }

    void send(HttpResponse response, bool keep_alive) {
        response.keep_alive(keep_alive);
        // async_write only refers to the message, so it must live in the object until the handler
        // runs.
        response_ = std::move(response);
        stream_.expires_after(request_time_);
        http::async_write(stream_, response_, [self = shared_from_this(), keep_alive](beast::error_code error, std::size_t) {
            // Looked at after the write, so that the answer to Quit is out before the context
            // stops.
            if (self->desk_.quit) self->context_.stop();
            if (error || !keep_alive) return self->close();
            self->read_request();
        });
    }

    void close() {
        beast::error_code ignored;
        stream_.socket().shutdown(tcp::socket::shutdown_both, ignored);
        stream_.close();
    }

    static constexpr std::size_t HELD_READ_BYTES = 4096;

    beast::tcp_stream stream_;
    beast::flat_buffer buffer_;
    HttpRequest held_request_;
    bool held_ = false;
    std::uint64_t wait_number_ = 0;
    asio::steady_timer hold_bound_;
    std::optional<http::request_parser<http::string_body>> parser_;
    HttpResponse response_;
    WorkerAnswer worker_answer_;
    std::optional<http::response<http::empty_body>> head_;
    std::optional<http::response_serializer<http::empty_body>> head_serializer_;
    std::string part_;
    std::array<char, 4096> discard_{};
    Desk& desk_;
    asio::io_context& context_;
    DeskWorker& worker_;
    std::chrono::milliseconds request_time_;
};

void accept_next(asio::io_context& context, tcp::acceptor& acceptor, Desk& desk, std::chrono::milliseconds request_time);

// Out of descriptors or memory, accept fails until some are free again: it is
// tried again after a pause instead of at once, which would spin.
bool is_shortage(const beast::error_code& error) {
    return error == asio::error::no_descriptors || error == asio::error::no_buffer_space ||
           error == asio::error::no_memory || error == std::errc::too_many_files_open_in_system;
}

constexpr std::chrono::milliseconds SHORTAGE_PAUSE{100};

void accept_after_pause(asio::io_context& context, tcp::acceptor& acceptor, Desk& desk,
                        std::chrono::milliseconds request_time) {
    auto pause = std::make_shared<asio::steady_timer>(context, SHORTAGE_PAUSE);
    pause->async_wait([pause, &context, &acceptor, &desk, request_time](beast::error_code error) {
        if (!error) accept_next(context, acceptor, desk, request_time);
    });
}

void accept_next(asio::io_context& context, tcp::acceptor& acceptor, Desk& desk, std::chrono::milliseconds request_time) {
    acceptor.async_accept([&context, &acceptor, &desk, request_time](beast::error_code error, tcp::socket socket) {
        if (error == asio::error::operation_aborted) return;
        if (is_shortage(error)) return accept_after_pause(context, acceptor, desk, request_time);
        if (!error)
            std::make_shared<Connection>(std::move(socket), desk, context, *desk.worker, request_time)->read_request();
        accept_next(context, acceptor, desk, request_time);
    });
}

}  // namespace

bool listen_on_loopback(tcp::acceptor& acceptor, Desk& desk, std::uint16_t port, std::string& reason) {
    beast::error_code error;
    const tcp::endpoint endpoint(asio::ip::address_v4::loopback(), port);
    acceptor.open(endpoint.protocol(), error);
    // Each step runs only when the one before succeeded, so error keeps the first failure.
    if (!error) acceptor.bind(endpoint, error);
    if (!error) acceptor.listen(asio::socket_base::max_listen_connections, error);
    if (error) {
        reason = "127.0.0.1:" + std::to_string(port) + ": " + error.message();
        return false;
    }
    // With port 0 the system chose the number, and only the bound socket knows it.
    desk.port = acceptor.local_endpoint().port();
    return true;
}

void start_serving(asio::io_context& context, tcp::acceptor& acceptor, Desk& desk, std::chrono::milliseconds request_time) {
    if (!desk.worker) desk.worker = std::make_shared<DeskWorker>();
    if (!desk.event_waits) desk.event_waits = std::make_shared<EventWaits>();
    // A run's thread only posts: the waits are this thread's alone.
    watch_radio_events(desk, [&context, waits = desk.event_waits](const std::string& device) {
        asio::post(context, [waits, device] { wake_event_waits(*waits, device); });
    });
    accept_next(context, acceptor, desk, request_time);
}

void finish_serving(Desk& desk) {
    watch_radio_events(desk, nullptr);
    if (desk.worker) desk.worker->pool.join();
}
