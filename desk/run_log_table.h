// The run log (log.jsonl) as the page's table: its lines with filters on the
// tool, the outcome and the day, a page at a time, newest first, and the same
// rows as CSV for a spreadsheet, a part at a time. Neither holds more than a
// page or a part in memory, whatever the log's size; a line that is no JSON
// object, nests deeper than a run's line ever does or is longer than 1 MiB is
// counted as unreadable and left alone.
#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>

struct RunLogFilter {
    std::string tool;     // "radioprog", "radioread"; empty: every tool
    std::string outcome;  // "succeeded" (status 0), "failed"; empty: both
    std::string day;      // YYYY-MM-DD of the line's time; empty: every day
};

// The rows the page shows at once.
inline constexpr std::size_t RUN_LOG_PAGE_ROWS = 200;

// {"path", "rows": [...], "unreadable": N, "more": OFFSET or null}: at most
// RUN_LOG_PAGE_ROWS lines that pass, newest first, from the lines that end
// before byte `before` of the log (0: its end); "unreadable" counts the lines
// of that stretch that could not be read, "more" is the `before` of the next
// page. A log that does not exist yet has no rows; null with the reason when
// it cannot be read.
nlohmann::json run_log_page(const std::string& log_path, const RunLogFilter& filter, std::uint64_t before,
                            std::string* reason);

// The CSV of the lines that pass, oldest first, a heading line first. A cell
// a spreadsheet would take for a formula (= + - @, a tab, a carriage return,
// a leading space) starts with an apostrophe; a number stays a number.
struct RunLogCsv {
    std::string log_path;
    RunLogFilter filter;
    std::uint64_t offset = 0;  // the first byte of the log not read yet
    bool heading_said = false;
    bool passing_over = false;  // inside a line too long to be a run's
};
// The next part (the rows of about 64 KiB of the log); empty at the end.
std::string next_run_log_csv_part(RunLogCsv& csv);
