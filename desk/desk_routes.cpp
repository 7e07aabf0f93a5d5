#include "desk/desk_routes.h"

#include <boost/beast/core/detail/base64.hpp>
#include <map>
#include <memory>
#include <string_view>

#include "common/hex_digit.h"
#include "desk/desk_answer.h"
#include "desk/desk_files.h"
#include "desk/page_assets.h"
#include "desk/port_picker.h"
#include "desk/radio_orders.h"
#include "desk/radio_runs.h"
#include "desk/request_guard.h"
#include "desk/run_log_table.h"
#include "rules/digital_codes.h"

namespace http = boost::beast::http;
using nlohmann::json;

namespace {

std::string json_text(const json& value) {
    // A file name that is not UTF-8 keeps its place: the bytes become U+FFFD.
    return value.dump(-1, ' ', false, json::error_handler_t::replace);
}

HttpResponse json_response(const HttpRequest& request, const DeskAnswer& answer) {
    return desk_response(request, answer.status, "application/json", json_text(answer.body));
}

std::string percent_decoded(std::string_view text) {
    std::string decoded;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '+') {
            decoded += ' ';
        } else if (text[i] == '%' && i + 2 < text.size() && hex_digit(text[i + 1]) >= 0 && hex_digit(text[i + 2]) >= 0) {
            decoded += static_cast<char>(hex_digit(text[i + 1]) * 16 + hex_digit(text[i + 2]));
            i += 2;
        } else {
            decoded += text[i];
        }
    }
    return decoded;
}

struct Target {
    std::string path;
    std::map<std::string, std::string> query;
};

Target target_of(const HttpRequest& request) {
    const std::string_view target = request.target();
    const std::size_t question = target.find('?');
    Target parsed{std::string(target.substr(0, question)), {}};
    if (question == std::string_view::npos) return parsed;
    std::string_view query = target.substr(question + 1);
    while (!query.empty()) {
        const std::size_t amp = query.find('&');
        const std::string_view pair = query.substr(0, amp);
        const std::size_t equals = pair.find('=');
        parsed.query[percent_decoded(pair.substr(0, equals))] =
            equals == std::string_view::npos ? "" : percent_decoded(pair.substr(equals + 1));
        query = amp == std::string_view::npos ? std::string_view() : query.substr(amp + 1);
    }
    return parsed;
}

// The body's fields, each of the type it must have: a refusal names the first that is not.
struct Body {
    json value;
    DeskAnswer refusal;
    bool ok = true;

    std::string text(const char* field, bool required = true) {
        const auto found = value.find(field);
        if (found == value.end() && !required) return "";
        if (ok && (found == value.end() || !found->is_string())) {
            refusal = refused(http::status::bad_request, std::string(field) + " must be a string", field);
            ok = false;
        }
        return ok ? found->get<std::string>() : "";
    }
    bool flag(const char* field) {
        const auto found = value.find(field);
        if (found == value.end()) return false;
        if (ok && !found->is_boolean()) {
            refusal = refused(http::status::bad_request, std::string(field) + " must be true or false", field);
            ok = false;
        }
        return ok && found->get<bool>();
    }
    // {"NAME": "VALUE as the text form writes it", ...}
    json changes() {
        const auto found = value.find("changes");
        if (found == value.end()) return json::object();
        if (ok && !found->is_object()) {
            refusal = refused(http::status::bad_request, "changes must be an object of field names and texts", "changes");
            ok = false;
        }
        if (!ok) return json::object();
        for (const auto& [name, change] : found->items())
            if (!change.is_string()) {
                refusal = refused(http::status::bad_request, name + " must be a string, as the text form writes it",
                                  "changes." + name);
                ok = false;
                return json::object();
            }
        return *found;
    }
};

Body body_of(const HttpRequest& request) {
    Body body{json::parse(request.body(), nullptr, false), {}, true};
    if (!body.value.is_object()) {
        body.refusal = refused(http::status::bad_request, body.value.is_discarded() ? "the body is no JSON"
                                                                                    : "the body must be a JSON object");
        body.ok = false;
    }
    return body;
}

HttpResponse page(const HttpRequest& request, const PageAsset& asset) {
    return desk_response(request, http::status::ok, std::string(asset.type), std::string(asset.body));
}

HttpResponse download(const Desk& desk, const HttpRequest& request, const Target& target) {
    std::vector<std::uint8_t> content;
    DeskAnswer refusal;
    const std::string name = target.query.count("name") ? target.query.at("name") : "";
    if (!file_for_download(desk.folder, name, content, refusal)) return json_response(request, refusal);
    HttpResponse response = desk_response(request, http::status::ok, "application/octet-stream",
                                          std::string(content.begin(), content.end()));
    std::string safe;
    for (char c : name) safe += (c == '"' || c == '\\' || static_cast<unsigned char>(c) < 0x20) ? '_' : c;
    response.set(http::field::content_disposition, "attachment; filename=\"" + safe + "\"");
    return response;
}

