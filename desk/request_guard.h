// What every request to the desk must pass before any route is looked up: the
// Host it was sent to (no DNS rebinding), the session (the secret in the
// X-Desk-Session header) on everything but the page's own files and the key's
// exchange, and for anything but GET and HEAD a JSON body and no foreign
// Origin. The answer's security headers are added here too.
//
// No cookie is used: a cookie of 127.0.0.1 goes to every port of the machine
// and any of them may set one. The page keeps the secret in its origin's
// storage, which no other port reads, and sends it in a header no other page
// may send here without the desk's consent (none is given: never CORS).
#pragma once

#include <optional>
#include <string>

#include "desk/desk.h"
#include "desk/http_message.h"

inline constexpr const char* SESSION_HEADER = "X-Desk-Session";
// Where the page sends the key of its address, once: POST {"key"} → {"session"}.
inline constexpr const char* KEY_EXCHANGE_PATH = "/api/session";

// The refusal of a request that may not reach a route, or nothing.
std::optional<HttpResponse> refused_request(const Desk& desk, const HttpRequest& request);

// The key exchanged for the session: it works once, then a fresh address is
// needed (fresh_desk_key). A wrong or used key changes nothing.
HttpResponse exchange_key(Desk& desk, const HttpRequest& request, const std::string& key);

// The address with a new key that works once (the one before no longer does);
// empty with the reason when no key could be made.
std::string fresh_desk_address(Desk& desk, std::string& reason);

// A plain answer with the headers every answer of the desk carries
// (Content-Security-Policy, no framing, nosniff, no caching, no referrer;
// never CORS).
HttpResponse desk_response(const HttpRequest& request, boost::beast::http::status status, const std::string& type,
                           std::string body);
// An error as JSON, {"error": "...", "field": "..."}, the field when one is to blame.
HttpResponse error_response(const HttpRequest& request, boost::beast::http::status status, const std::string& error,
                            const std::string& field = "");
