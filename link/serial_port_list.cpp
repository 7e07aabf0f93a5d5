#include "link/serial_port_list.h"

std::string format_serial_port(const SerialPortEntry& entry) {
    std::string line = entry.path;
    if (!entry.unusable.empty()) {
        line += "  cannot be a port: " + entry.unusable;
        for (const std::string& role : entry.roles) line += "  " + role;
        return line;
    }
    if (!entry.stable_name.empty()) line += "  " + entry.stable_name;
    line += "  " + entry.kind;
    line += entry.may_open ? "  may be opened" : "  may not be opened: " + entry.access_hint;
    line += entry.held ? std::string("  ") + HELD_WORDS : "  free";
    if (!entry.open_in.empty()) line += " (open in " + entry.open_in + ")";
    for (const std::string& role : entry.roles) line += "  " + role;
    return line;
}
