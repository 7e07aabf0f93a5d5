// The port picker: the serial devices as --list-ports shows them, with its
// notes, and the device the technician chose, remembered between runs.
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "link/serial_port_list.h"

// {"ports": [{"path", "stable_name", "kind", "may_open", "access_hint",
// "held", "open_in", "roles", "unusable", "line"}], "notes": [...], "chosen"}.
nlohmann::json port_picker_of(const std::vector<SerialPortEntry>& ports, const std::string& chosen);

// The device remembered in the settings file; empty when none is (a file over
// 4 KiB is not read: the warning says so).
std::string remembered_port(const std::string& settings_path, std::string* warning = nullptr);
// Remembers the device, the file's only content (the file and its folder made
// when missing).
bool remember_port(const std::string& settings_path, const std::string& device, std::string& reason);
