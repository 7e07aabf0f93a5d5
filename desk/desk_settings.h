// What the desk remembers between runs, in desk.json beside the run log: the
// port chosen, whether it asks before a write. One key saved keeps the others;
// nothing else the file may hold is written back, and the file is compact.
#pragma once

#include <nlohmann/json.hpp>
#include <string>

// The desk's own settings from the file; empty when there is none, it cannot
// be read, or it is larger than the desk ever writes it (then the warning says
// so, when asked for).
nlohmann::json desk_settings(const std::string& settings_path, std::string* warning = nullptr);

// Saves one key (the file and its folder made when missing).
bool remember_setting(const std::string& settings_path, const std::string& key, const nlohmann::json& value,
                      std::string& reason);

// Whether the desk asks Write or Cancel before a radio is written: yes
// unless the technician turned it off.
bool asks_before_writing(const std::string& settings_path);
