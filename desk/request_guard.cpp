#include "desk/request_guard.h"

#include <nlohmann/json.hpp>
#include <string_view>

#include "desk/page_assets.h"
#include "desk/system_random.h"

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

bool has_session(const Desk& desk, const HttpRequest& request) {
    // One header, exactly: a second one (or a list) is no session.
    std::size_t count = 0;
    std::string secret;
    const auto [first, last] = request.equal_range(SESSION_HEADER);
    for (auto field = first; field != last; ++field, ++count) secret = std::string(field->value());
    return count == 1 && !desk.session.empty() && same_text_in_constant_time(secret, desk.session);
}

// The page's own files hold no secret: a browser loads them before it has a session.
bool needs_no_session(const HttpRequest& request) {
    const std::string_view target = request.target();
    const bool reads_only = request.method() == http::verb::get || request.method() == http::verb::head;
    if (reads_only) return find_page_asset(target.substr(0, target.find('?'))) != nullptr;
    return request.method() == http::verb::post && target == KEY_EXCHANGE_PATH;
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
    // Never inside another page's frame, where a click could be stolen.
    response.set("Content-Security-Policy", "default-src 'self'; frame-ancestors 'none'");
    response.set("X-Frame-Options", "DENY");
    response.set("X-Content-Type-Options", "nosniff");
    response.set(http::field::cache_control, "no-store");
    response.set("Referrer-Policy", "no-referrer");
    response.body() = std::move(body);
    response.keep_alive(request.keep_alive());
    response.prepare_payload();
    return response;
}

HttpResponse error_response(const HttpRequest& request, http::status status, const std::string& error,
                            const std::string& field) {
    nlohmann::json body = {{"error", error}};
    if (!field.empty()) body["field"] = field;
    return desk_response(request, status, "application/json", body.dump());
}

HttpResponse exchange_key(Desk& desk, const HttpRequest& request, const std::string& key) {
    if (desk.key.empty() || !same_text_in_constant_time(key, desk.key))
        return error_response(request, http::status::forbidden,
                              "this address's key has been used or is wrong; ask the desk for a fresh address "
                              "(see radiodesk --help)");
    desk.key.clear();
    nlohmann::json body = {{"session", desk.session}};
    return desk_response(request, http::status::ok, "application/json", body.dump());
}

std::string fresh_desk_address(Desk& desk, std::string& reason) {
    const std::string key = random_token(reason);
    if (key.empty()) return "";
    desk.key = key;
    // In the fragment: the browser never sends it, and the page takes it out of
    // the address (and the history) as soon as it has exchanged it.
    return "http://127.0.0.1:" + std::to_string(desk.port) + "/#key=" + key;
}

std::optional<HttpResponse> refused_request(const Desk& desk, const HttpRequest& request) {
    const auto host = request.find(http::field::host);
    if (host == request.end() || !is_own_host(desk, std::string(host->value())))
        return error_response(request, http::status::forbidden, "this desk answers only to 127.0.0.1:" +
                                                                     std::to_string(desk.port));
    const bool reads_only = request.method() == http::verb::get || request.method() == http::verb::head;
    if (!reads_only) {
        const auto origin = request.find(http::field::origin);
        if (origin != request.end() && !is_own_origin(desk, std::string(origin->value())))
            return error_response(request, http::status::forbidden, "a request from another site's page");
    }
    if (!needs_no_session(request) && !has_session(desk, request))
        return error_response(request, http::status::forbidden,
                              "open the desk with the address it printed (with its key)");
    if (!reads_only) {
        const auto type = request.find(http::field::content_type);
        if (type == request.end() || !is_json_type(std::string(type->value())))
            return error_response(request, http::status::unsupported_media_type, "the body must be application/json");
    }
    return std::nullopt;
}
