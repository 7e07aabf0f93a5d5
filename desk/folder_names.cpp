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

// Windows opens these devices whatever the folder and the extension: the name
// before its first dot, less the spaces and dots at its end, in any letter
// case; a digit after COM and LPT may be a superscript one (¹ ² ³).
bool is_device_name(const std::string& name) {
    std::string stem = upper(name.substr(0, name.find('.')));
    while (!stem.empty() && (stem.back() == ' ' || stem.back() == '.')) stem.pop_back();
    static const std::array<const char*, 6> words = {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"};
    if (std::any_of(words.begin(), words.end(), [&](const char* w) { return stem == w; })) return true;
    if (!stem.starts_with("COM") && !stem.starts_with("LPT")) return false;
    const std::string number = stem.substr(3);
    static const std::array<const char*, 3> superscripts = {"\xC2\xB9", "\xC2\xB2", "\xC2\xB3"};
    return (number.size() == 1 && number[0] >= '0' && number[0] <= '9') ||
           std::any_of(superscripts.begin(), superscripts.end(), [&](const char* s) { return number == s; });
}

// A control character (C0, DEL, C1) or a mark that turns the text's direction
// (U+200E, U+200F, U+202A to U+202E, U+2066 to U+2069): a name that shows
// other than it is (UNIT, U+202E, REP.7 looks like a personality).
bool has_hidden_character(const std::string& name) {
    for (std::size_t i = 0; i < name.size(); ++i) {
        const auto byte = [&](std::size_t at) { return at < name.size() ? static_cast<unsigned char>(name[at]) : 0; };
        if (byte(i) < 0x20 || byte(i) == 0x7F) return true;
        if (byte(i) == 0xC2 && byte(i + 1) >= 0x80 && byte(i + 1) <= 0x9F) return true;
        if (byte(i) == 0xE2 && byte(i + 1) == 0x80 && (byte(i + 2) == 0x8E || byte(i + 2) == 0x8F ||
                                                       (byte(i + 2) >= 0xAA && byte(i + 2) <= 0xAE)))
            return true;
        if (byte(i) == 0xE2 && byte(i + 1) == 0x81 && byte(i + 2) >= 0xA6 && byte(i + 2) <= 0xA9) return true;
    }
    return false;
}

// What a file system takes as one name (NAME_MAX on Linux, 255 UTF-16 units
// on Windows: 255 bytes holds on both).
constexpr std::size_t MAX_NAME_BYTES = 255;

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
    if (has_hidden_character(name)) {
        reason = "has a control character or a mark that turns the text's direction in its name";
        return false;
    }
    if (name.size() > MAX_NAME_BYTES) {
        reason = "is a name too long for a file (" + std::to_string(name.size()) + " bytes, at most 255)";
        return false;
    }
    if (is_device_name(name)) {
        reason = "is the name of a device, not of a file";
        return false;
    }
    // A link is refused by name here (one to nothing too) and again when the
    // file is opened, in case one appears meanwhile (common/folder_files.h).
    std::error_code error;
    const std::filesystem::path inside = path_of_utf8(folder) / path_of_utf8(name);
    if (std::filesystem::is_symlink(std::filesystem::symlink_status(inside, error))) {
        reason = "is a symbolic link, which the desk does not follow";
        return false;
    }
    path = utf8_of_path(inside);
    return true;
}
