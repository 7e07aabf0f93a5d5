// The desk's HTTP server on 127.0.0.1: Boost.Beast, one thread, every
// connection read with the limits of desk/http_message.h, so that a huge,
// flooding or slow request is refused without holding up anything else.
#pragma once

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/thread_pool.hpp>
#include <chrono>
#include <string>

#include "desk/desk.h"

// Listens on 127.0.0.1:port (0: a free port the system picks); false with the
// reason. desk.port is set to the port taken.
bool listen_on_loopback(boost::asio::ip::tcp::acceptor& acceptor, Desk& desk, std::uint16_t port, std::string& reason);

// The one thread where the long work of a request is done (desk_routes.h,
// WorkerAnswer), so that the server's own thread answers meanwhile.
struct DeskWorker {
    boost::asio::thread_pool pool{1};
};

// Accepts and answers until the context is stopped or Quit is asked (the
// desk's worker made when it has none). request_time: how long a request may
// take to arrive whole, and a client to take each part of an answer. When
// descriptors or memory run out, accepting pauses a moment and goes on. A
// request for runs' events (POST /api/radio/events) is held on this thread, not on a
// worker, until a run it follows posts from its thread that it said something
// (desk/event_waits.h); more waiting than MAX_EVENT_WAITS are refused (429).
void start_serving(boost::asio::io_context& context, boost::asio::ip::tcp::acceptor& acceptor, Desk& desk,
                   std::chrono::milliseconds request_time);

// Once the context has stopped, before it goes: no run posts to it any more,
// and the worker's last piece of work is done.
void finish_serving(Desk& desk);
