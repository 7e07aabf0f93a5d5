// The sheet's two channels as CSV in the cloning tools' columns, and back:
// an export of the open file with its changes, and what the chosen rows of a
// CSV make of the channels, as changes the page puts in (one step of undo).
#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "desk/desk_answer.h"

// {"name": "UNIT7.csv", "csv": TEXT}: rows 1 and 2.
DeskAnswer channels_csv_export(const std::string& folder, const std::string& name, const nlohmann::json& changes);

// {"changes": {NAME: VALUE...}}: the fields the CSV's rows change, as the
// text form writes them. rows: "1,2", "5," (channel 2 kept), ",7". A CSV the
// radio cannot take is answered {"refused": "SOURCE:LINE: Location 2,
// Frequency: ..."}, its row and column named.
DeskAnswer channels_csv_import(const std::string& folder, const std::string& name, const nlohmann::json& changes,
                               const std::string& csv_name, const std::string& csv, const std::string& rows);
