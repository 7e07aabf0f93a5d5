// What every request to the desk must pass before any route is looked up: the
// Host it was sent to (no DNS rebinding), the session cookie (or the first
// load with the key), and for anything but GET and HEAD a JSON body and no
// foreign Origin. The answer's security headers are added here too.
#pragma once

#include <optional>
#include <string>

#include "desk/desk.h"
#include "desk/http_message.h"

inline constexpr const char* SESSION_COOKIE = "desk_session";

// The refusal of a request that may not reach a route, or nothing.
std::optional<HttpResponse> refused_request(const Desk& desk, const HttpRequest& request);

// Whether the request is the first load, with the key in the address: it is
// answered with the session cookie and sent on to the address without the key.
bool brings_key(const Desk& desk, const HttpRequest& request);
HttpResponse key_exchanged(const Desk& desk, const HttpRequest& request);

// A plain answer with the headers every answer of the desk carries
// (Content-Security-Policy, nosniff, no caching, no referrer; never CORS).
HttpResponse desk_response(const HttpRequest& request, boost::beast::http::status status, const std::string& type,
                           std::string body);
// An error as JSON, {"error": "...", "field": "..."}, the field when one is to blame.
HttpResponse error_response(const HttpRequest& request, boost::beast::http::status status, const std::string& error,
                            const std::string& field = "");
