#include "tool/simulated_radio_state.h"

#include <algorithm>
#include <filesystem>
#include <vector>

#include "common/file_io.h"
#include "common/utf8_path.h"

std::string simulated_radio_path(const std::string& default_log_path) {
    if (default_log_path.empty()) return "";
    return utf8_of_path(path_of_utf8(default_log_path).parent_path() / "simulated-radio.img");
}

std::string load_simulated_radio(SimRadio& radio, const std::string& path) {
    if (path.empty() || !file_exists(path)) return "";
    std::vector<std::uint8_t> content;
    FileError error;
    if (!read_file_prefix(path, radio.image.size() + 1, FileOpenMode::read, content, &error))
        return "the simulated radio's " + path + " cannot be read (" + error.text + "); it starts as a fresh radio";
    if (content.size() != radio.image.size())
        return "the simulated radio's " + path + " is no radio image (not 256 bytes); it starts as a fresh radio";
    std::copy(content.begin(), content.end(), radio.image.begin());
    return "";
}

std::string save_simulated_radio(const SimRadio& radio, const std::string& path) {
    if (path.empty()) return "";
    std::error_code ignored;  // a folder that cannot be made is said by the save
    std::filesystem::create_directories(path_of_utf8(path).parent_path(), ignored);
    FileError error;
    if (replace_file_atomically(path, radio.image.data(), radio.image.size(), &error)) return "";
    return "what the simulated radio holds cannot be kept in " + path + " (" + error.text + ")";
}
