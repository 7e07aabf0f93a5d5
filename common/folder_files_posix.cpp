// openat(2) with O_NOFOLLOW relative to the folder's descriptor: a name
// another program turns into a link meanwhile fails with ELOOP instead of
// being followed; renameat and linkat replace or make the name itself, never
// what a link there points to.
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <random>

#include "common/file_descriptor_posix.h"
#include "common/folder_files.h"
#include "common/lock_holders.h"
#include "common/signal_wait.h"

namespace {

// A descriptor that closes itself.
struct Descriptor {
    int fd = -1;
    explicit Descriptor(int descriptor) : fd(descriptor) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor() {
        if (fd >= 0) ::close(fd);
    }
};

void set_errno_error(FileError* error, int error_number) {
    set_file_error(error, error_number == ELOOP ? a_symbolic_link() : file_error_of_errno(error_number));
}

int open_folder(const std::string& folder, FileError* error) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) set_errno_error(error, errno);
    return fd;
}

// The regular file NAME opened for reading, never through a link, never
// waiting (a FIFO); -1 with the error.
int open_regular(int folder, const std::string& name, FileError* error) {
    const int fd = ::openat(folder, name.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
        set_errno_error(error, errno);
        return -1;
    }
    struct stat st {};
    if (is_regular_file(fd, st, error)) return fd;
    ::close(fd);
    return -1;
}

// A save that was killed leaves its temporary; one that goes on holds its lock.
void remove_stale_temporaries(int folder, const std::string& name) {
    const int listing = ::dup(folder);
    DIR* entries = listing >= 0 ? ::fdopendir(listing) : nullptr;
    if (!entries) {
        if (listing >= 0) ::close(listing);
        return;
    }
    while (const dirent* entry = ::readdir(entries)) {
        if (!is_temporary_of(entry->d_name, name)) continue;
        const Descriptor temp(::openat(folder, entry->d_name, O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK));
        struct stat held {}, now {};
        if (temp.fd < 0 || ::flock(temp.fd, LOCK_EX | LOCK_NB) != 0 || ::fstat(temp.fd, &held) != 0) continue;
        // Still the file locked under that name (not one a save has just renamed away).
        if (::fstatat(folder, entry->d_name, &now, AT_SYMLINK_NOFOLLOW) == 0 && identity_from(now) == identity_from(held))
            ::unlinkat(folder, entry->d_name, 0);
    }
    ::closedir(entries);
}

