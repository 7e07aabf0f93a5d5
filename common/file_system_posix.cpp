// Files and locks on POSIX: open(2) with O_NONBLOCK, mkstemp, fsync, rename
// and link(2) for the atomic save, flock(2) for the advisory lock.
#include "common/file_system.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "common/file_descriptor_posix.h"
#include "common/signal_wait.h"

namespace {

void set_errno_error(FileError* error, int error_number) { set_file_error(error, file_error_of_errno(error_number)); }

std::string folder_of(const std::string& path) {
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

std::string base_name_of(const std::string& path) {
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The file a path names once every symbolic link is followed, even when the
// last link points to nothing yet (that target is the file to make).
std::string resolve_links(const std::string& requested) {
    if (char* resolved = ::realpath(requested.c_str(), nullptr)) {
        std::string path = resolved;
        std::free(resolved);
        return path;
    }
    std::string path = requested;
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) break;
        char target[PATH_MAX];
        const ssize_t n = ::readlink(path.c_str(), target, sizeof target - 1);
        if (n <= 0) break;
        const std::string next(target, static_cast<std::size_t>(n));
        path = next[0] == '/' ? next : folder_of(path) + "/" + next;
    }
    return path;
}

// Makes the save's temporary beside the file (its name into temp); -1 with the error.
int make_temporary_beside(const std::string& path, std::string& temp, FileError* error) {
    temp = path + ".XXXXXX";
    const int fd = ::mkstemp(temp.data());
    if (fd < 0) set_errno_error(error, errno);
    // Held while it is written: the desk's next save removes only the
    // temporaries nobody holds (common/folder_files.h).
    if (fd >= 0) ::flock(fd, LOCK_EX);
    return fd;
}

bool may_write(const std::string& path) { return ::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) == 0; }

mode_t mode_for_new_file() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return static_cast<mode_t>(0666 & ~mask);
}

}  // namespace

bool read_file_prefix(const std::string& path, std::size_t max_bytes, FileOpenMode mode,
                      std::vector<std::uint8_t>& content, FileError* error) {
    content.clear();
    // O_NONBLOCK: opening a FIFO must not wait for a writer.
    const int flags = (mode == FileOpenMode::read_write ? O_RDWR : O_RDONLY) | O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
    const int fd = ::open(path.c_str(), flags);
    if (fd < 0) {
        set_errno_error(error, errno);
        return false;
    }
    struct stat st {};
    const bool read = is_regular_file(fd, st, error) && read_up_to(fd, max_bytes, content, error);
    ::close(fd);
    return read;
}

std::FILE* open_file_to_append(const std::string& path, FileError* error) {
    // O_NONBLOCK: a FIFO without a reader refuses at once instead of waiting for one.
    const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0666);
    if (fd < 0) {
        const int error_number = errno;
        struct stat st {};
        if (error_number == ENXIO && ::stat(path.c_str(), &st) == 0 && S_ISFIFO(st.st_mode)) {
            set_file_error(error, {FileErrorKind::no_reader, "a FIFO without a reader"});
        } else {
            set_errno_error(error, error_number);
        }
        return nullptr;
    }
    struct stat st {};
    const bool usable = ::fstat(fd, &st) == 0 && (S_ISREG(st.st_mode) || S_ISFIFO(st.st_mode));
    // Written lines wait for a slow reader rather than being lost.
    if (!usable || ::fcntl(fd, F_SETFL, O_WRONLY | O_APPEND) != 0) {
        ::close(fd);
        set_file_error(error, not_a_regular_file());
        return nullptr;
    }
    std::FILE* file = ::fdopen(fd, "a");
    if (!file) {
        set_errno_error(error, errno);
        ::close(fd);
    }
    return file;
}

std::FILE* create_temporary_file(const std::string& prefix, const std::string& suffix, std::string& path,
                                 FileError* error) {
    const char* folder = std::getenv("TMPDIR");
    path = std::string(folder && *folder ? folder : "/tmp") + "/" + prefix + "XXXXXX" + suffix;
    const int fd = ::mkstemps(path.data(), static_cast<int>(suffix.size()));
    if (fd < 0) {
        set_errno_error(error, errno);
        return nullptr;
    }
    std::FILE* file = ::fdopen(fd, "a");
    if (!file) {
        set_errno_error(error, errno);
        ::close(fd);
    }
    return file;
}

bool can_replace_file(const std::string& requested_path, FileError* error) {
    if (requested_path.empty()) {
        set_errno_error(error, ENOENT);
        return false;
    }
    const std::string path = resolve_links(requested_path);
    struct stat existing {};
    if (::stat(path.c_str(), &existing) == 0) {
        if (S_ISDIR(existing.st_mode)) {
            set_errno_error(error, EISDIR);
            return false;
        }
        if (!S_ISREG(existing.st_mode)) {
            set_file_error(error, not_a_regular_file());
            return false;
        }
    }
    const std::string folder = folder_of(path);
    struct stat folder_st {};
    if (::stat(folder.c_str(), &folder_st) != 0) {
        set_errno_error(error, errno);
        return false;
    }
    if (!S_ISDIR(folder_st.st_mode)) {
        set_errno_error(error, ENOTDIR);
        return false;
    }
    // The save's temporary is made and removed: a name too long for it, a
    // read-only folder or one this user may not write fail now, not after the
    // radio was written. A signal meanwhile waits until it is gone.
    const SignalsHeld held;
    std::string temp;
    const int fd = make_temporary_beside(path, temp, error);
    if (fd < 0) return false;
    ::close(fd);
    ::unlink(temp.c_str());
    return true;
}

