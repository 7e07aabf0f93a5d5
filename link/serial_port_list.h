// The serial devices of this machine, as --list-ports shows them. The list
// is the platform's (link/serial_port_list_posix.cpp reads Linux's
// /sys/class/tty, /dev/serial/by-id and /proc; Windows would ask SetupAPI for
// the COM ports); formatting a line is shared (serial_port_list.cpp).
#pragma once

#include <string>
#include <vector>

struct SerialPortEntry {
    std::string path;         // /dev/ttyUSB0
    std::string stable_name;  // its name under /dev/serial/by-id, when it has one
    std::string kind;         // "USB adapter (ftdi_sio)", "built-in UART (serial)", "pseudo-terminal"
    bool may_open = false;    // this user may read and write it
    std::string access_hint;  // when not: what to do ("join group dialout")
    bool held = false;        // another program locked it or opened it exclusively: a tool is refused
    std::string open_in;      // the other programs that have it open ("radiosim (pid 812)")
    std::vector<std::string> roles;  // what the tools call it now ("zel.ovr port 1 (the tools' port now)")
    // The names the technician gave that lead to it, when not its path (a
    // link RADIO_COM1 names: "/home/tech/radio-a").
    std::vector<std::string> given_names;
    std::string unusable;  // a device named for a port that is none: why ("does not exist", "a FIFO, no serial device")
};

// A device the tools are configured to use, with what they call it.
struct NamedPort {
    std::string path;
    std::string role;
    bool named_by_user = false;  // RADIO_COM1 or RADIO_COM2 names it: listed even when it is no serial device
    bool tools_port = false;     // the port the tools use now (zel.ovr's port)
};

// The serial devices with hardware behind them, then each named device that
// answers as a serial device (a pseudo-terminal named in RADIO_COM1, say), in
// the order of their paths; a named device is marked with its roles. A device
// the user named that cannot be a port is listed with the reason.
std::vector<SerialPortEntry> list_serial_ports(const std::vector<NamedPort>& named);

// The programs other than this one that have the device open, as this
// machine shows them: "flock (pid 813), sleep (pid 814)"; empty if none. The
// far end of a pseudo-terminal (radiosim, a terminal: the program that holds
// its master side) is the line itself, not one of them.
std::string programs_holding(const std::string& path);

// What a person may need to know beside the list ("Note: ..." lines): on
// Linux a modem manager that takes adapters, an adapter plugged in without
// its device; nothing on Windows, where Device Manager says it.
std::vector<std::string> port_list_notes(const std::vector<SerialPortEntry>& ports);

// How a line says that another program holds the device.
inline constexpr const char* HELD_WORDS = "held by another program";

// One line of the list: path, stable name, kind, access, holder, roles.
std::string format_serial_port(const SerialPortEntry& entry);

// Whether two names reach one serial device: a link and its target, a
// /dev/serial/by-id name and its /dev/ttyUSB0; "COM3" and "\\.\COM3".
bool same_serial_device(const std::string& first, const std::string& second);

// The name under /dev/serial/by-id that leads to the device, or empty.
std::string stable_serial_name(const std::string& device_path);