RunLogFilter filter_of(const Target& target) {
    const auto value = [&](const char* key) { return target.query.count(key) ? target.query.at(key) : ""; };
    return {value("tool"), value("outcome"), value("day")};
}

WorkerAnswer run_log_answer(const Desk& desk, const HttpRequest& request, const Target& target) {
    const RunLogFilter filter = filter_of(target);
    const std::string log_path = desk.run_log_path;
    WorkerAnswer answer;
    if (target.path == "/api/runs") {
        const std::string before = target.query.count("before") ? target.query.at("before") : "";
        if (!before.empty() && (before.size() > 19 || before.find_first_not_of("0123456789") != std::string::npos)) {
            answer.whole = [request] {
                return json_response(request, refused(http::status::bad_request, "before must be a number", "before"));
            };
            return answer;
        }
        const std::uint64_t offset = before.empty() ? 0 : std::stoull(before);
        answer.whole = [request, filter, log_path, offset] {
            std::string reason;
            const json page = run_log_page(log_path, filter, offset, &reason);
            if (page.is_null()) return json_response(request, refused(http::status::conflict, log_path + ": " + reason));
            return json_response(request, {http::status::ok, page});
        };
        return answer;
    }
    answer.head = desk_response(request, http::status::ok, "text/csv; charset=utf-8", "");
    answer.head.set(http::field::content_disposition, "attachment; filename=\"radio-log.csv\"");
    auto csv = std::make_shared<RunLogCsv>(RunLogCsv{log_path, filter});
    answer.next_part = [csv] { return next_run_log_csv_part(*csv); };
    return answer;
}

// A file the desk's own radio run holds is said to be so, not "in use by
// another program" as the lock would say.
std::optional<HttpResponse> held_by_own_run(Desk& desk, const HttpRequest& request, const std::string& name,
                                            const char* field) {
    std::string path;
    DeskAnswer refusal;
    if (name.empty() || !resolve(desk.folder, name, field, path, refusal)) return std::nullopt;
    const std::string run = radio_run_using(desk, path);
    if (run.empty()) return std::nullopt;
    return json_response(request, refused(http::status::conflict,
                                          name + ": in use by this desk's own run (" + run +
                                              "); nothing was saved, save it when the run has ended",
                                          field));
}

HttpResponse upload(Desk& desk, const HttpRequest& request, Body& body) {
    const std::string name = body.text("name");
    const std::string encoded = body.text("content_base64");
    const bool overwrite = body.flag("overwrite");
    if (!body.ok) return json_response(request, body.refusal);
    if (auto held = held_by_own_run(desk, request, name, "name")) return *held;
    namespace base64 = boost::beast::detail::base64;
    std::vector<std::uint8_t> content(base64::decoded_size(encoded.size()));
    const auto [written, read] = base64::decode(content.data(), encoded.data(), encoded.size());
    // The decoder stops at the padding; anything but padding after that is no base64.
    if (encoded.find_first_not_of('=', read) != std::string::npos || encoded.size() - read > 2)
        return json_response(request, refused(http::status::bad_request, "content_base64 is no base64", "content_base64"));
    content.resize(written);
    return json_response(request, upload_file(desk.folder, name, content, overwrite));
}

