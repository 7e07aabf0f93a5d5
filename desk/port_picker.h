// The port picker: the serial devices --list-ports shows, each in a line of
// words for the page, with the list's notes, and the device the technician chose, remembered between runs.
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "link/serial_port_list.h"

// The port the desk uses until the technician picks another: the tools' port
// when RADIO_COM1 or RADIO_COM2 names it, else the one remembered, else the
// tools' port (zel.ovr's); never the simulated radio unless it was chosen.
std::string port_in_use(const std::vector<NamedPort>& named, const std::string& remembered);

// {"ports": [{"path", "stable_name", "kind", "may_open", "access_hint",
// "held", "open_in", "roles", "given_names", "unusable", "line"}], "notes": [...], "chosen",
// "in_use": {"device", "listed_as", "missing", "next_step"}}: the port in use
// as the list names its device (a link is listed by its target); one not
// among the ports is missing, with what to do.
nlohmann::json port_picker_of(const std::vector<SerialPortEntry>& ports, const std::string& chosen,
                              const std::string& in_use);

// The device remembered in the settings file; empty when none is (a file over
// 4 KiB is not read: the warning says so).
std::string remembered_port(const std::string& settings_path, std::string* warning = nullptr);
// Remembers the device in the settings (desk/desk_settings.h).
bool remember_port(const std::string& settings_path, const std::string& device, std::string& reason);
