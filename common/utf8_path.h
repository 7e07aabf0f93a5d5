// File names are UTF-8 strings everywhere in the tools. std::filesystem reads
// a plain string in the system's narrow code page, which on Windows is not
// UTF-8: names pass through these two instead, the same on every platform.
#pragma once

#include <filesystem>
#include <string>

inline std::filesystem::path path_of_utf8(const std::string& name) {
    return std::filesystem::path(std::u8string(name.begin(), name.end()));
}

inline std::string utf8_of_path(const std::filesystem::path& path) {
    const std::u8string name = path.u8string();
    return std::string(name.begin(), name.end());
}
