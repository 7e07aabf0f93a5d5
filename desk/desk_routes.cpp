#include "desk/desk_routes.h"

#include <boost/beast/core/detail/base64.hpp>
#include <map>
#include <memory>
#include <optional>
#include <string_view>

#include "common/hex_digit.h"
#include "desk/channels_csv_exchange.h"
#include "desk/desk_answer.h"
#include "desk/desk_files.h"
#include "desk/folder_choice.h"
#include "desk/desk_settings.h"
#include "desk/events_follow.h"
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

// Decodes one query key or value: '+' is a space and "%2E" is 2 * 16 + 14 = 46, a full stop. A '%'
// without two hex digits after it is kept as an ordinary character, so malformed input is not an
// error.
std::string percent_decoded(std::string_view text) {
    std::string decoded;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '+') {
            decoded += ' ';
        } else if (text[i] == '%' && i + 2 < text.size() && hex_digit(text[i + 1]) >= 0 && hex_digit(text[i + 2]) >= 0) {
            decoded += static_cast<char>(hex_digit(text[i + 1]) * 16 + hex_digit(text[i + 2]));
            // Skips the two digits just used; the loop's own step moves past the '%'.
            i += 2;
        } else {
            decoded += text[i];
        }
    }
    return decoded;
}

// The path is kept as it was sent, without percent decoding, so routes match the literal text; the
// keys and values of the query are decoded.
struct Target {
    std::string path;
    std::map<std::string, std::string> query;
};

Target target_of(const HttpRequest& request) {
    const std::string_view target = request.target();
    const std::size_t question = target.find('?');
    // Without a '?' the position is npos and substr takes the whole target as the path.
    Target parsed{std::string(target.substr(0, question)), {}};
    if (question == std::string_view::npos) return parsed;
    std::string_view query = target.substr(question + 1);
    while (!query.empty()) {
        const std::size_t amp = query.find('&');
        const std::string_view pair = query.substr(0, amp);
        const std::size_t equals = pair.find('=');
        // The pair is split before decoding, so an encoded "%26" or "%3D" inside a value is not
        // taken for a separator. "a=1&b" gives a = "1" and b = "", and a key that comes twice
        // keeps its last value.
        parsed.query[percent_decoded(pair.substr(0, equals))] =
            equals == std::string_view::npos ? "" : percent_decoded(pair.substr(equals + 1));
        query = amp == std::string_view::npos ? std::string_view() : query.substr(amp + 1);
    }
    return parsed;
}

