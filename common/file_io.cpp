#include "common/file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace {

void set_reason(std::string* reason, int error_number) {
    if (reason) *reason = std::strerror(error_number);
}

bool write_all(int fd, const std::uint8_t* data, std::size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

std::string folder_of(const std::string& path) {
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

mode_t mode_for_new_file() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return static_cast<mode_t>(0666 & ~mask);
}

}  // namespace

bool read_file_prefix(const std::string& path, std::size_t max_bytes, FileOpenMode mode,
                      std::vector<std::uint8_t>& content, std::string* reason) {
    content.clear();
    const int flags = (mode == FileOpenMode::read_write ? O_RDWR : O_RDONLY) | O_CLOEXEC | O_NOCTTY;
    const int fd = ::open(path.c_str(), flags);
    if (fd < 0) {
        set_reason(reason, errno);
        return false;
    }
    content.resize(max_bytes);
    std::size_t got = 0;
    while (got < max_bytes) {
        const ssize_t n = ::read(fd, content.data() + got, max_bytes - got);
        if (n < 0) {
            if (errno == EINTR) continue;
            const int error_number = errno;
            ::close(fd);
            content.clear();
            set_reason(reason, error_number);
            return false;
        }
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    ::close(fd);
    content.resize(got);
    return true;
}

bool replace_file_atomically(const std::string& requested_path, const std::uint8_t* data, std::size_t size,
                             std::string* reason) {
    if (requested_path.empty()) {
        set_reason(reason, ENOENT);
        return false;
    }
    // A symbolic link stays a link: the file it points to is the one replaced.
    std::string path = requested_path;
    if (char* resolved = ::realpath(requested_path.c_str(), nullptr)) {
        path = resolved;
        std::free(resolved);
    }
    struct stat existing {};
    const bool target_exists = ::stat(path.c_str(), &existing) == 0;
    if (target_exists && !S_ISREG(existing.st_mode)) {
        set_reason(reason, S_ISDIR(existing.st_mode) ? EISDIR : EINVAL);
        return false;
    }
    std::string temp = path + ".XXXXXX";
    const int fd = ::mkstemp(temp.data());
    if (fd < 0) {
        set_reason(reason, errno);
        return false;
    }
    const mode_t mode = target_exists ? (existing.st_mode & 07777) : mode_for_new_file();
    bool ok = ::fchmod(fd, mode) == 0 && write_all(fd, data, size) && ::fsync(fd) == 0;
    int error_number = errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        error_number = errno;
    }
    if (ok && ::rename(temp.c_str(), path.c_str()) != 0) {
        ok = false;
        error_number = errno;
    }
    if (!ok) {
        ::unlink(temp.c_str());
        set_reason(reason, error_number);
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

bool file_exists(const std::string& path) {
    struct stat st {};
    if (path.empty()) return false;
    if (::stat(path.c_str(), &st) == 0) return true;
    // Anything but "not there" means something of that name may exist.
    return errno != ENOENT && errno != ENOTDIR;
}

std::string describe_file_error(const std::string& path, int error_number) {
    return path + ": " + std::strerror(error_number);
}
