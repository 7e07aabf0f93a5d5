#include "link/com_port_names.h"

#include <algorithm>
#include <cctype>
#include <tuple>

namespace {

const std::string DEVICE_PREFIX = "\\\\.\\";

std::string upper(std::string text) {
    // toupper is undefined for negative values other than EOF, which a plain char may hold.
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

bool starts_with_device_prefix(const std::string& name) { return name.compare(0, DEVICE_PREFIX.size(), DEVICE_PREFIX) == 0; }

std::string without_device_prefix(const std::string& name) {
    return starts_with_device_prefix(name) ? name.substr(DEVICE_PREFIX.size()) : name;
}

// 1 to 255 for "COM1" to "COM255" (any case), else 0.
int number_of_bare_name(const std::string& name) {
    const std::string u = upper(name);
    // "COM" and one to three digits make 4 to 6 characters, so number stays at 999 or less and
    // cannot overflow. "COM03" falls here for its zero, "COM256" only at the return.
    if (u.size() < 4 || u.size() > 6 || u.compare(0, 3, "COM") != 0 || u[3] == '0') return 0;
    int number = 0;
    for (std::size_t i = 3; i < u.size(); ++i) {
        if (!std::isdigit(static_cast<unsigned char>(u[i]))) return 0;
        number = number * 10 + (u[i] - '0');
    }
    return number <= 255 ? number : 0;
}

}  // namespace

int com_port_number(const std::string& name) { return number_of_bare_name(without_device_prefix(name)); }

std::string com_device_path(const std::string& name) {
    if (starts_with_device_prefix(name) || number_of_bare_name(name) == 0) return name;
    return DEVICE_PREFIX + upper(name);
}

std::string com_display_name(const std::string& name) {
    const int number = com_port_number(name);
    return number ? "COM" + std::to_string(number) : name;
}

bool same_com_port(const std::string& first, const std::string& second) {
    const int number = com_port_number(first);
    return number ? number == com_port_number(second) : first == second;
}

std::string com_name_in_friendly_name(const std::string& friendly_name) {
    // Both searches run from the end: "Adapter (rev 2) (COM4)" gives "COM4".
    const auto open = friendly_name.rfind('(');
    const auto close = friendly_name.rfind(')');
    if (open == std::string::npos || close == std::string::npos || close < open) return "";
    const std::string inside = friendly_name.substr(open + 1, close - open - 1);
    return number_of_bare_name(inside) ? com_display_name(inside) : "";
}

std::vector<SerialPortEntry> merge_com_ports(const std::vector<SerialPortEntry>& with_friendly_names,
                                             const std::vector<std::string>& system_names,
                                             const std::vector<NamedPort>& named) {
    std::vector<SerialPortEntry> ports;
    const auto find = [&ports](const std::string& name) {
        const std::string shown = upper(com_display_name(name));
        return std::find_if(ports.begin(), ports.end(), [&](const SerialPortEntry& e) { return upper(e.path) == shown; });
    };
    const auto add = [&ports](const std::string& name, const std::string& kind) {
        SerialPortEntry entry;
        entry.path = com_display_name(name);
        entry.kind = kind;
        entry.may_open = true;
        ports.push_back(entry);
    };
    for (const SerialPortEntry& entry : with_friendly_names) {
        // The first entry for a port wins; a later one is dropped with its kind.
        if (find(entry.path) != ports.end()) continue;
        ports.push_back(entry);
        ports.back().path = com_display_name(entry.path);
    }
    for (const std::string& name : system_names)
        if (find(name) == ports.end()) add(name, "serial port");
    for (const NamedPort& port : named) {
        auto at = find(port.path);
        if (at == ports.end()) {
            // A default the system does not list is no port of this machine: left out, as on Linux.
            if (!port.named_by_user) continue;
            add(port.path, "");  // for the system to say what it is
            // The push_back in add() may have moved the entries, which makes the old iterator
            // invalid.
            at = ports.end() - 1;
        }
        at->roles.push_back(port.role);
    }
    // COM ports by number, other devices after them by name.
    std::stable_sort(ports.begin(), ports.end(), [](const SerialPortEntry& a, const SerialPortEntry& b) {
        const int na = com_port_number(a.path), nb = com_port_number(b.path);
        // false sorts before true: COM2 gives (false, 2), COM10 (false, 10) and another device
        // (true, 0), so it comes last.
        return std::make_tuple(na == 0, na, a.path) < std::make_tuple(nb == 0, nb, b.path);
    });
    return ports;
}
