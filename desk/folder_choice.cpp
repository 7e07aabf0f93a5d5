#include "desk/folder_choice.h"

#include <filesystem>
#include <system_error>

#include "common/file_system.h"
#include "common/utf8_path.h"
#include "desk/desk_settings.h"

namespace http = boost::beast::http;
using nlohmann::json;

namespace {

constexpr std::size_t FOLDERS_KEPT = 8;

json folders_used(const Desk& desk) {
    const json settings = desk_settings(desk.settings_path);
    json used = json::array();
    if (const auto found = settings.find("folders"); found != settings.end() && found->is_array())
        for (const json& folder : *found)
            if (folder.is_string()) used.push_back(folder);
    return used;
}

}  // namespace

DeskAnswer desk_folders(const Desk& desk) { return {http::status::ok, {{"folder", desk.folder}, {"used", folders_used(desk)}}}; }

DeskAnswer open_desk_folder(Desk& desk, const std::string& path) {
    const std::filesystem::path given = path_of_utf8(path);
    if (path.empty() || !given.is_absolute())
        return refused(http::status::bad_request, (path.empty() ? std::string("a folder") : path) +
                                                      ": give the folder's whole path", "path");
    if (kind_of_file(path) != FileKind::folder) return refused(http::status::conflict, path + ": is no folder", "path");
    desk.folder = utf8_of_path(given.lexically_normal());
    json used = json::array({desk.folder});
    for (const json& folder : folders_used(desk))
        if (folder != desk.folder && used.size() < FOLDERS_KEPT) used.push_back(folder);
    std::string reason;
    json answer = {{"folder", desk.folder}, {"used", used}};
    // The folder is served also when it cannot be remembered: the answer says why.
    if (!remember_setting(desk.settings_path, "folders", used, reason)) answer["not_remembered"] = reason;
    return {http::status::ok, answer};
}
