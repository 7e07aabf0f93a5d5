// What the desk remembers between runs, in desk.json beside the run log: the
// port chosen, whether it asks before a write. One key saved keeps the others.
#pragma once

#include <nlohmann/json.hpp>
#include <string>

// The settings file's object; empty when there is none or it cannot be read.
nlohmann::json desk_settings(const std::string& settings_path);

// Saves one key (the file and its folder made when missing).
bool remember_setting(const std::string& settings_path, const std::string& key, const nlohmann::json& value,
                      std::string& reason);

// Whether the desk asks Write or Cancel before a radio is written: yes
// unless the technician turned it off.
bool asks_before_writing(const std::string& settings_path);
