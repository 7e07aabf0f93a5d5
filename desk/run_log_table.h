// The run log (log.jsonl) as the page's table: its lines with filters on the
// tool, the outcome and the day, and the same rows as CSV for a spreadsheet.
#pragma once

#include <nlohmann/json.hpp>
#include <string>

struct RunLogFilter {
    std::string tool;     // "radioprog", "radioread"; empty: every tool
    std::string outcome;  // "succeeded" (status 0), "failed"; empty: both
    std::string day;      // YYYY-MM-DD of the line's time; empty: every day
};

// {"rows": [...], "unreadable": N}: each line that passes, as the log wrote
// it; lines that are no JSON object are counted, not shown. A log that does
// not exist yet has no rows.
nlohmann::json run_log_rows(const std::string& log_path, const RunLogFilter& filter, std::string* reason);

// The rows as CSV, a heading line first. A cell a spreadsheet would take for
// a formula (=, +, -, @) starts with an apostrophe.
std::string run_log_csv(const nlohmann::json& rows);
