// Whole-file reading and atomic replacement, with the system's reason on failure.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

enum class FileOpenMode { read, read_write };

// Reads at most max_bytes from the start of the file. Returns false (with the
// reason) when the file cannot be opened in the mode asked for, is not a
// regular file (a FIFO or a device: opening never blocks), or cannot be read.
bool read_file_prefix(const std::string& path, std::size_t max_bytes, FileOpenMode mode,
                      std::vector<std::uint8_t>& content, std::string* reason);

// Writes a temporary file beside the target, flushes it to disk and renames it
// over the target, keeping the permission bits, owner and group of a target
// that existed. A symbolic link stays a link (a dangling one gets its target
// made); a target this user may not write is refused. On any failure the
// target is untouched and the temporary removed; the signals that end a
// process wait until the temporary is gone or renamed.
bool replace_file_atomically(const std::string& path, const std::uint8_t* data, std::size_t size,
                             std::string* reason);

// Whether a file of that name can be made or replaced now: the folder exists
// and may be written, the name fits, and an existing file is a regular file.
// (Whether this user may write an existing file is checked by the save.)
bool can_replace_file(const std::string& path, std::string* reason);

// Device and inode of a file (following links); both 0 when it does not exist.
struct FileIdentity {
    unsigned long long device = 0;
    unsigned long long inode = 0;
    bool operator==(const FileIdentity&) const = default;
};
FileIdentity identity_of(const std::string& path);

// An advisory lock on an existing file for as long as it is held, so that a
// second tool on the same file is refused at once.
struct FileLock {
    int fd = -1;
    FileIdentity identity;  // of the file locked
};
// Locks the file; false with the reason ("in use by another program") when
// another holder has it or it cannot be opened.
bool lock_file(FileLock& lock, const std::string& path, std::string* reason);
void unlock_file(FileLock& lock);
// Whether the name still leads to the file locked (no other program has
// replaced or removed it since).
bool lock_still_holds(const FileLock& lock, const std::string& path);

bool file_exists(const std::string& path);
// A file in the same folder whose name differs only in letter case
// ("UNIT7.per" for "unit7.PER"); empty when there is none.
std::string name_in_other_case(const std::string& path);

// "PATH: reason" in the form a person reads, from an errno value.
std::string describe_file_error(const std::string& path, int error_number);
