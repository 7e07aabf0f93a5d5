#include "desk/radio_folder.h"

#include <filesystem>
#include <system_error>

#include "common/file_system.h"
#include "common/utf8_path.h"
#include "desk/folder_names.h"

std::string folder_when_none_given(const FolderPlaces& places) {
    const bool started_for_the_user = names_same_file(places.current, places.program) ||
                                      names_same_file(places.current, places.home);
    return started_for_the_user && !places.radios.empty() ? places.radios : places.current;
}

bool make_radio_folder(const FolderPlaces& places, std::string& reason) {
    const std::filesystem::path radios = path_of_utf8(places.radios);
    std::error_code error;
    if (std::filesystem::is_directory(radios, error)) return true;
    if (!std::filesystem::create_directories(radios, error)) {
        reason = places.radios + ": " + (error ? error.message() : "could not be made");
        return false;
    }
    if (places.examples.empty()) return true;
    for (const auto& item : std::filesystem::directory_iterator(path_of_utf8(places.examples), error)) {
        const std::string name = utf8_of_path(item.path().filename());
        std::error_code copy_error;  // an example that cannot be copied is left out
        if (item.is_regular_file(copy_error) && is_personality_name(name))
            std::filesystem::copy_file(item.path(), radios / item.path().filename(), copy_error);
    }
    return true;
}
