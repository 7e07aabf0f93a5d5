/*
 * Reads the run log, one JSON object per line, into rows for the page, and writes such rows as
 * CSV. run_log_rows parses each line, counts those that are not objects and keeps the rows that
 * passes lets through; run_log_csv takes that array of rows, not the whole result. Lines may come
 * from other programs, so fields are checked for presence and type before use.
 */
#include "desk/run_log_table.h"

#include <array>
#include <cstdint>
#include <sstream>
#include <vector>

#include "common/file_system.h"

using nlohmann::json;

namespace {

// Enough for years of radios; a bigger log is shown from its start.
constexpr std::size_t MAX_LOG_BYTES = 64 << 20;

// The CSV's column order; keys not listed are left out of it. Change the 15 with the list: a spare
// entry would be a null pointer.
const std::array<const char*, 15> COLUMNS = {
    "time",         "tool",     "version",     "device",  "device_by_id",
    "simulated",    "radio_type", "software_version", "file", "file_sha256",
    "image_sha256", "outcome",  "status",      "duration_s", "series_radio"};

// A text of the line; a line another program wrote may hold anything there.
std::string text_at(const json& row, const char* key) {
    const auto value = row.find(key);
    return value != row.end() && value->is_string() ? value->get<std::string>() : "";
}

// An empty filter field admits any row, and the filled ones must all match. The day is a prefix of
// the time, so "2026-12" takes a whole month.
bool passes(const json& row, const RunLogFilter& filter) {
    if (!filter.tool.empty() && text_at(row, "tool") != filter.tool) return false;
    if (!filter.day.empty() && !text_at(row, "time").starts_with(filter.day)) return false;
    if (filter.outcome.empty()) return true;
    // A missing or non-numeric status counts as failed.
    const bool succeeded = row.contains("status") && row["status"].is_number() && row["status"] == 0;
    return filter.outcome == (succeeded ? "succeeded" : "failed");
}

std::string cell(const json& value) {
    std::string text = value.is_null() ? "" : value.is_string() ? value.get<std::string>() : value.dump();
    // Spreadsheets take these first characters for a formula; the apostrophe makes it text. So =A
    // "b" becomes "'=A ""b""", and -1 becomes "'-1".
    if (!text.empty() && std::string("=+-@").find(text[0]) != std::string::npos) text.insert(0, "'");
    std::string quoted = "\"";
    for (char c : text) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
    return quoted + "\"";
}

}  // namespace

json run_log_rows(const std::string& log_path, const RunLogFilter& filter, std::string* reason) {
    json rows = json::array();
    int unreadable = 0;
    std::vector<std::uint8_t> content;
    FileError error;
    // An empty path or a missing log gives no rows rather than an error; a failed read gives null
    // and the reason.
    if (!log_path.empty() && kind_of_file(log_path) != FileKind::missing &&
        !read_file_prefix(log_path, MAX_LOG_BYTES, FileOpenMode::read, content, &error)) {
        if (reason) *reason = error.text;
        return nullptr;
    }
    std::istringstream lines(std::string(content.begin(), content.end()));
    for (std::string line; std::getline(lines, line);) {
        if (line.empty()) continue;
        // Without exceptions, a malformed line gives a discarded value, which is no object and so
        // is counted below, whatever the filter.
        const json row = json::parse(line, nullptr, false);
        if (!row.is_object()) {
            ++unreadable;
            continue;
        }
        if (passes(row, filter)) rows.push_back(row);
    }
    return {{"path", log_path}, {"rows", rows}, {"unreadable", unreadable}};
}

std::string run_log_csv(const json& rows) {
    std::string csv;
    for (const char* column : COLUMNS) csv += std::string(csv.empty() ? "" : ",") + column;
    csv += "\r\n";
    for (const json& row : rows) {
        // A column the row lacks becomes an empty quoted cell, so later ones keep their place.
        for (std::size_t i = 0; i < COLUMNS.size(); ++i)
            csv += (i ? "," : "") + cell(row.contains(COLUMNS[i]) ? row[COLUMNS[i]] : json());
        csv += "\r\n";
    }
    return csv;
}
