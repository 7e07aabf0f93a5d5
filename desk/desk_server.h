// The desk's HTTP server on 127.0.0.1: Boost.Beast, one thread, every
// connection read with the limits of desk/http_message.h, so that a huge,
// flooding or slow request is refused without holding up anything else.
#pragma once

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <chrono>
#include <string>

#include "desk/desk.h"

// Listens on 127.0.0.1:port (0: a free port the system picks); false with the
// reason. desk.port is set to the port taken.
bool listen_on_loopback(boost::asio::ip::tcp::acceptor& acceptor, Desk& desk, std::uint16_t port, std::string& reason);

// Accepts and answers until the context is stopped or Quit is asked.
// request_time: how long a request may take to arrive whole.
void start_serving(boost::asio::io_context& context, boost::asio::ip::tcp::acceptor& acceptor, Desk& desk,
                   std::chrono::milliseconds request_time);
