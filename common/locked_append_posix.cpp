#include "common/locked_append.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "common/signal_wait.h"

namespace {

bool fail(std::string* reason, int error_number) {
    if (reason) *reason = std::strerror(error_number);
    return false;
}

// Each folder above the file, outermost first; one that exists already is fine.
bool make_parent_folders(const std::string& path, std::string* reason) {
    for (std::size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1)) {
        const std::string folder = path.substr(0, slash);
        if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return fail(reason, errno);
    }
    return true;
}

}  // namespace

bool append_line_locked(const std::string& path, const std::string& line, bool make_folders, std::string* reason) {
    if (make_folders && !make_parent_folders(path, reason)) return false;
    const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0644);
    if (fd < 0) return fail(reason, errno);
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        if (reason) *reason = "not a regular file";
        return false;
    }
    // The lock waits for a run on another port that is appending its own line
    // (a few microseconds); a signal meanwhile cannot leave half a line.
    SignalsHeld held;
    int error_number = 0;
    while (::flock(fd, LOCK_EX) != 0)
        if (errno != EINTR) {
            error_number = errno;
            break;
        }
    for (std::size_t done = 0; error_number == 0 && done < line.size();) {
        const ssize_t n = ::write(fd, line.data() + done, line.size() - done);
        if (n > 0)
            done += static_cast<std::size_t>(n);
        else if (n < 0 && errno != EINTR)
            error_number = errno;
    }
    ::close(fd);  // also ends the lock
    return error_number == 0 || fail(reason, error_number);
}