// The body's fields, each of the type it must have: a refusal names the first that is not.
struct Body {
    // An object whenever ok is true after body_of; post returns before any accessor is used
    // otherwise.
    json value;
    DeskAnswer refusal;
    // Turns false at the first refusal and stays so; later accessors then return empty values and
    // leave that refusal in place. Values read are meaningful only while this is true.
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
    int number(const char* field) {
        const auto found = value.find(field);
        if (ok && (found == value.end() || !found->is_number_integer() || *found < 0 || *found > 1'000'000'000)) {
            refusal = refused(http::status::bad_request, std::string(field) + " must be a number", field);
            ok = false;
        }
        return ok ? found->get<int>() : 0;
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
    // Parsing without exceptions marks bad input as discarded, which is no object either; one test
    // catches both cases and the message tells them apart.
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
    // A missing name is passed on as an empty one, leaving the refusal to file_for_download.
    const std::string name = target.query.count("name") ? target.query.at("name") : "";
    if (!file_for_download(desk.folder, name, content, refusal)) return json_response(request, refusal);
    HttpResponse response = desk_response(request, http::status::ok, "application/octet-stream",
                                          std::string(content.begin(), content.end()));
    std::string safe;
    // A quote or backslash would end or escape the quoted file name, and a control character does
    // not belong in a header line, so each becomes '_'. The cast matters: where char is signed,
    // the bytes of UTF-8 letters are negative and would count as below 0x20.
    for (char c : name) safe += (c == '"' || c == '\\' || static_cast<unsigned char>(c) < 0x20) ? '_' : c;
    response.set(http::field::content_disposition, "attachment; filename=\"" + safe + "\"");
    return response;
}

RunLogFilter filter_of(const Target& target) {
    // A filter that is not in the query is passed on as an empty string.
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

// What a route's handler is given: the request, its path and query, and its
// body (an empty object for a route that takes none).
struct Exchange {
    Desk& desk;
    const HttpRequest& request;
    const Target& target;
    Body& body;

    std::string query(const char* key) const { return target.query.count(key) ? target.query.at(key) : ""; }
    HttpResponse answer(const DeskAnswer& answer) const { return json_response(request, answer); }
    // The body's refusal, when a field of it had the wrong type: then nothing is done.
    std::optional<HttpResponse> refused_body() const {
        if (body.ok) return std::nullopt;
        return json_response(request, body.refusal);
    }
};

HttpResponse status(const Exchange& x) { return x.answer({http::status::ok, {{"folder", x.desk.folder}}}); }
HttpResponse folders(const Exchange& x) { return x.answer(desk_folders(x.desk)); }

HttpResponse choose_folder(const Exchange& x) {
    const std::string path = x.body.text("path");
    if (auto refusal = x.refused_body()) return *refusal;
    return x.answer(open_desk_folder(x.desk, path));
}

HttpResponse files(const Exchange& x) { return x.answer(list_files(x.desk.folder)); }
HttpResponse open(const Exchange& x) { return x.answer(open_personality(x.desk.folder, x.query("name"))); }
HttpResponse version(const Exchange& x) { return x.answer(personality_version(x.desk.folder, x.query("name"))); }
HttpResponse download_file(const Exchange& x) { return download(x.desk, x.request, x.target); }
// The run log's answers: the server makes them on its worker (worker_answer);
// answered here in one piece, for a caller that serves no socket.
HttpResponse run_log(const Exchange& x) {
    WorkerAnswer answer = run_log_answer(x.desk, x.request, x.target);
    if (answer.whole) return answer.whole();
    HttpResponse whole = answer.head;
    for (std::string part = answer.next_part(); !part.empty(); part = answer.next_part()) whole.body() += part;
    whole.prepare_payload();
    return whole;
}

HttpResponse digital_codes(const Exchange& x) {
    // The squelch values of the digital codes, offered beside those fields.
    json codes = json::array();
    for (const DigitalCodeRow& row : digital_code_table)
        codes.push_back({{"radio_number", row.radio_number}, {"code", row.code}, {"inverted", row.inverted}});
    return x.answer({http::status::ok, {{"codes", codes}}});
}

HttpResponse ports(const Exchange& x) {
    const std::vector<NamedPort> named = x.desk.configured_ports ? x.desk.configured_ports() : std::vector<NamedPort>{};
    std::string warning;
    const std::string chosen = remembered_port(x.desk.settings_path, &warning);
    // The page asks about its own choice: another tab may have had another remembered since.
    const std::string asked = x.query("port");
    json picker = port_picker_of(list_serial_ports(named), chosen, asked.empty() ? port_in_use(named, chosen) : asked);
    if (!warning.empty()) picker["notes"].push_back(warning);
    mark_desk_runs_on_ports(x.desk, picker);
    return x.answer({http::status::ok, picker});
}

// The cursor of a run's events; nothing when it is no number.
std::optional<std::size_t> events_after(const std::string& after) {
    if (!after.empty() && (after.size() > 9 || after.find_first_not_of("0123456789") != std::string::npos))
        return std::nullopt;
    return after.empty() ? 0 : std::stoul(after);
}

// One port's events after its cursor, at once (the tests' and the benchmark's look).
HttpResponse radio_events(const Exchange& x) {
    const std::optional<std::size_t> after = events_after(x.query("after"));
    if (!after) return x.answer(refused(http::status::bad_request, "after must be a number", "after"));
    return x.answer(radio_run_events(x.desk, x.query("port"), *after));
}

// Held by the server until there is something to say (events_wait); answered
// here when there is.
HttpResponse followed_events(const Exchange& x) {
    const EventsFollow follow = events_follow_of(x.body.value);
    if (!follow.ok) return x.answer(follow.refusal);
    return x.answer(followed_runs_events(x.desk, follow.ports));
}

HttpResponse radio_runs(const Exchange& x) { return x.answer(radio_runs_now(x.desk)); }
HttpResponse radio_backups(const Exchange& x) { return x.answer(list_backups(x.desk)); }

HttpResponse session(const Exchange& x) {
    const std::string key = x.body.text("key");
    if (auto refusal = x.refused_body()) return *refusal;
    return exchange_key(x.desk, x.request, key);
}

HttpResponse new_file(const Exchange& x) {
    const std::string name = x.body.text("name");
    if (auto refusal = x.refused_body()) return *refusal;
    return x.answer(create_personality(x.desk.folder, name));
}

HttpResponse check(const Exchange& x) {
    const std::string file = x.body.text("file");
    const json changes = x.body.changes();
    if (auto refusal = x.refused_body()) return *refusal;
    return x.answer(check_changes(x.desk.folder, file, changes));
}

HttpResponse save(const Exchange& x) {
    const std::string file = x.body.text("file");
    const json changes = x.body.changes();
    const std::string save_as = x.body.text("save_as", false);
    const bool overwrite = x.body.flag("overwrite");
    const std::string based_on = x.body.text("version", false);
    if (auto refusal = x.refused_body()) return *refusal;
    if (auto held = held_by_own_run(x.desk, x.request, save_as.empty() ? file : save_as, save_as.empty() ? "file" : "save_as"))
        return *held;
    return x.answer(save_personality(x.desk.folder, file, changes, save_as, overwrite, based_on));
}

HttpResponse duplicate(const Exchange& x) {
    const std::string file = x.body.text("file");
    const std::string save_as = x.body.text("save_as");
    if (auto refusal = x.refused_body()) return *refusal;
    return x.answer(duplicate_file(x.desk.folder, file, save_as));
}

HttpResponse upload_one(const Exchange& x) { return upload(x.desk, x.request, x.body); }

HttpResponse report(const Exchange& x) {
    const std::string file = x.body.text("file");
    const json changes = x.body.changes();
    std::string text;
    DeskAnswer refusal = x.body.refusal;
    if (!x.body.ok || !report_of(x.desk.folder, file, changes, text, refusal)) return x.answer(refusal);
    return x.answer({http::status::ok, {{"report", text}}});
}

HttpResponse export_channels_csv(const Exchange& x) {
    const std::string file = x.body.text("file");
    const json changes = x.body.changes();
    if (auto refusal = x.refused_body()) return *refusal;
    return x.answer(channels_csv_export(x.desk.folder, file, changes));
}

HttpResponse import_channels_csv(const Exchange& x) {
    const std::string file = x.body.text("file");
    const json changes = x.body.changes();
    const std::string csv_name = x.body.text("csv_name");
    const std::string csv = x.body.text("csv");
    const std::string rows = x.body.text("rows");
    if (auto refusal = x.refused_body()) return *refusal;
    return x.answer(channels_csv_import(x.desk.folder, file, changes, csv_name, csv, rows));
}

HttpResponse choose_port(const Exchange& x) {
    const std::string device = x.body.text("path");
    if (auto refusal = x.refused_body()) return *refusal;
    std::string reason;
    if (!remember_port(x.desk.settings_path, device, reason))
        return x.answer(refused(http::status::conflict, x.desk.settings_path + ": " + reason));
    return x.answer({http::status::ok, {{"chosen", device}}});
}

HttpResponse radio_stop(const Exchange& x) {
    const std::string port = x.body.text("port");
    if (auto refusal = x.refused_body()) return *refusal;
    return x.answer(stop_radio_run(x.desk, port));
}

HttpResponse settings(const Exchange& x) {
    return x.answer({http::status::ok, {{"ask_before_writing", asks_before_writing(x.desk.settings_path)}}});
}

HttpResponse change_settings(const Exchange& x) {
    const bool asks = x.body.flag("ask_before_writing");
    if (auto refusal = x.refused_body()) return *refusal;
    std::string reason;
    if (!remember_setting(x.desk.settings_path, "ask_before_writing", asks, reason))
        return x.answer(refused(http::status::conflict, x.desk.settings_path + ": " + reason));
    return x.answer({http::status::ok, {{"ask_before_writing", asks}}});
}

std::string operation_choices() {
    std::string choices;
    const auto names = radio_operation_names();
    for (std::size_t i = 0; i < names.size(); ++i)
        choices += std::string(i == 0 ? "" : i + 1 == names.size() ? " or " : ", ") + std::string(names[i].name);
    return choices;
}

HttpResponse radio_order(const Exchange& x) {
    RadioOrderRequest order;
    const std::string operation = x.body.text("operation");
    order.port = x.body.text("port");
    order.file = x.body.text("file", false);
    order.backup = !x.body.value.contains("backup") || x.body.flag("backup");
    if (auto refusal = x.refused_body()) return *refusal;
    const std::optional<RadioOperation> named = radio_operation_named(operation);
    if (!named) return x.answer(refused(http::status::bad_request, "operation must be " + operation_choices(), "operation"));
    order.operation = *named;
    return x.answer(start_radio_order(x.desk, order));
}

HttpResponse radio_answer(const Exchange& x) {
    const std::string port = x.body.text("port");
    const int question = x.body.number("question");
    const std::string key = x.body.text("key");
    if (auto refusal = x.refused_body()) return *refusal;
    return x.answer(answer_radio_run(x.desk, port, question, key));
}

HttpResponse quit(const Exchange& x) {
    x.desk.quit = true;
    ask_radio_runs_to_stop(x.desk, "Quit in the page");
    return x.answer({http::status::ok, {{"ended", true}, {"stopped", finish_radio_runs(x.desk, x.desk.err)}}});
}

struct Route {
    DeskRoute route;
    HttpResponse (*handler)(const Exchange&);
};

constexpr http::verb GET = http::verb::get;
constexpr http::verb POST = http::verb::post;
constexpr RouteBody NONE = RouteBody::none;
constexpr RouteBody JSON = RouteBody::json_object;

// Every route of the desk; a GET is answered to HEAD too. The page's own
// files (page_assets.h) are served besides, by their paths.
const Route ROUTES[] = {
    {{GET, "/api/status", NONE, "whether the desk is up, and its folder"}, status},
    {{GET, "/api/files", NONE, "the folder's files"}, files},
    {{GET, "/api/folders", NONE, "the folder served and those used before"}, folders},
    {{GET, "/api/open", NONE, "?name=: a personality's form"}, open},
    {{GET, "/api/version", NONE, "?name=: the version a personality has on disk now"}, version},
    {{GET, "/api/download", NONE, "?name=: a file of the folder"}, download_file},
    {{GET, "/api/runs", NONE, "?tool=&outcome=&day=&before=: the run log, 200 rows, newest first"}, run_log},
    {{GET, "/api/runs.csv", NONE, "?tool=&outcome=&day=: the run log as CSV, a part at a time"}, run_log},
    {{GET, "/api/digital-codes", NONE, "the radio's digital squelch codes"}, digital_codes},
    {{GET, "/api/ports", NONE, "?port=: the port picker; in_use is that port (else the desk's)"}, ports},
    {{GET, "/api/radio/events", NONE, "?port=&after=: a run's events after the cursor"}, radio_events},
    {{GET, "/api/radio/runs", NONE, "every port's last run"}, radio_runs},
    {{GET, "/api/radio/backups", NONE, "the backups kept"}, radio_backups},
    {{GET, "/api/settings", NONE, "what the desk remembers: whether it asks before a write"}, settings},
    {{POST, KEY_EXCHANGE_PATH, JSON, "{key}: the session, once for each key"}, session},
    {{POST, "/api/new", JSON, "{name}"}, new_file},
    {{POST, "/api/check", JSON, "{file, changes}"}, check},
    {{POST, "/api/save", JSON, "{file, changes, save_as, overwrite, version}"}, save},
    {{POST, "/api/duplicate", JSON, "{file, save_as}"}, duplicate},
    {{POST, "/api/upload", JSON, "{name, content_base64, overwrite}"}, upload_one},
    {{POST, "/api/report", JSON, "{file, changes}"}, report},
    {{POST, "/api/channels-csv", JSON, "{file, changes}: the two channels as CSV"}, export_channels_csv},
    {{POST, "/api/channels-csv/import", JSON, "{file, changes, csv_name, csv, rows}: the changes a CSV's rows make"},
     import_channels_csv},
    {{POST, "/api/port", JSON, "{path}"}, choose_port},
    {{POST, "/api/folder", JSON, "{path}: serves another folder"}, choose_folder},
    {{POST, "/api/settings", JSON, "{ask_before_writing}"}, change_settings},
    {{POST, "/api/radio", JSON, "{operation, port, file, backup}: starts a run"}, radio_order},
    {{POST, "/api/radio/events", JSON,
      "{follow: [{port, after}]}: the events of each run followed, held until one comes, at most 25 s"},
     followed_events},
    {{POST, "/api/radio/answer", JSON, "{port, question, key}"}, radio_answer},
    {{POST, "/api/radio/stop", JSON, "{port}: stops the run in progress there"}, radio_stop},
    {{POST, "/api/quit", JSON, "ends the desk"}, quit},
};

const Route* route_of(http::verb method, const std::string& path) {
    const http::verb looked_up = method == http::verb::head ? GET : method;
    for (const Route& route : ROUTES)
        if (route.route.method == looked_up && route.route.path == path) return &route;
    return nullptr;
}

HttpResponse answered(Desk& desk, const HttpRequest& request, const Target& target) {
    const Route* route = route_of(request.method(), target.path);
    if (!route) {
        if (request.method() == POST) return json_response(request, refused(http::status::not_found, "no such operation"));
        if (const PageAsset* asset = find_page_asset(target.path)) return page(request, *asset);
        return json_response(request, refused(http::status::not_found, "nothing here"));
    }
    Body body{json::object(), {}, true};
    if (route->route.body == JSON) {
        body = body_of(request);
        if (!body.ok) return json_response(request, body.refusal);
    }
    return route->handler({desk, request, target, body});
}

}  // namespace

std::optional<WorkerAnswer> worker_answer(const Desk& desk, const HttpRequest& request) {
    if (request.method() != http::verb::get || refused_request(desk, request)) return std::nullopt;
    const Target target = target_of(request);
    if (target.path != "/api/runs" && target.path != "/api/runs.csv") return std::nullopt;
    return run_log_answer(desk, request, target);
}

std::optional<EventsWait> events_wait(const Desk& desk, const HttpRequest& request) {
    if (request.method() != http::verb::post || refused_request(desk, request)) return std::nullopt;
    if (target_of(request).path != "/api/radio/events") return std::nullopt;
    const Body body = body_of(request);
    if (!body.ok) return std::nullopt;
    EventsFollow follow = events_follow_of(body.value);
    if (!follow.ok) return std::nullopt;
    return EventsWait{std::move(follow.ports)};
}

std::span<const DeskRoute> desk_routes() {
    static const std::vector<DeskRoute> routes = [] {
        std::vector<DeskRoute> listed;
        for (const Route& route : ROUTES) listed.push_back(route.route);
        return listed;
    }();
    return routes;
}

HttpResponse answer_request(Desk& desk, const HttpRequest& request) {
    if (auto refusal = refused_request(desk, request)) return *refusal;
    if (request.method() != GET && request.method() != http::verb::head && request.method() != POST)
        return json_response(request, refused(http::status::method_not_allowed, "GET, HEAD or POST"));
    HttpResponse response = answered(desk, request, target_of(request));
    if (request.method() == http::verb::head) {
        response.body().clear();
        response.prepare_payload();
    }
    return response;
}
