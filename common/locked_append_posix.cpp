#include "common/locked_append.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "common/lock_wait.h"
#include "common/signal_wait.h"

namespace {

bool fail(FileError* error, int error_number) {
    set_file_error(error, file_error_of_errno(error_number));
    return false;
}

// Each folder above the file, outermost first; one that exists already is fine.
bool make_parent_folders(const std::string& path, FileError* error) {
    for (std::size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1)) {
        const std::string folder = path.substr(0, slash);
        if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return fail(error, errno);
    }
    return true;
}

// Runs on other ports hold the log's lock for the few microseconds of their append.
bool lock_within_a_second(int fd, FileError* error) {
    return take_lock_within_a_second(
        [&] {
            while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
                if (errno == EWOULDBLOCK) return LockTry::held_by_another;
                if (errno != EINTR) {
                    fail(error, errno);
                    return LockTry::failed;
                }
            }
            return LockTry::taken;
        },
        error);
}

// Whether the file's last byte is something other than a newline: a line cut
// short by a program that did not cut it back, to be ended before the next.
bool ends_inside_a_line(int fd, off_t size) {
    char last = '\n';
    return size > 0 && ::pread(fd, &last, 1, size - 1) == 1 && last != '\n';
}

}  // namespace

bool append_line_locked(const std::string& path, const std::string& line, bool make_folders, FileError* error) {
    if (make_folders && !make_parent_folders(path, error)) return false;
    constexpr int FLAGS = O_APPEND | O_CREAT | O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
    int fd = ::open(path.c_str(), O_RDWR | FLAGS, 0644);
    if (fd < 0 && errno == EACCES) fd = ::open(path.c_str(), O_WRONLY | FLAGS, 0644);  // a log this user may only add to
    if (fd < 0) return fail(error, errno);
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        set_file_error(error, not_a_regular_file());
        return false;
    }
    if (!lock_within_a_second(fd, error)) {
        ::close(fd);
        return false;
    }
    // Under the lock the file's length is this run's to keep or to restore.
    int error_number = ::fstat(fd, &st) == 0 ? 0 : errno;
    const std::string whole = ends_inside_a_line(fd, st.st_size) ? "\n" + line : line;
    {
        // A signal meanwhile cannot leave half a line.
        SignalsHeld held;
        for (std::size_t done = 0; error_number == 0 && done < whole.size();) {
            const ssize_t n = ::write(fd, whole.data() + done, whole.size() - done);
            if (n > 0)
                done += static_cast<std::size_t>(n);
            else if (n < 0 && errno != EINTR)
                error_number = errno;
        }
        // A line written in part (a full disk, the file-size limit) is taken back whole.
        if (error_number != 0 && ::ftruncate(fd, st.st_size) != 0) {
            // The reason of the write is the one said.
        }
    }
    ::close(fd);  // also ends the lock
    return error_number == 0 || fail(error, error_number);
}