HttpResponse post(Desk& desk, const HttpRequest& request, const std::string& path) {
    Body body = body_of(request);
    if (!body.ok) return json_response(request, body.refusal);
    if (path == KEY_EXCHANGE_PATH) {
        const std::string key = body.text("key");
        return body.ok ? exchange_key(desk, request, key) : json_response(request, body.refusal);
    }
    if (path == "/api/new") {
        const std::string name = body.text("name");
        return json_response(request, body.ok ? create_personality(desk.folder, name) : body.refusal);
    }
    if (path == "/api/check") {
        const std::string file = body.text("file");
        const json changes = body.changes();
        return json_response(request, body.ok ? check_changes(desk.folder, file, changes) : body.refusal);
    }
    if (path == "/api/save") {
        const std::string file = body.text("file");
        const json changes = body.changes();
        const std::string save_as = body.text("save_as", false);
        const bool overwrite = body.flag("overwrite");
        const std::string based_on = body.text("version", false);
        if (!body.ok) return json_response(request, body.refusal);
        if (auto held = held_by_own_run(desk, request, save_as.empty() ? file : save_as, save_as.empty() ? "file" : "save_as"))
            return *held;
        return json_response(request, body.ok ? save_personality(desk.folder, file, changes, save_as, overwrite, based_on)
                                              : body.refusal);
    }
    if (path == "/api/duplicate") {
        const std::string file = body.text("file");
        const std::string save_as = body.text("save_as");
        return json_response(request, body.ok ? duplicate_file(desk.folder, file, save_as) : body.refusal);
    }
    if (path == "/api/upload") return upload(desk, request, body);
    if (path == "/api/report") {
        const std::string file = body.text("file");
        const json changes = body.changes();
        std::string report;
        DeskAnswer refusal = body.refusal;
        if (!body.ok || !report_of(desk.folder, file, changes, report, refusal)) return json_response(request, refusal);
        return json_response(request, {http::status::ok, {{"report", report}}});
    }
    if (path == "/api/port") {
        const std::string device = body.text("path");
        if (!body.ok) return json_response(request, body.refusal);
        std::string reason;
        if (!remember_port(desk.settings_path, device, reason))
            return json_response(request, refused(http::status::conflict, desk.settings_path + ": " + reason));
        return json_response(request, {http::status::ok, {{"chosen", device}}});
    }
    if (path == "/api/radio") {
        RadioOrderRequest order;
        order.operation = body.text("operation");
        order.port = body.text("port");
        order.file = body.text("file", false);
        order.backup = !body.value.contains("backup") || body.flag("backup");
        return json_response(request, body.ok ? start_radio_order(desk, order) : body.refusal);
    }
    if (path == "/api/radio/answer") {
        const std::string port = body.text("port");
        const std::string key = body.text("key");
        return json_response(request, body.ok ? answer_radio_run(desk, port, key) : body.refusal);
    }
    if (path == "/api/quit") {
        desk.quit = true;
        ask_radio_runs_to_stop(desk, "Quit in the page");
        return json_response(request, {http::status::ok, {{"ended", true}, {"stopped", finish_radio_runs(desk, desk.err)}}});
    }
    return json_response(request, refused(http::status::not_found, "no such operation"));
}

HttpResponse get(Desk& desk, const HttpRequest& request, const Target& target) {
    if (const PageAsset* asset = find_page_asset(target.path)) return page(request, *asset);
    const auto query = [&](const char* key) { return target.query.count(key) ? target.query.at(key) : ""; };
    if (target.path == "/api/status") return json_response(request, {http::status::ok, {{"folder", desk.folder}}});
    if (target.path == "/api/files") return json_response(request, list_files(desk.folder));
    if (target.path == "/api/open") return json_response(request, open_personality(desk.folder, query("name")));
    if (target.path == "/api/download") return download(desk, request, target);
    if (target.path == "/api/radio/events") {
        const std::string after = query("after");
        if (!after.empty() && (after.size() > 9 || after.find_first_not_of("0123456789") != std::string::npos))
            return json_response(request, refused(http::status::bad_request, "after must be a number", "after"));
        return json_response(request, radio_run_events(desk, query("port"), after.empty() ? 0 : std::stoul(after)));
    }
    if (target.path == "/api/radio/runs") return json_response(request, radio_runs_now(desk));
    if (target.path == "/api/radio/backups") return json_response(request, list_backups(desk));
    if (target.path == "/api/digital-codes") {
        // The squelch values of the digital codes, offered beside those fields.
        json codes = json::array();
        for (const DigitalCodeRow& row : digital_code_table)
            codes.push_back({{"radio_number", row.radio_number}, {"code", row.code}, {"inverted", row.inverted}});
        return json_response(request, {http::status::ok, {{"codes", codes}}});
    }
    if (target.path == "/api/ports") {
        const std::vector<NamedPort> named = desk.configured_ports ? desk.configured_ports() : std::vector<NamedPort>{};
        std::string warning;
        const std::string chosen = remembered_port(desk.settings_path, &warning);
        json picker = port_picker_of(list_serial_ports(named), chosen);
        if (!warning.empty()) picker["notes"].push_back(warning);
        return json_response(request, {http::status::ok, picker});
    }
    return json_response(request, refused(http::status::not_found, "nothing here"));
}

}  // namespace

std::optional<WorkerAnswer> worker_answer(const Desk& desk, const HttpRequest& request) {
    if (request.method() != http::verb::get || refused_request(desk, request)) return std::nullopt;
    const Target target = target_of(request);
    if (target.path != "/api/runs" && target.path != "/api/runs.csv") return std::nullopt;
    return run_log_answer(desk, request, target);
}

HttpResponse answer_request(Desk& desk, const HttpRequest& request) {
    if (auto refusal = refused_request(desk, request)) return *refusal;
    const Target target = target_of(request);
    switch (request.method()) {
    case http::verb::get:
        return get(desk, request, target);
    case http::verb::head: {
        HttpResponse response = get(desk, request, target);
        response.body().clear();
        response.prepare_payload();
        return response;
    }
    case http::verb::post:
        return post(desk, request, target.path);
    default:
        return json_response(request, refused(http::status::method_not_allowed, "GET, HEAD or POST"));
    }
}
