#include "common/folder_files.h"

#include <algorithm>
#include <cctype>

FileError a_symbolic_link() { return {FileErrorKind::not_regular, "a symbolic link, which is not followed"}; }

bool is_temporary_of(const std::string& entry, const std::string& name) {
    constexpr std::size_t UNIQUE = 6;
    if (entry.size() != name.size() + 1 + UNIQUE || !entry.starts_with(name + ".")) return false;
    return std::all_of(entry.end() - UNIQUE, entry.end(), [](char c) { return std::isalnum(static_cast<unsigned char>(c)); });
}
