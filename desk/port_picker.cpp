#include "desk/port_picker.h"

#include "desk/desk_settings.h"

using nlohmann::json;

json port_picker_of(const std::vector<SerialPortEntry>& ports, const std::string& chosen) {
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
                        {"unusable", p.unusable},
                        {"line", format_serial_port(p)}});
    return {{"ports", list}, {"notes", port_list_notes(ports)}, {"chosen", chosen}};
}

std::string remembered_port(const std::string& settings_path, std::string* warning) {
    const json settings = desk_settings(settings_path, warning);
    const auto port = settings.find("port");
    return port != settings.end() && port->is_string() ? port->get<std::string>() : "";
}

bool remember_port(const std::string& settings_path, const std::string& device, std::string& reason) {
    return remember_setting(settings_path, "port", device, reason);
}
