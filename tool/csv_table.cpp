#include "tool/csv_table.h"

namespace {

std::string trimmed(const std::string& cell) {
    const std::size_t first = cell.find_first_not_of(" \t");
    if (first == std::string::npos) return "";
    return cell.substr(first, cell.find_last_not_of(" \t") - first + 1);
}

bool is_line_end(char c) { return c == '\n' || c == '\r'; }

// Past one line break (CRLF, LF or CR alone) at position at.
std::size_t past_line_end(std::string_view text, std::size_t at, std::size_t& line) {
    ++line;
    if (text[at] == '\r' && at + 1 < text.size() && text[at + 1] == '\n') return at + 2;
    return at + 1;
}

// One record from at; at ends past its line break.
bool read_record(std::string_view text, std::size_t& at, std::size_t& line, std::vector<std::string>& cells,
                 std::string& problem) {
    cells.assign(1, "");
    bool quoted_cell = false;
    while (at < text.size()) {
        const char c = text[at];
        if (c == ',') {
            cells.emplace_back();
            quoted_cell = false;
            ++at;
        } else if (is_line_end(c)) {
            at = past_line_end(text, at, line);
            return true;
        } else if (c == '"' && !quoted_cell && trimmed(cells.back()).empty()) {
            const std::size_t opened = line;
            cells.back().clear();
            quoted_cell = true;
            for (++at;; ++at) {
                if (at >= text.size()) {
                    problem = std::to_string(opened) + ": a quote opened here is never closed";
                    return false;
                }
                if (text[at] == '"') {
                    if (at + 1 < text.size() && text[at + 1] == '"') {
                        cells.back() += '"';
                        ++at;
                        continue;
                    }
                    ++at;
                    break;
                }
                if (is_line_end(text[at])) {
                    const std::size_t next = past_line_end(text, at, line);
                    cells.back() += '\n';
                    at = next - 1;
                    continue;
                }
                cells.back() += text[at];
            }
            while (at < text.size() && (text[at] == ' ' || text[at] == '\t')) ++at;
            if (at < text.size() && text[at] != ',' && !is_line_end(text[at])) {
                problem = std::to_string(line) + ": text after a closing quote in cell " + std::to_string(cells.size());
                return false;
            }
        } else {
            cells.back() += c;
            ++at;
        }
    }
    return true;
}

}  // namespace

bool read_csv_table(std::string_view text, CsvTable& table, std::string& problem) {
    table = CsvTable{};
    if (text.starts_with("\xFF\xFE") || text.starts_with("\xFE\xFF")) {
        problem = "1: saved as UTF-16: save it as CSV in UTF-8";
        return false;
    }
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    std::size_t at = 0;
    std::size_t line = 1;
    bool have_header = false;
    std::vector<std::string> cells;
    while (at < text.size()) {
        const std::size_t starts = line;
        if (text[at] == '#') {
            while (at < text.size() && !is_line_end(text[at])) ++at;
            if (at < text.size()) at = past_line_end(text, at, line);
            continue;
        }
        if (!read_record(text, at, line, cells, problem)) return false;
        for (std::string& cell : cells) cell = trimmed(cell);
        if (cells.size() == 1 && cells[0].empty()) continue;
        if (!have_header) {
            table.header = cells;
            table.header_line = starts;
            have_header = true;
            continue;
        }
        if (cells.size() > table.header.size()) {
            problem = std::to_string(starts) + ": " + std::to_string(cells.size()) + " cells, but the header names " +
                      std::to_string(table.header.size()) + " columns (a decimal comma, or a comma outside quotes?)";
            return false;
        }
        cells.resize(table.header.size());
        table.rows.push_back({starts, cells});
    }
    if (!have_header) {
        problem = "1: no header line of column names";
        return false;
    }
    return true;
}

std::string csv_cell(std::string_view text) {
    if (text.find_first_of(",\"\r\n") == std::string_view::npos) return std::string(text);
    std::string cell = "\"";
    for (const char c : text) {
        if (c == '"') cell += '"';
        cell += c;
    }
    return cell + "\"";
}
