// The requests and answers of the desk's server, whole in memory.
#pragma once

#include <boost/beast/http.hpp>

using HttpRequest = boost::beast::http::request<boost::beast::http::string_body>;
using HttpResponse = boost::beast::http::response<boost::beast::http::string_body>;

// The largest body and header block the desk reads; bigger ones are refused
// before they are read whole.
inline constexpr std::size_t MAX_BODY_BYTES = 1 << 20;
inline constexpr std::size_t MAX_HEADER_BYTES = 16 * 1024;
// A request must have arrived whole within this many seconds.
inline constexpr int REQUEST_SECONDS = 10;
