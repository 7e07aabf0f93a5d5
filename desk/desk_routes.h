// Every request the desk is sent, answered: the guard first (desk/request_guard.h),
// then the page's files and the operations of the views, each a route of the
// one table in desk_routes.cpp.
#pragma once

#include <boost/beast/http/verb.hpp>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "desk/desk.h"
#include "desk/http_message.h"
#include "desk/radio_runs.h"

// What a route's body must be: none is read, or a JSON object (else 400).
enum class RouteBody { none, json_object };

struct DeskRoute {
    boost::beast::http::verb method;  // GET routes answer HEAD too
    std::string_view path;
    RouteBody body;
    std::string_view what;  // its query or body fields, and what it does
};

// The routes, as the table holds them.
std::span<const DeskRoute> desk_routes();

HttpResponse answer_request(Desk& desk, const HttpRequest& request);

// The answer of a request whose work may be long (the run log's page and its
// CSV), made on the server's worker thread from copies of what it needs, so
// that other requests are answered meanwhile: either whole, or a head and
// then part after part (chunked), so that no answer is held whole in memory.
struct WorkerAnswer {
    std::function<HttpResponse()> whole;  // set: the answer
    HttpResponse head;                    // else: the head, sent at once
    std::function<std::string()> next_part;  // the next part; empty: the end
};
// The request's worker answer once the guard let it pass; nothing when it is
// none (answer_request answers it, a refusal too).
std::optional<WorkerAnswer> worker_answer(const Desk& desk, const HttpRequest& request);

// A request for runs' events, held until one comes (POST /api/radio/events),
// once the guard let it pass: the ports it follows, each with its cursor;
// nothing for any other, and for one whose body is refused, which
// answer_request answers.
struct EventsWait {
    std::vector<FollowedRun> ports;
};
std::optional<EventsWait> events_wait(const Desk& desk, const HttpRequest& request);
