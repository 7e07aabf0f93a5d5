// Whole-file reading and atomic replacement, with the system's reason on failure.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

enum class FileOpenMode { read, read_write };

// Reads at most max_bytes from the start of the file. Returns false (with the
// reason) when the file cannot be opened in the mode asked for, is not a
// regular file (a FIFO or a device: opening never blocks), or cannot be read.
bool read_file_prefix(const std::string& path, std::size_t max_bytes, FileOpenMode mode,
                      std::vector<std::uint8_t>& content, std::string* reason);

// Opens a file to append to, without waiting: a regular file (made when
// missing) or a FIFO that a reader has open. A FIFO without a reader, a
// folder or another special file is refused: nullptr with the reason.
std::FILE* open_file_to_append(const std::string& path, std::string* reason);

// Writes a temporary file beside the target, flushes it to disk and renames it
// over the target, keeping the permission bits, owner and group of a target
// that existed. A symbolic link stays a link (a dangling one gets its target
// made); a target this user may not write is refused. On any failure the
// target is untouched and the temporary removed; the signals that end a
// process wait until the temporary is gone or renamed.
bool replace_file_atomically(const std::string& path, const std::uint8_t* data, std::size_t size,
                             std::string* reason);

// The same for a new file: refused ("File exists") when one of that name is
// there, also one that appears during the write; never replaces a file.
bool create_file_atomically(const std::string& path, const std::uint8_t* data, std::size_t size,
                            std::string* reason);

// Whether a file of that name can be made or replaced now: an existing file
// is a regular file, and the save's temporary can be made beside it (it is
// made and removed again). (Whether this user may write an existing file is
// checked by the save.)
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

// A file read under its lock and saved back under the same lock: another
// tool that wants the file meanwhile is refused, so that no change is saved
// over by a run that read the file before it. The lock ends with the holder.
struct LockedFile {
    FileLock lock;  // none while the file does not exist
    std::vector<std::uint8_t> content;

    LockedFile() = default;
    LockedFile(const LockedFile&) = delete;
    LockedFile& operator=(const LockedFile&) = delete;
    ~LockedFile() { unlock_file(lock); }
};
// Takes the lock of a file to be replaced (when it exists; a file another
// program put in its place between the open and the lock is locked afresh).
// False with the reason when it cannot be replaced or another holder has it.
bool lock_file_to_replace(LockedFile& file, const std::string& path, std::string* reason);
// The same, and then reads at most max_bytes of it (it must exist).
bool lock_and_read_file(LockedFile& file, const std::string& path, std::size_t max_bytes, std::string* reason);
// Replaces the file locked, refused when another program replaced or removed
// it meanwhile.
bool save_locked_file(LockedFile& file, const std::string& path, const std::uint8_t* data, std::size_t size,
                      std::string* reason);

// Whether two names lead to the same file, also when it does not exist yet
// (the same name in the same folder, once links are followed).
bool names_same_file(const std::string& first, const std::string& second);

bool file_exists(const std::string& path);
// A file in the same folder whose name differs only in letter case
// ("UNIT7.per" for "unit7.PER"); empty when there is none.
std::string name_in_other_case(const std::string& path);

// "PATH: reason" in the form a person reads, from an errno value.
std::string describe_file_error(const std::string& path, int error_number);
