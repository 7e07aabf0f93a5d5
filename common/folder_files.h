// Files directly inside one folder, each opened relative to the folder at the
// moment of use and never through a symbolic link (on Windows, a reparse
// point): whatever another program does to the names meanwhile, nothing
// outside the folder is read, made, locked or changed. A NAME is one name, no
// path (the caller has checked it). POSIX: openat with O_NOFOLLOW on the
// folder's descriptor, renameat and linkat (folder_files_posix.cpp); Windows:
// handles opened with FILE_FLAG_OPEN_REPARSE_POINT and checked, their final
// path compared with the folder's (folder_files_windows.cpp).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "common/file_io.h"
#include "common/file_system.h"

// The refusal of a name that is a link (also one to nothing).
FileError a_symbolic_link();

// Whether anything has that name in the folder, a link to nothing too.
bool exists_in_folder(const std::string& folder, const std::string& name);

// Reads at most max_bytes of the regular file NAME.
bool read_in_folder(const std::string& folder, const std::string& name, std::size_t max_bytes,
                    std::vector<std::uint8_t>& content, FileError* error);

// Locks the regular file NAME (refused "in use" when another holder has it)
// and reads at most max_bytes of it through the lock's own handle.
bool lock_and_read_in_folder(const std::string& folder, const std::string& name, std::size_t max_bytes,
                             LockedFile& file, FileError* error);

// Puts the bytes under NAME in one step: a temporary made in the folder
// (NAME.XXXXXX, held while it is written), flushed, then renamed into place.
// With a lock held (file.lock), refused when NAME no longer leads to the file
// locked; PutInPlace::only_if_absent never replaces anything of that name,
// a link to nothing neither. A replaced file keeps its permission bits. The
// temporaries of earlier saves of NAME that nobody holds (a save that was
// killed) are removed first. On failure nothing of that name changed.
bool put_in_folder(const std::string& folder, const std::string& name, const std::uint8_t* data, std::size_t size,
                   PutInPlace how, const LockedFile* file, FileError* error);

// Whether ENTRY is the name of a save's temporary of NAME ("NAME." and six
// letters or digits).
bool is_temporary_of(const std::string& entry, const std::string& name);
