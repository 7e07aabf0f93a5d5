// How Windows names serial ports, and the COM ports of --list-ports there.
// Plain text work without system calls, so that it is tested on every host.
#pragma once

#include <string>
#include <vector>

#include "link/serial_port_list.h"

// The name CreateFileW opens: "COM3" and "com3" become "\\.\COM3" (the only
// form that reaches COM10 and above); "\\.\COM12" and any other name stay as
// given.
std::string com_device_path(const std::string& name);
// The name people read: "COM3" for "com3" and "\\.\COM3"; any other name as given.
std::string com_display_name(const std::string& name);
// The number of "COM7" or "\\.\COM7" (1 to 255), or 0 for any other name.
int com_port_number(const std::string& name);
// Whether two names reach one port: "COM3", "com3" and "\\.\COM3" do;
// names other than COM ports only when they are the same.
bool same_com_port(const std::string& first, const std::string& second);
// The COM name in a friendly name: "COM3" in "USB Serial Port (COM3)"; empty if none.
std::string com_name_in_friendly_name(const std::string& friendly_name);

// The COM ports for --list-ports: those with friendly names (SetupAPI; the
// name in path, the friendly name as the kind), then those the system names
// only (the registry's SERIALCOMM, QueryDosDeviceW), then the named ones,
// each once, in the order of their numbers (COM2 before COM10); a named
// port takes its roles, and one the user named that the system does not list
// has no kind yet; a default the system does not list is left out.
std::vector<SerialPortEntry> merge_com_ports(const std::vector<SerialPortEntry>& with_friendly_names,
                                             const std::vector<std::string>& system_names,
                                             const std::vector<NamedPort>& named);