// The save's temporary beside NAME, made new (never through a link) and
// locked while it is written; -1 with the error.
int make_temporary(int folder, const std::string& name, mode_t mode, std::string& temp, FileError* error) {
    static const char LETTERS[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::random_device seed;
    std::minstd_rand next(seed());
    for (int attempt = 0; attempt < 100; ++attempt) {
        temp = name + ".";
        for (int i = 0; i < 6; ++i) temp += LETTERS[next() % (sizeof LETTERS - 1)];
        const int fd = ::openat(folder, temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        if (fd >= 0) {
            ::flock(fd, LOCK_EX);
            return fd;
        }
        if (errno != EEXIST) break;
    }
    set_errno_error(error, errno);
    return -1;
}

mode_t mode_for_new_file() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return static_cast<mode_t>(0666 & ~mask);
}

// NAME takes the temporary's place when nothing has that name: linkat fails
// if anything appeared meanwhile (a link to nothing too).
int put_in_place_of_nothing(int folder, const std::string& temp, const std::string& name) {
    if (::linkat(folder, temp.c_str(), folder, name.c_str(), 0) == 0) return ::unlinkat(folder, temp.c_str(), 0);
    if (errno != EPERM && errno != EOPNOTSUPP) return -1;
    struct stat st {};
    if (::fstatat(folder, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
        errno = EEXIST;
        return -1;
    }
    return ::renameat(folder, temp.c_str(), folder, name.c_str());
}

}  // namespace

bool exists_in_folder(const std::string& folder, const std::string& name) {
    const Descriptor at(open_folder(folder, nullptr));
    struct stat st {};
    return at.fd >= 0 && (::fstatat(at.fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 || errno != ENOENT);
}

bool read_in_folder(const std::string& folder, const std::string& name, std::size_t max_bytes,
                    std::vector<std::uint8_t>& content, FileError* error) {
    content.clear();
    const Descriptor at(open_folder(folder, error));
    if (at.fd < 0) return false;
    const Descriptor file(open_regular(at.fd, name, error));
    return file.fd >= 0 && read_up_to(file.fd, max_bytes, content, error);
}

bool lock_and_read_in_folder(const std::string& folder, const std::string& name, std::size_t max_bytes,
                             LockedFile& file, FileError* error) {
    const Descriptor at(open_folder(folder, error));
    if (at.fd < 0) return false;
    const int fd = open_regular(at.fd, name, error);
    if (fd < 0) return false;
    struct stat st {};
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0 || ::fstat(fd, &st) != 0) {
        const int error_number = errno;
        ::close(fd);
        set_file_error(error, error_number == EWOULDBLOCK
                                  ? in_use_by_another_program(programs_holding_file(folder + "/" + name))
                                  : file_error_of_errno(error_number));
        return false;
    }
    file.lock = FileLock(fd, identity_from(st));
    if (read_up_to(fd, max_bytes, file.content, error)) return true;
    file.lock.release();
    return false;
}

bool put_in_folder(const std::string& folder, const std::string& name, const std::uint8_t* data, std::size_t size,
                   PutInPlace how, const LockedFile* file, FileError* error) {
    const Descriptor at(open_folder(folder, error));
    if (at.fd < 0) return false;
    struct stat existing {};
    const bool exists = ::fstatat(at.fd, name.c_str(), &existing, AT_SYMLINK_NOFOLLOW) == 0;
    if (exists && how == PutInPlace::only_if_absent) {
        set_errno_error(error, EEXIST);
        return false;
    }
    if (exists && S_ISLNK(existing.st_mode)) {
        set_file_error(error, a_symbolic_link());
        return false;
    }
    if (exists && S_ISDIR(existing.st_mode)) {
        set_errno_error(error, EISDIR);
        return false;
    }
    if (exists && !S_ISREG(existing.st_mode)) {
        set_file_error(error, not_a_regular_file());
        return false;
    }
    // The rename would ignore the file's own permission.
    if (exists && ::faccessat(at.fd, name.c_str(), W_OK, AT_EACCESS) != 0) {
        set_errno_error(error, EACCES);
        return false;
    }
    remove_stale_temporaries(at.fd, name);
    // From here until the temporary is in place or removed, a signal waits.
    const SignalsHeld held;
    std::string temp;
    const mode_t mode = exists ? (existing.st_mode & 07777) : mode_for_new_file();
    const int fd = make_temporary(at.fd, name, mode, temp, error);
    if (fd < 0) return false;
    bool ok = ::fchmod(fd, mode) == 0 && write_all(fd, data, size) && ::fsync(fd) == 0;
    int error_number = errno;
    if (ok && file && file->lock.held()) {
        // The name must still be the file locked: a file another program put
        // there, or a link, is not written over.
        struct stat now {};
        if (::fstatat(at.fd, name.c_str(), &now, AT_SYMLINK_NOFOLLOW) != 0 || identity_from(now) != file->lock.identity()) {
            ok = false;
            error_number = S_ISLNK(now.st_mode) ? ELOOP : EBUSY;
        }
    }
    if (ok && (how == PutInPlace::replace ? ::renameat(at.fd, temp.c_str(), at.fd, name.c_str())
                                          : put_in_place_of_nothing(at.fd, temp, name)) != 0) {
        ok = false;
        error_number = errno;
    }
    ::close(fd);  // after the rename: the bytes were flushed before it
    if (!ok) {
        ::unlinkat(at.fd, temp.c_str(), 0);
        if (error_number == EBUSY)
            set_file_error(error, {FileErrorKind::other, "another program replaced or removed it meanwhile"});
        else
            set_errno_error(error, error_number);
        return false;
    }
    ::fsync(at.fd);
    return true;
}
