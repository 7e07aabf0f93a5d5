// A run log line as the Run log view says it: the operation (program, read,
// compare, identify, series), the outcome (an identification's radio type and
// software version when the line has no outcome) and the status's name. A
// line written before the log named its operation has it told from what the
// line holds (see operation_of_run in the source).
#pragma once

#include <nlohmann/json.hpp>

// The row with "operation", "outcome_said", "status_name" and "port_said"
// (the device, or the simulated radio in the desk's words) added.
nlohmann::json with_run_words(nlohmann::json row);
