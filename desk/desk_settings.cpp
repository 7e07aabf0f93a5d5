#include "desk/desk_settings.h"

#include <filesystem>
#include <system_error>

#include "common/file_io.h"
#include "common/utf8_path.h"

using nlohmann::json;

namespace {

// Larger than the desk writes it: none of the desk's, and not read at all.
constexpr std::size_t MAX_SETTINGS_BYTES = 4096;
constexpr const char* DESK_KEYS[] = {"port", "folders"};

}  // namespace

json desk_settings(const std::string& settings_path, std::string* warning) {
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

bool remember_desk_setting(const std::string& settings_path, const std::string& key, const json& value,
                           std::string& reason) {
    if (settings_path.empty()) {
        reason = "this desk has no place to remember it";
        return false;
    }
    const json before = desk_settings(settings_path);
    json kept = json::object();
    for (const char* own : DESK_KEYS)
        if (before.contains(own)) kept[own] = before[own];
    kept[key] = value;
    const std::string text = kept.dump(-1, ' ', false, json::error_handler_t::replace) + "\n";
    if (text.size() > MAX_SETTINGS_BYTES) {
        reason = "that is longer than the desk keeps";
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
