#include <windows.h>
#include <shlobj.h>

#include <filesystem>
#include <system_error>

#include "common/utf8_path.h"
#include "desk/radio_folder.h"

namespace {

std::string known_folder(const KNOWNFOLDERID& id) {
    PWSTR path = nullptr;
    std::string found;
    if (SUCCEEDED(SHGetKnownFolderPath(id, 0, nullptr, &path))) found = utf8_of_path(std::filesystem::path(path));
    CoTaskMemFree(path);
    return found;
}

std::string program_folder() {
    wchar_t path[MAX_PATH * 4];
    const DWORD length = GetModuleFileNameW(nullptr, path, static_cast<DWORD>(std::size(path)));
    if (length == 0 || length >= std::size(path)) return "";
    return utf8_of_path(std::filesystem::path(path).parent_path());
}

}  // namespace

FolderPlaces this_machines_folder_places() {
    FolderPlaces places;
    std::error_code error;
    places.current = utf8_of_path(std::filesystem::current_path(error));
    places.program = program_folder();
    places.home = known_folder(FOLDERID_Profile);
    const std::string documents = known_folder(FOLDERID_Documents);
    if (!documents.empty()) places.radios = documents + "\\Radios";
    // The installer and the zip put the examples beside the programs.
    if (!places.program.empty() && std::filesystem::is_directory(path_of_utf8(places.program + "\\examples"), error))
        places.examples = places.program + "\\examples";
    return places;
}
