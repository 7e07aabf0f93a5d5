// The personality file a run reads, locks and saves. The tools name it by its
// path. The desk gives the folder it must be inside: the file is then opened
// by its name relative to that folder at the moment of use, never through a
// link (common/folder_files.h), so that a name swapped for a link after the
// desk's checks leads nowhere outside the folder.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "common/file_io.h"
#include "common/personality.h"

// FOLDER empty: by the path.
bool read_run_file(const std::string& folder, const std::string& path, std::size_t max_bytes, FileOpenMode mode,
                   std::vector<std::uint8_t>& content, FileError* error);
FileLock lock_run_file(const std::string& folder, const std::string& path, FileError* error);
bool put_run_file(const std::string& folder, const std::string& path, const std::uint8_t* data, std::size_t size,
                  PutInPlace how, FileError* error);

// load_personality_file and save_personality_file (common/personality.h)
// the same way.
bool load_run_personality(const std::string& folder, const std::string& path, PersonalityRecord& record,
                          PersonalityAccess access, std::string* reason);
bool save_run_personality(const std::string& folder, const std::string& path, const PersonalityRecord& record,
                          std::string* reason);
