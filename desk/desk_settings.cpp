#include "desk/desk_settings.h"

#include <filesystem>
#include <system_error>
#include <vector>

#include "common/file_io.h"
#include "common/utf8_path.h"

using nlohmann::json;

namespace {

// The desk writes a device's name and a flag: a file larger than this is none
// of the desk's and is not read at all.
constexpr std::size_t MAX_SETTINGS_BYTES = 4096;

// The keys the desk writes, each with the type it writes it as.
bool is_desk_setting(const std::string& key, const json& value) {
    if (key == "port") return value.is_string();
    if (key == "ask_before_writing") return value.is_boolean();
    return false;
}

}  // namespace

json desk_settings(const std::string& settings_path, std::string* warning) {
    std::vector<std::uint8_t> content;
    if (settings_path.empty() ||
        !read_file_prefix(settings_path, MAX_SETTINGS_BYTES + 1, FileOpenMode::read, content, nullptr))
        return json::object();
    if (content.size() > MAX_SETTINGS_BYTES) {
        if (warning) *warning = settings_path + " is over 4 KiB, larger than the desk writes it: it was not read";
        return json::object();
    }
    const json read = json::parse(content.begin(), content.end(), nullptr, false);
    json settings = json::object();
    if (read.is_object())
        for (const auto& [key, value] : read.items())
            if (is_desk_setting(key, value)) settings[key] = value;
    return settings;
}

bool remember_setting(const std::string& settings_path, const std::string& key, const json& value, std::string& reason) {
    if (settings_path.empty()) {
        reason = "this desk has no place to remember it";
        return false;
    }
    json settings = desk_settings(settings_path);
    settings[key] = value;
    const std::string text = settings.dump(-1, ' ', false, json::error_handler_t::replace) + "\n";
    if (text.size() > MAX_SETTINGS_BYTES) {
        reason = "a setting that long is none of the desk's";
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

bool asks_before_writing(const std::string& settings_path) {
    const json settings = desk_settings(settings_path);
    const auto asks = settings.find("ask_before_writing");
    return asks == settings.end() || asks->get<bool>();
}
