#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "desk/radio_folder.h"

namespace {

std::string home_folder() {
    const char* home = std::getenv("HOME");
    return home && home[0] == '/' ? home : "";
}

// XDG_DOCUMENTS_DIR of user-dirs.dirs ("$HOME/Documents"); empty when it
// names none or the home folder itself.
std::string xdg_documents_folder(const std::string& home) {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    const std::string dirs = (config && config[0] == '/' ? std::string(config) : home + "/.config") + "/user-dirs.dirs";
    std::ifstream file(dirs);
    for (std::string line; std::getline(file, line);) {
        const std::string key = "XDG_DOCUMENTS_DIR=\"";
        if (!line.starts_with(key) || !line.ends_with("\"")) continue;
        std::string value = line.substr(key.size(), line.size() - key.size() - 1);
        if (value.starts_with("$HOME")) value = home + value.substr(5);
        if (!value.starts_with("/")) return "";
        std::error_code error;
        return std::filesystem::equivalent(value, home, error) ? "" : value;
    }
    return "";
}

std::string program_folder() {
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? "" : self.parent_path().string();
}

}  // namespace

FolderPlaces this_machines_folder_places() {
    FolderPlaces places;
    std::error_code error;
    places.current = std::filesystem::current_path(error).string();
    places.program = program_folder();
    places.home = home_folder();
    if (!places.home.empty()) {
        const std::string documents = xdg_documents_folder(places.home);
        places.radios = (documents.empty() ? places.home : documents) + "/Radios";
    }
    // Installed under PREFIX/bin with the examples in PREFIX/share/doc; in the
    // build tree beside the program.
    for (const std::string& candidate : {places.program + "/../share/doc/radioprog/examples", places.program + "/examples"})
        if (!places.program.empty() && std::filesystem::is_directory(candidate, error)) {
            places.examples = std::filesystem::path(candidate).lexically_normal().string();
            break;
        }
    return places;
}
