// The names the page may give: a file directly inside the desk's folder and
// nothing else, refused with the reason a person reads.
#pragma once

#include <string>

// The path of NAME inside FOLDER, or false with the reason: an empty name, a
// path (a slash, a backslash, a drive, ".."), a device name of Windows
// ("COM1", "NUL.txt", "com1 .PER"), a control or direction-turning character,
// a name over 255 bytes, or a symbolic link (one to nothing too).
bool path_in_folder(const std::string& folder, const std::string& name, std::string& path, std::string& reason);

// The kinds of file the desk lists: ".PER" in any letter case is a
// personality, ".img" a radio image.
bool is_personality_name(const std::string& name);
bool is_image_name(const std::string& name);
