// Whole-file reading and atomic replacement, with the error on failure:
// what the platform does (common/file_system.h) put together.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "common/file_system.h"

// Puts the bytes in place of the file, keeping its permission bits, owner and
// group (write_file_atomically with PutInPlace::replace).
bool replace_file_atomically(const std::string& path, const std::uint8_t* data, std::size_t size,
                             FileError* error);

// The same for a new file: refused ("File exists") when one of that name is
// there, also one that appears during the write; never replaces a file.
bool create_file_atomically(const std::string& path, const std::uint8_t* data, std::size_t size,
                            FileError* error);

// Whether the name still leads to the file locked (no other program has
// replaced or removed it since).
bool lock_still_holds(const FileLock& lock, const std::string& path);

// A file read under its lock and saved back under the same lock: another
// tool that wants the file meanwhile is refused, so that no change is saved
// over by a run that read the file before it. The lock ends with the holder.
struct LockedFile {
    FileLock lock;  // none while the file does not exist
    std::vector<std::uint8_t> content;
};
// Takes the lock of a file to be replaced (when it exists; a file another
// program put in its place between the open and the lock is locked afresh).
// False with the error when it cannot be replaced or another holder has it.
bool lock_file_to_replace(LockedFile& file, const std::string& path, FileError* error);
// The same, and then reads at most max_bytes of it (it must exist).
bool lock_and_read_file(LockedFile& file, const std::string& path, std::size_t max_bytes, FileError* error);
// Replaces the file locked, refused when another program replaced or removed
// it meanwhile.
bool save_locked_file(LockedFile& file, const std::string& path, const std::uint8_t* data, std::size_t size,
                      FileError* error);

// A file in the same folder whose name differs only in letter case
// ("UNIT7.per" for "unit7.PER"); empty when there is none.
std::string name_in_other_case(const std::string& path);

// "PATH: reason" in the form a person reads, from an errno value.
std::string describe_file_error(const std::string& path, int error_number);
