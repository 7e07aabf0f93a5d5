// What the operating system does for files: each platform implements these
// once (common/file_system_posix.cpp; a Windows one with CreateFileW,
// LockFileEx, FlushFileBuffers and ReplaceFileW/MoveFileExW on UTF-16 names).
// Names are UTF-8 everywhere above this seam. A failure is a FileError: its
// kind, and the system's own words, as a person reads them ("Permission denied").
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "common/file_error.h"

enum class FileOpenMode { read, read_write };

// What a name leads to now, links followed.
enum class FileKind { missing, regular, folder, fifo, other };
FileKind kind_of_file(const std::string& path);

// Whether something of that name may exist: anything but "not there" (a
// folder on the way that cannot be searched, say) counts as there.
bool file_exists(const std::string& path);

// The identity of a file (following links): device and inode on POSIX, the
// volume serial number and file index on Windows; both 0 when it does not exist.
struct FileIdentity {
    unsigned long long device = 0;
    unsigned long long inode = 0;
    bool operator==(const FileIdentity&) const = default;
};
FileIdentity identity_of(const std::string& path);

// Reads at most max_bytes from the start of the file. Returns false (with the
// error) when the file cannot be opened in the mode asked for, is not a
// regular file (a FIFO or a device: opening never blocks), or cannot be read.
bool read_file_prefix(const std::string& path, std::size_t max_bytes, FileOpenMode mode,
                      std::vector<std::uint8_t>& content, FileError* error);

// Opens a file to append to, without waiting: a regular file (made when
// missing) or a FIFO that a reader has open. A FIFO without a reader, a
// folder or another special file is refused: nullptr with the error.
std::FILE* open_file_to_append(const std::string& path, FileError* error);

// Makes a new file of this user's own in the temporary folder ($TMPDIR, else
// /tmp; GetTempPathW on Windows) named PREFIX + six random characters +
// SUFFIX, and opens it to append. path is its name, or on failure the pattern
// it would have had (nullptr and the error).
std::FILE* create_temporary_file(const std::string& prefix, const std::string& suffix, std::string& path,
                                 FileError* error);

// Whether a file of that name can be made or replaced now: an existing file
// is a regular file this user may write (else the error's remedy says what
// keeps it from being written), and the save's temporary can be made beside
// it (it is made and removed again).
bool can_replace_file(const std::string& path, FileError* error);

enum class PutInPlace {
    replace,        // over an existing file, keeping its permission, owner and group
    only_if_absent  // refused ("File exists") when a file of that name is there, also one that appears meanwhile
};
// Writes a temporary file beside the target, flushes it to disk and puts it in
// the target's place in one step. A symbolic link stays a link (a dangling
// one gets its target made); a target this user may not write is refused. On
// any failure the target is untouched and the temporary removed; the signals
// that end a process wait until the temporary is gone or in place.
bool write_file_atomically(const std::string& path, const std::uint8_t* data, std::size_t size, PutInPlace how,
                           FileError* error);

// Whether two names lead to the same file, also when it does not exist yet
// (the same name in the same folder, once links are followed).
bool names_same_file(const std::string& first, const std::string& second);

// An advisory lock on an existing file for as long as the object lives, so
// that a second tool on the same file is refused at once. Move-only: one owner
// releases it. The handle is the platform's (a descriptor, a HANDLE).
class FileLock {
public:
    using NativeHandle = std::intptr_t;
    static constexpr NativeHandle NO_HANDLE = -1;

    FileLock() = default;
    FileLock(NativeHandle handle, FileIdentity identity) : handle_(handle), identity_(identity) {}
    FileLock(FileLock&& other) noexcept : handle_(other.handle_), identity_(other.identity_) {
        other.handle_ = NO_HANDLE;
        other.identity_ = {};
    }
    FileLock& operator=(FileLock&& other) noexcept {
        if (this != &other) {
            release();
            handle_ = other.handle_;
            identity_ = other.identity_;
            other.handle_ = NO_HANDLE;
            other.identity_ = {};
        }
        return *this;
    }
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;
    ~FileLock() { release(); }

    bool held() const { return handle_ != NO_HANDLE; }
    // Of the file locked.
    const FileIdentity& identity() const { return identity_; }
    // Ends the lock now (the platform closes the handle); nothing when none is held.
    void release();

private:
    NativeHandle handle_ = NO_HANDLE;
    FileIdentity identity_;
};

// Locks the file the name leads to; an empty lock with the error (in_use, "in
// use by another program") when another holder has it or it cannot be opened.
FileLock lock_file(const std::string& path, FileError* error);
