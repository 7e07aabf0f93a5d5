// What the file tests write and how they look at a folder.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "common/file_io.h"
#include "tests/temp_dir.h"

// Old and new differ in length and in every byte, and 872 bytes exceed the 100 that with_full_disk
// allows.
inline const std::vector<std::uint8_t> OLD_CONTENT = {1, 2, 3};
inline const std::vector<std::uint8_t> NEW_CONTENT = std::vector<std::uint8_t>(872, 0x5A);

inline bool replace(const std::string& path, FileError* error = nullptr) {
    return replace_file_atomically(path, NEW_CONTENT.data(), NEW_CONTENT.size(), error);
}

// Counts subfolders and any left-over temporary file too, but not those inside subfolders.
inline std::size_t entries_in(const TempDir& dir) {
    return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(dir.path()), {}));
}
