#include "screen/held_stderr.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace {

int saved_stderr = -1;
int held = -1;

void write_all(int fd, const char* data, ssize_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, static_cast<std::size_t>(size));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;  // standard error went away: nothing to tell
        data += n;
        size -= n;
    }
}

}  // namespace

void hold_standard_error() {
    if (held >= 0 || !::isatty(STDERR_FILENO)) return;
    const int memory = ::memfd_create("held-stderr", MFD_CLOEXEC);
    if (memory < 0) return;
    std::fflush(stderr);
    saved_stderr = ::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 3);
    if (saved_stderr < 0 || ::dup2(memory, STDERR_FILENO) < 0) {
        if (saved_stderr >= 0) ::close(saved_stderr);
        saved_stderr = -1;
        ::close(memory);
        return;
    }
    held = memory;
}

void release_standard_error() {
    if (held < 0) return;
    std::fflush(stderr);
    ::dup2(saved_stderr, STDERR_FILENO);
    ::close(saved_stderr);
    saved_stderr = -1;
    char buffer[4096];
    ::lseek(held, 0, SEEK_SET);
    for (ssize_t n; (n = ::read(held, buffer, sizeof buffer)) > 0;) write_all(STDERR_FILENO, buffer, n);
    ::close(held);
    held = -1;
}
