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

#include "desk/desk_routes.h"
#include "desk/http_message.h"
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
        : stream_(std::move(socket)), desk_(desk), context_(context), worker_(worker), request_time_(request_time) {}

    void read_request() {
        parser_.emplace();
        parser_->body_limit(MAX_BODY_BYTES);
        parser_->header_limit(static_cast<std::uint32_t>(MAX_HEADER_BYTES));
        // A request that has not arrived whole by then is dropped (the stream closes it).
        stream_.expires_after(request_time_);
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
        send(answer_request(desk_, request), request.keep_alive());
    }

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

    void drain() {
        stream_.async_read_some(asio::buffer(discard_), [self = shared_from_this()](beast::error_code error, std::size_t) {
            if (error) return self->close();
            self->drain();
        });
    }

    void send(HttpResponse response, bool keep_alive) {
        response.keep_alive(keep_alive);
        response_ = std::move(response);
        stream_.expires_after(request_time_);
        http::async_write(stream_, response_, [self = shared_from_this(), keep_alive](beast::error_code error, std::size_t) {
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

    beast::tcp_stream stream_;
    beast::flat_buffer buffer_;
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
    if (!error) acceptor.bind(endpoint, error);
    if (!error) acceptor.listen(asio::socket_base::max_listen_connections, error);
    if (error) {
        reason = "127.0.0.1:" + std::to_string(port) + ": " + error.message();
        return false;
    }
    desk.port = acceptor.local_endpoint().port();
    return true;
}

void start_serving(asio::io_context& context, tcp::acceptor& acceptor, Desk& desk, std::chrono::milliseconds request_time) {
    if (!desk.worker) desk.worker = std::make_shared<DeskWorker>();
    accept_next(context, acceptor, desk, request_time);
}

void finish_desk_worker(Desk& desk) {
    if (desk.worker) desk.worker->pool.join();
}