namespace {

// A file that is not there yet takes the temporary's place by a hard link,
// which fails if one appeared meanwhile; a file system without hard links
// gets a rename after a last look.
int put_in_place_of_nothing(const std::string& temp, const std::string& path) {
    if (::link(temp.c_str(), path.c_str()) == 0) {
        ::unlink(temp.c_str());
        return 0;
    }
    if (errno != EPERM && errno != EOPNOTSUPP) return -1;
    struct stat st {};
    if (::lstat(path.c_str(), &st) == 0) {
        errno = EEXIST;
        return -1;
    }
    return ::rename(temp.c_str(), path.c_str());
}

}  // namespace

bool write_file_atomically(const std::string& requested_path, const std::uint8_t* data, std::size_t size,
                           PutInPlace how, FileError* error) {
    const bool may_replace = how == PutInPlace::replace;
    if (!can_replace_file(requested_path, error)) return false;
    const std::string path = resolve_links(requested_path);
    struct stat existing {};
    const bool target_exists = ::stat(path.c_str(), &existing) == 0;
    if (target_exists && !may_replace) {
        set_errno_error(error, EEXIST);
        return false;
    }
    // The rename would ignore the file's own permission: a file this user may
    // not write is not replaced, as opening it for writing would fail.
    if (target_exists && !may_write(path)) {
        set_errno_error(error, EACCES);
        return false;
    }
    // From here until the temporary is renamed or removed, a signal waits.
    const SignalsHeld held;
    std::string temp;
    const int fd = make_temporary_beside(path, temp, error);
    if (fd < 0) return false;
    // Owner first: a change of owner clears the set-id bits that fchmod then puts back.
    if (target_exists && ::fchown(fd, existing.st_uid, existing.st_gid) != 0) {
        // Not permitted to an ordinary user on another's file, which then becomes the user's.
    }
    const mode_t mode = target_exists ? (existing.st_mode & 07777) : mode_for_new_file();
    bool ok = ::fchmod(fd, mode) == 0 && write_all(fd, data, size) && ::fsync(fd) == 0;
    int error_number = errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        error_number = errno;
    }
    if (ok && (may_replace ? ::rename(temp.c_str(), path.c_str()) : put_in_place_of_nothing(temp, path)) != 0) {
        ok = false;
        error_number = errno;
    }
    if (!ok) {
        ::unlink(temp.c_str());
        set_errno_error(error, error_number);
        return false;
    }
    // Make the rename itself durable; a failure here does not undo the save.
    const int dir = ::open(folder_of(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

FileIdentity identity_of(const std::string& path) {
    struct stat st {};
    if (path.empty() || ::stat(path.c_str(), &st) != 0) return {};
    return identity_from(st);
}

FileLock lock_file(const std::string& path, FileError* error) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
        set_errno_error(error, errno);
        return {};
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int error_number = errno;
        ::close(fd);
        set_file_error(error, error_number == EWOULDBLOCK ? in_use_by_another_program() : file_error_of_errno(error_number));
        return {};
    }
    struct stat st {};
    ::fstat(fd, &st);
    return FileLock(fd, identity_from(st));
}

void FileLock::release() {
    if (handle_ != NO_HANDLE) ::close(static_cast<int>(handle_));
    handle_ = NO_HANDLE;
    identity_ = {};
}

bool names_same_file(const std::string& first, const std::string& second) {
    if (first.empty() || second.empty()) return false;
    const FileIdentity a = identity_of(first);
    const FileIdentity b = identity_of(second);
    if (a != FileIdentity{} || b != FileIdentity{}) return a == b;
    // Neither exists: the same name in the same folder.
    const auto canonical = [](const std::string& path) {
        const std::string target = resolve_links(path);
        char* folder = ::realpath(folder_of(target).c_str(), nullptr);
        if (!folder) return target;
        std::string name = std::string(folder) + "/" + base_name_of(target);
        std::free(folder);
        return name;
    };
    return canonical(first) == canonical(second);
}

bool file_exists(const std::string& path) {
    struct stat st {};
    if (path.empty()) return false;
    if (::stat(path.c_str(), &st) == 0) return true;
    // Anything but "not there" means something of that name may exist.
    return errno != ENOENT && errno != ENOTDIR;
}

FileKind kind_of_file(const std::string& path) {
    struct stat st {};
    if (path.empty() || ::stat(path.c_str(), &st) != 0) return FileKind::missing;
    if (S_ISREG(st.st_mode)) return FileKind::regular;
    if (S_ISDIR(st.st_mode)) return FileKind::folder;
    if (S_ISFIFO(st.st_mode)) return FileKind::fifo;
    return FileKind::other;
}
