#include "desk/port_picker.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "common/file_io.h"
#include "common/file_system.h"
#include "common/utf8_path.h"
#include "tool/radio_command_line.h"

using nlohmann::json;

namespace {

// The desk keeps one setting, a device's name: a file larger than this is
// none of the desk's and is not read at all.
constexpr std::size_t MAX_SETTINGS_BYTES = 4096;

json settings_of(const std::string& settings_path, std::string* warning) {
    std::vector<std::uint8_t> content;
    if (settings_path.empty() || !read_file_prefix(settings_path, MAX_SETTINGS_BYTES + 1, FileOpenMode::read, content, nullptr))
        return json::object();
    if (content.size() > MAX_SETTINGS_BYTES) {
        if (warning) *warning = settings_path + " is over 4 KiB, larger than the desk writes it: it was not read";
        return json::object();
    }
    json settings = json::parse(content.begin(), content.end(), nullptr, false);
    return settings.is_object() ? settings : json::object();
}

}  // namespace

std::string port_in_use(const std::vector<NamedPort>& named, const std::string& remembered) {
    const auto tools_port = std::find_if(named.begin(), named.end(), [](const NamedPort& p) { return p.tools_port; });
    if (tools_port != named.end() && tools_port->named_by_user) return tools_port->path;
    if (!remembered.empty()) return remembered;
    return tools_port != named.end() ? tools_port->path : "";
}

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
                        {"unusable", p.unusable},
                        {"line", format_serial_port(p)}});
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
        used["next_step"] = in_use + " is missing: plug the radio's adapter in, or pick another port";
    return {{"ports", list}, {"notes", port_list_notes(ports)}, {"chosen", chosen}, {"in_use", used}};
}

std::string remembered_port(const std::string& settings_path, std::string* warning) {
    const json settings = settings_of(settings_path, warning);
    const auto port = settings.find("port");
    return port != settings.end() && port->is_string() ? port->get<std::string>() : "";
}

bool remember_port(const std::string& settings_path, const std::string& device, std::string& reason) {
    if (settings_path.empty()) {
        reason = "this desk has no place to remember it";
        return false;
    }
    // Only the desk's own setting, compact: whatever else the file held is not written back.
    const std::string text = json{{"port", device}}.dump(-1, ' ', false, json::error_handler_t::replace) + "\n";
    if (text.size() > MAX_SETTINGS_BYTES) {
        reason = "a device's name that long is no serial port's";
        return false;
    }
    std::error_code error;
    std::filesystem::create_directories(path_of_utf8(settings_path).parent_path(), error);
    FileError save_error;
    if (replace_file_atomically(settings_path, reinterpret_cast<const std::uint8_t*>(text.data()), text.size(),
                                &save_error))
        return true;
    reason = save_error.text;
    return false;
}
