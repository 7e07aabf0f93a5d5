#include "desk/run_log_words.h"

#include <string>

#include "tool/radio_command_line.h"

using nlohmann::json;

namespace {

std::string text_in(const json& row, const char* key) {
    const auto value = row.find(key);
    return value != row.end() && value->is_string() ? value->get<std::string>() : "";
}

bool says(const std::string& outcome, const char* words) { return outcome.find(words) != std::string::npos; }

// A series names each radio's number; any other line names its operation.
// Lines written before the log had that field are told from what they hold:
// radioprog only programs; a run with no file only identifies; a compare's
// outcome says whether the radio holds what the file gives; a run the desk
// logged that wrote says so (programmed, written, not changed, blocks
// written); the rest read.
std::string operation_of_run(const json& row) {
    if (row.contains("series_radio") && row["series_radio"].is_number()) return "series";
    if (const std::string logged = text_in(row, "operation"); !logged.empty()) return logged;
    const std::string tool = text_in(row, "tool");
    const std::string outcome = text_in(row, "outcome");
    if (tool == "radioprog") return "program";
    if (text_in(row, "file").empty()) return "identify";
    if (says(outcome, "holds what the file gives") || says(outcome, "differs from the file")) return "compare";
    if (tool == "radiodesk" && (says(outcome, "programmed") || says(outcome, "written") ||
                                says(outcome, "was not changed") || says(outcome, "blocks written")))
        return "program";
    return "read";
}

// The radio tools' names of their statuses (common/exit_status.h).
const char* status_name(int status) {
    switch (status) {
    case 0: return "done";
    case 1: return "declined";
    case 2: return "no file";
    case 3: return "port failed";
    case 4: return "radio failed";
    case 5: return "verify failed";
    case 6: return "file failed";
    case 7: return "screen failed";
    case 8: return "checksum failed";
    case 9: return "refused";
    default: return "unknown";
    }
}

}  // namespace

json with_run_words(json row) {
    std::string outcome = text_in(row, "outcome");
    const std::string radio_type = text_in(row, "radio_type");
    if (outcome.empty() && !radio_type.empty())
        outcome = "radio type " + radio_type + ", software version " + text_in(row, "software_version");
    row["operation"] = operation_of_run(row);
    // A tool's simulated radio is logged by its line's name: said as the desk says it.
    const auto simulated = row.find("simulated");
    row["port_said"] = simulated != row.end() && simulated->is_boolean() && simulated->get<bool>()
                           ? SIMULATED_RADIO_WORDS
                           : text_in(row, "device");
    row["outcome_said"] = outcome;
    const auto status = row.find("status");
    row["status_name"] = status != row.end() && status->is_number_integer() ? status_name(status->get<int>()) : "";
    return row;
}
