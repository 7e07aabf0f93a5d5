/*
 * Decides which names may stand for a file directly in the desk's folder. path_in_folder first
 * checks the text of the name, then asks the file system where the name really leads, and gives a
 * path only when both agree. The two kinds of file are told by their endings alone.
 */
#include "desk/folder_names.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <filesystem>
#include <system_error>

#include "common/utf8_path.h"

namespace {

std::string upper(std::string text) {
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// The name must be longer than the ending: "a.per" is a personality, ".PER" alone is not.
bool ends_in(const std::string& name, const char* suffix) {
    const std::string tail(suffix);
    return name.size() > tail.size() && upper(name.substr(name.size() - tail.size())) == upper(tail);
}

// Windows opens these devices whatever the folder and the extension.
bool is_device_name(const std::string& name) {
    // Cut at the first dot, so "nul.tar.gz" gives "NUL"; without a dot the whole name is taken.
    const std::string stem = upper(name.substr(0, name.find('.')));
    static const std::array<const char*, 6> words = {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"};
    if (std::any_of(words.begin(), words.end(), [&](const char* w) { return stem == w; })) return true;
    // "com1.PER" gives "COM1" and is a device; "COM10" has five characters and is not.
    return stem.size() == 4 && (stem.starts_with("COM") || stem.starts_with("LPT")) && stem[3] >= '0' && stem[3] <= '9';
}

}  // namespace

bool is_personality_name(const std::string& name) { return ends_in(name, ".PER"); }
bool is_image_name(const std::string& name) { return ends_in(name, ".img"); }

bool path_in_folder(const std::string& folder, const std::string& name, std::string& path, std::string& reason) {
    if (name.empty()) {
        reason = "a file name is needed";
        return false;
    }
    if (name == "." || name == ".." || name.find_first_of("/\\:") != std::string::npos) {
        reason = "is not a name inside the folder (no path, no \"..\", no drive)";
        return false;
    }
    // Without the cast, the bytes of a UTF-8 letter could be negative and pass for control
    // characters.
    if (std::any_of(name.begin(), name.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; })) {
        reason = "has a control character in its name";
        return false;
    }
    if (is_device_name(name)) {
        reason = "is the name of a device, not of a file";
        return false;
    }
    namespace fs = std::filesystem;
    std::error_code error;
    const fs::path base = fs::weakly_canonical(path_of_utf8(folder), error);
    // Follows links but accepts a name that does not exist yet, as a new file needs.
    const fs::path target = fs::weakly_canonical(base / path_of_utf8(name), error);
    if (error || target.parent_path() != base) {
        reason = "leads out of the folder (a symbolic link)";
        return false;
    }
    path = utf8_of_path(path_of_utf8(folder) / path_of_utf8(name));
    return true;
}
