// What the desk remembers between runs, in desk.json beside the run log: the
// port chosen and the folders opened. Only the desk's own keys are kept; a
// file larger than the desk writes it is not read.
#pragma once

#include <nlohmann/json.hpp>
#include <string>

// The settings; an empty object when there are none (a file over 4 KiB: the
// warning says so).
nlohmann::json desk_settings(const std::string& settings_path, std::string* warning = nullptr);

// Sets one of the desk's keys ("port", "folders") and writes the file
// compact, with the desk's other keys as they were (the file and its folder
// made when missing).
bool remember_desk_setting(const std::string& settings_path, const std::string& key, const nlohmann::json& value,
                           std::string& reason);
