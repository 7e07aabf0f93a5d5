#include "desk/desk_settings.h"

#include <filesystem>
#include <system_error>
#include <vector>

#include "common/file_io.h"
#include "common/utf8_path.h"

using nlohmann::json;

namespace {

constexpr std::size_t MAX_SETTINGS_BYTES = 64 * 1024;

}  // namespace

json desk_settings(const std::string& settings_path) {
    std::vector<std::uint8_t> content;
    if (settings_path.empty() || !read_file_prefix(settings_path, MAX_SETTINGS_BYTES, FileOpenMode::read, content, nullptr))
        return json::object();
    json settings = json::parse(content.begin(), content.end(), nullptr, false);
    return settings.is_object() ? settings : json::object();
}

bool remember_setting(const std::string& settings_path, const std::string& key, const json& value, std::string& reason) {
    if (settings_path.empty()) {
        reason = "this desk has no place to remember it";
        return false;
    }
    json settings = desk_settings(settings_path);
    settings[key] = value;
    std::error_code error;
    std::filesystem::create_directories(path_of_utf8(settings_path).parent_path(), error);
    const std::string text = settings.dump(2, ' ', false, json::error_handler_t::replace) + "\n";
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
    return asks == settings.end() || !asks->is_boolean() || asks->get<bool>();
}
