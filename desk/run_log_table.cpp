#include "desk/run_log_table.h"

#include <array>
#include <filesystem>
#include <fstream>
#include <string_view>
#include <system_error>
#include <vector>

#include "common/utf8_path.h"
#include "desk/run_log_words.h"

using nlohmann::json;

namespace {

constexpr std::size_t CHUNK_BYTES = 64 * 1024;
constexpr std::size_t MAX_LINE_BYTES = 1 << 20;
// A run's line is an object of texts and numbers: 8 is far more than it needs,
// and keeps the answer that writes it back shallow.
constexpr int MAX_DEPTH = 8;

// The operation came last to the log: the columns before it keep their places.
const std::array<const char*, 16> COLUMNS = {
    "time",         "tool",     "version",     "device",  "device_by_id",
    "simulated",    "radio_type", "software_version", "file", "file_sha256",
    "image_sha256", "outcome",  "status",      "duration_s", "series_radio", "operation"};

// Whether brackets outside strings nest deeper than the limit (found before
// the line is parsed at all).
bool nests_too_deep(std::string_view line) {
    int depth = 0;
    bool in_text = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (in_text) {
            if (c == '\\') ++i;
            else if (c == '"') in_text = false;
        } else if (c == '"') {
            in_text = true;
        } else if (c == '{' || c == '[') {
            if (++depth > MAX_DEPTH) return true;
        } else if (c == '}' || c == ']') {
            --depth;
        }
    }
    return false;
}

// The line as a row, or null when it cannot be one.
json row_of(std::string_view line) {
    if (line.size() > MAX_LINE_BYTES || nests_too_deep(line)) return nullptr;
    json row = json::parse(line.begin(), line.end(), nullptr, false);
    return row.is_object() ? row : json();
}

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
    // A number the log wrote as one is no formula, also when negative.
    const bool formula_start = !text.empty() && std::string_view("=+-@\t\r ").find(text[0]) != std::string_view::npos;
    if (formula_start && !value.is_number()) text.insert(0, "'");
    std::string quoted = "\"";
    for (char c : text) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
    return quoted + "\"";
}

std::string csv_line(const json& row) {
    std::string line;
    for (std::size_t i = 0; i < COLUMNS.size(); ++i) line += (i ? "," : "") + cell(row.contains(COLUMNS[i]) ? row[COLUMNS[i]] : json());
    return line + "\r\n";
}

std::uint64_t size_of(const std::string& path, std::error_code& error) {
    return std::filesystem::file_size(path_of_utf8(path), error);
}

// Bytes [from, from + count) of the file.
bool read_stretch(std::ifstream& in, std::uint64_t from, std::size_t count, std::string& bytes) {
    bytes.assign(count, '\0');
    in.clear();
    in.seekg(static_cast<std::streamoff>(from));
    in.read(bytes.data(), static_cast<std::streamsize>(count));
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    return bytes.size() == count;
}

}  // namespace

json run_log_page(const std::string& log_path, const RunLogFilter& filter, std::uint64_t before, std::string* reason) {
    json rows = json::array();
    int unreadable = 0;
    std::error_code error;
    if (log_path.empty() || !std::filesystem::exists(path_of_utf8(log_path), error))
        return {{"path", log_path}, {"rows", rows}, {"unreadable", 0}, {"more", nullptr}};
    const std::uint64_t size = size_of(log_path, error);
    std::ifstream in(path_of_utf8(log_path), std::ios::binary);
    if (error || !in) {
        if (reason) *reason = error ? error.message() : "cannot be opened";
        return nullptr;
    }
    // The lines inside [0, end), read back from their end a stretch at a
    // time; `carry` is the end of a line whose start lies before the stretch.
    std::uint64_t end = before == 0 || before > size ? size : before;
    std::uint64_t unread = end;
    std::string carry;
    bool carry_too_long = false;
    const auto take = [&](std::string_view line) {
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.empty()) return;
        const json row = row_of(line);
        if (row.is_null())
            ++unreadable;
        else if (passes(row, filter))
            rows.push_back(with_run_words(row));
    };
    while (unread > 0 && rows.size() < RUN_LOG_PAGE_ROWS) {
        const std::uint64_t from = unread > CHUNK_BYTES ? unread - CHUNK_BYTES : 0;
        std::string buffer;
        if (!read_stretch(in, from, static_cast<std::size_t>(unread - from), buffer)) {
            if (reason) *reason = "could not be read";
            return nullptr;
        }
        unread = from;
        const bool tail_lost = carry_too_long;
        buffer += carry;
        std::size_t cursor = buffer.size();
        bool first = true;
        while (rows.size() < RUN_LOG_PAGE_ROWS) {
            const std::size_t newline = cursor == 0 ? std::string::npos : buffer.rfind('\n', cursor - 1);
            if (newline == std::string::npos && from != 0) break;
            const std::size_t start = newline == std::string::npos ? 0 : newline + 1;
            if (first && tail_lost)
                ++unreadable;  // its end was passed over: longer than any line of a run
            else
                take(std::string_view(buffer).substr(start, cursor - start));
            first = false;
            carry_too_long = false;
            end = from + start;
            if (newline == std::string::npos) {
                cursor = 0;
                break;
            }
            cursor = newline;
        }
        carry = buffer.substr(0, cursor);
        if (carry.size() > MAX_LINE_BYTES || (tail_lost && first)) {
            carry.clear();
            carry_too_long = true;
        }
    }
    return {{"path", log_path}, {"rows", rows}, {"unreadable", unreadable}, {"more", end > 0 ? json(end) : json()}};
}

std::string next_run_log_csv_part(RunLogCsv& csv) {
    std::string part;
    if (!csv.heading_said) {
        csv.heading_said = true;
        for (const char* column : COLUMNS) part += std::string(part.empty() ? "" : ",") + column;
        return part + "\r\n";
    }
    std::error_code error;
    if (csv.log_path.empty() || !std::filesystem::exists(path_of_utf8(csv.log_path), error)) return "";
    const std::uint64_t size = size_of(csv.log_path, error);
    std::ifstream in(path_of_utf8(csv.log_path), std::ios::binary);
    while (part.empty() && !error && in && csv.offset < size) {
        // Whole lines only: a stretch is read larger until a line ends in it;
        // a line longer than the limit is passed over to its end.
        std::string stretch;
        std::size_t want = CHUNK_BYTES;
        for (;;) {
            read_stretch(in, csv.offset, static_cast<std::size_t>(std::min<std::uint64_t>(want, size - csv.offset)), stretch);
            if (stretch.find('\n') != std::string::npos || csv.offset + stretch.size() >= size || want > MAX_LINE_BYTES) break;
            want *= 2;
        }
        if (stretch.empty()) break;
        const bool at_end = csv.offset + stretch.size() >= size;
        std::size_t start = 0;
        while (start < stretch.size()) {
            std::size_t newline = stretch.find('\n', start);
            if (newline == std::string::npos && !at_end) break;
            if (newline == std::string::npos) newline = stretch.size();
            std::string_view line = std::string_view(stretch).substr(start, newline - start);
            if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
            const json row = line.empty() || csv.passing_over ? json() : row_of(line);
            if (!row.is_null() && passes(row, csv.filter)) part += csv_line(row);
            csv.passing_over = false;
            start = newline + 1;
        }
        if (start == 0) {
            csv.passing_over = true;
            start = stretch.size();
        }
        csv.offset += std::min(start, stretch.size());
    }
    return part;
}
