/*
 * Turns away requests that may not reach a route, and builds answers on one common set of headers.
 * refused_request runs its checks in a fixed order, Host, Origin, session or key, then body type,
 * and returns the first refusal. A first load has no cookie yet, so it passes on its key;
 * key_exchanged then hands out the session that has_session looks for in later requests. Refusals
 * go through error_response to desk_response, so they carry the same headers as other answers.
 */
#include "desk/request_guard.h"

#include <nlohmann/json.hpp>

namespace http = boost::beast::http;

namespace {

// Different lengths end it at once; for equal lengths the differences of all bytes are gathered
// without an early exit, so the time taken does not tell where the first mismatch lies.
bool same_text_in_constant_time(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    unsigned char difference = 0;
    for (std::size_t i = 0; i < a.size(); ++i) difference |= static_cast<unsigned char>(a[i] ^ b[i]);
    return difference == 0;
}

// The desk's own names: a page served from one of them is the only sender allowed.
bool is_own_host(const Desk& desk, const std::string& host) {
    const std::string port = ":" + std::to_string(desk.port);
    return host == "127.0.0.1" + port || host == "localhost" + port;
}

bool is_own_origin(const Desk& desk, const std::string& origin) {
    return origin.starts_with("http://") && is_own_host(desk, origin.substr(7));
}

std::string cookie_value(const HttpRequest& request, const std::string& name) {
    // Beast keeps fields of the same name next to each other, so the walk ends at the first field
    // of another name.
    for (auto field = request.find(http::field::cookie); field != request.end() && field->name() == http::field::cookie;
         ++field) {
        const std::string cookies(field->value());
        std::size_t start = 0;
        while (start < cookies.size()) {
            std::size_t end = cookies.find(';', start);
            if (end == std::string::npos) end = cookies.size();
            std::string pair = cookies.substr(start, end - start);
            while (!pair.empty() && pair.front() == ' ') pair.erase(0, 1);
            // The "=" keeps a longer cookie name with the same beginning from matching. In "a=1;
            // desk_session=x" the second pair matches once its leading space is gone.
            if (pair.starts_with(name + "=")) return pair.substr(name.size() + 1);
            start = end + 1;
        }
    }
    return "";
}

bool has_session(const Desk& desk, const HttpRequest& request) {
    // A missing cookie reads as "", which would equal an empty session; hence the first test.
    return !desk.session.empty() && same_text_in_constant_time(cookie_value(request, SESSION_COOKIE), desk.session);
}

bool is_json_type(const std::string& type) {
    const std::string media = type.substr(0, type.find(';'));
    return media == "application/json";
}

}  // namespace

HttpResponse desk_response(const HttpRequest& request, http::status status, const std::string& type,
                           std::string body) {
    HttpResponse response{status, request.version()};
    response.set(http::field::server, "radiodesk");
    response.set(http::field::content_type, type);
    response.set("Content-Security-Policy", "default-src 'self'");
    response.set("X-Content-Type-Options", "nosniff");
    response.set(http::field::cache_control, "no-store");
    response.set("Referrer-Policy", "no-referrer");
    response.body() = std::move(body);
    response.keep_alive(request.keep_alive());
    // Sets Content-Length from the body, so it must come after the body is in place.
    response.prepare_payload();
    return response;
}

HttpResponse error_response(const HttpRequest& request, http::status status, const std::string& error,
                            const std::string& field) {
    nlohmann::json body = {{"error", error}};
    if (!field.empty()) body["field"] = field;
    return desk_response(request, status, "application/json", body.dump());
}

bool brings_key(const Desk& desk, const HttpRequest& request) {
    // The prefix is 6 characters and the whole rest is compared, so a further parameter after the
    // key makes it fail.
    const std::string target(request.target());
    return request.method() == http::verb::get && target.starts_with("/?key=") &&
           same_text_in_constant_time(target.substr(6), desk.key);
}

// Checks nothing itself: call it only once brings_key is true, as the answer carries the session.
HttpResponse key_exchanged(const Desk& desk, const HttpRequest& request) {
    // The key leaves the address bar (and the history) at once; the cookie goes
    // back only to this desk, never to a script, never from another site's page.
    HttpResponse response = desk_response(request, http::status::see_other, "text/plain; charset=utf-8", "");
    response.set(http::field::location, "/");
    response.set(http::field::set_cookie,
                 std::string(SESSION_COOKIE) + "=" + desk.session + "; HttpOnly; SameSite=Strict; Path=/");
    return response;
}

std::optional<HttpResponse> refused_request(const Desk& desk, const HttpRequest& request) {
    const auto host = request.find(http::field::host);
    if (host == request.end() || !is_own_host(desk, std::string(host->value())))
        return error_response(request, http::status::forbidden, "this desk answers only to 127.0.0.1:" +
                                                                     std::to_string(desk.port));
    const bool reads_only = request.method() == http::verb::get || request.method() == http::verb::head;
    if (!reads_only) {
        const auto origin = request.find(http::field::origin);
        // A missing Origin passes, since clients other than browsers often send none; the session
        // is still required below.
        if (origin != request.end() && !is_own_origin(desk, std::string(origin->value())))
            return error_response(request, http::status::forbidden, "a request from another site's page");
    }
    if (!has_session(desk, request) && !brings_key(desk, request))
        return error_response(request, http::status::forbidden,
                              "open the desk with the address it printed (with its key)");
    if (!reads_only) {
        // Asked for even when the body is empty. An HTML form cannot send this type.
        const auto type = request.find(http::field::content_type);
        if (type == request.end() || !is_json_type(std::string(type->value())))
            return error_response(request, http::status::unsupported_media_type, "the body must be application/json");
    }
    return std::nullopt;
}
