// Appending whole lines to a file that several runs share (the run log).
#pragma once

#include <string>

#include "common/file_error.h"

// Appends the line (it ends in '\n') in one piece under an exclusive advisory
// lock, so that lines of runs on other ports never interleave with it. With
// make_folders the missing folders of the path are made first (mode 0700).
// False with the error when the file cannot be made, locked or written.
bool append_line_locked(const std::string& path, const std::string& line, bool make_folders, FileError* error);
