// What stands in the way of a serial device on this Linux machine, as far as
// the machine shows it: a braille daemon that took a USB adapter, ModemManager
// probing ports, a group the user lacks or has not logged in again for, an
// adapter unplugged during a run. Everything is read below a root folder, so
// that the tests can hand in a made-up /sys, /proc, /run/udev and /etc/group.
#pragma once

#include <string>
#include <vector>

// The machine and the user the diagnosis looks at.
struct PortMachine {
    std::string root;                 // "" for this machine, else a folder standing for "/"
    std::string user;                 // the user's login name
    std::vector<unsigned> groups;     // the group ids this process has
};

// This machine, this user and this process.
PortMachine this_port_machine();

// For a device the user may not open: what to do about the group that owns
// it, "join group dialout, then log in again" or, when the group file names
// the user but this process lacks the group, "log in again: ...". Empty when
// the group is not the obstacle.
std::string group_advice(const PortMachine& machine, const std::string& device);

// USB serial adapters attached without a serial device, each with what
// claimed it (brltty) and the remedy; one line each.
std::vector<std::string> missing_adapter_advice(const PortMachine& machine);

// For a USB serial device while ModemManager runs and the device is not
// marked ID_MM_DEVICE_IGNORE: the warning with the udev rule that stops it.
std::string modem_manager_warning(const PortMachine& machine, const std::string& device);

