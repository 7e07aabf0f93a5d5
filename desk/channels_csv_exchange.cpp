#include "desk/channels_csv_exchange.h"

#include "common/personality_fields.h"
#include "desk/desk_files.h"
#include "tool/channel_csv.h"

namespace http = boost::beast::http;
using nlohmann::json;

DeskAnswer channels_csv_export(const std::string& folder, const std::string& name, const json& changes) {
    PersonalityRecord record;
    DeskAnswer refusal;
    if (!changed_personality(folder, name, changes, record, refusal)) return refusal;
    std::string csv, problem;
    if (!channels_csv(record, csv, problem)) return refused(http::status::conflict, name + ": " + problem, "file");
    const std::size_t dot = name.rfind('.');
    return {http::status::ok, {{"name", name.substr(0, dot) + ".csv"}, {"csv", csv}}};
}

DeskAnswer channels_csv_import(const std::string& folder, const std::string& name, const json& changes,
                               const std::string& csv_name, const std::string& csv, const std::string& rows) {
    PersonalityRecord before;
    DeskAnswer refusal;
    if (!changed_personality(folder, name, changes, before, refusal)) return refusal;
    ChannelRows chosen;
    if (!parse_channel_rows(rows, chosen))
        return refused(http::status::bad_request, "rows must be two row numbers, such as 1,2 (an empty one keeps its channel)",
                       "rows");
    if (csv.size() > MAX_CHANNEL_CSV_SIZE)
        return refused(http::status::payload_too_large, csv_name + " is too long for a list of channels", "csv");
    PersonalityRecord after = before;
    std::string problem;
    // An answer about the CSV, as a check is about the changes: the request itself was good.
    if (!read_channels_csv(csv, csv_name, chosen, after, problem)) return {http::status::ok, {{"refused", problem}}};
    json changed = json::object();
    for (const FieldDifference& d : differing_fields(before, after)) changed[d.name] = d.second;
    return {http::status::ok, {{"changes", changed}}};
}
