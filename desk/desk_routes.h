// Every request the desk is sent, answered: the guard first (desk/request_guard.h),
// then the page's files and the operations of the views, each a route of the
// one table in desk_routes.cpp.
#pragma once

#include <boost/beast/http/verb.hpp>
#include <span>
#include <string_view>

#include "desk/desk.h"
#include "desk/http_message.h"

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
