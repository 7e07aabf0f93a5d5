#include "desk/port_picker.h"

#include <algorithm>

#include "common/file_system.h"
#include "desk/desk_settings.h"
#include "tool/radio_command_line.h"

using nlohmann::json;

std::string port_in_use(const std::vector<NamedPort>& named, const std::string& remembered) {
    const auto tools_port = std::find_if(named.begin(), named.end(), [](const NamedPort& p) { return p.tools_port; });
    if (tools_port != named.end() && tools_port->named_by_user) return tools_port->path;
    if (!remembered.empty()) return remembered;
    return tools_port != named.end() ? tools_port->path : "";
}

namespace {

constexpr const char* MISSING_NEXT_STEP = "plug the radio's adapter in, or pick another port";

// A device as the page lists it: in sentences, where --list-ports has columns.
std::string port_line_in_words(const SerialPortEntry& port) {
    std::string line = port.path;
    if (!port.unusable.empty()) {
        line += " cannot be used (" + port.unusable + "): " + MISSING_NEXT_STEP;
    } else {
        if (!port.stable_name.empty()) line += " (" + port.stable_name + ")";
        line += ", " + port.kind + ", ";
        line += port.held ? HELD_WORDS : "free";
        if (!port.open_in.empty()) line += " (open in " + port.open_in + ")";
        if (!port.may_open) line += "; you may not open it: " + port.access_hint;
    }
    for (const std::string& role : port.roles) line += "; " + role;
    return line;
}

}  // namespace

json port_picker_of(const std::vector<SerialPortEntry>& ports, const std::string& chosen, const std::string& in_use) {
    json list = json::array();
    for (const SerialPortEntry& p : ports)
        list.push_back({{"path", p.path},
                        {"stable_name", p.stable_name},
                        {"kind", p.kind},
                        {"may_open", p.may_open},
                        {"access_hint", p.access_hint},
                        {"held", p.held},
                        {"open_in", p.open_in},
                        {"roles", p.roles},
                        {"given_names", p.given_names},
                        {"unusable", p.unusable},
                        {"line", port_line_in_words(p)}});
    // A link and its target are one port: the list names the device it leads to.
    std::string listed_as = in_use == SIMULATED_PORT ? in_use : "";
    for (const SerialPortEntry& p : ports)
        if (listed_as.empty() && p.unusable.empty() && (p.path == in_use || names_same_file(p.path, in_use)))
            listed_as = p.path;
    json used = {{"device", in_use}, {"listed_as", listed_as}, {"missing", !in_use.empty() && listed_as.empty()},
                 {"next_step", ""}};
    if (in_use.empty())
        used["next_step"] = "choose the radio's port in Ports";
    else if (listed_as.empty())
        used["next_step"] = in_use + " is missing: " + MISSING_NEXT_STEP;
    return {{"ports", list}, {"notes", port_list_notes(ports)}, {"chosen", chosen}, {"in_use", used}};
}

std::string remembered_port(const std::string& settings_path, std::string* warning) {
    const json settings = desk_settings(settings_path, warning);
    const auto port = settings.find("port");
    return port != settings.end() && port->is_string() ? port->get<std::string>() : "";
}

bool remember_port(const std::string& settings_path, const std::string& device, std::string& reason) {
    return remember_setting(settings_path, "port", device, reason);
}
