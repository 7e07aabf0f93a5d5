/*
 * Points standard error at a file in memory while the screen is up, then restores it and copies
 * the held bytes out through write_all.
 */
#include "screen/held_stderr_posix.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace {

// write may accept only part of the data, so the rest is offered again until nothing is left.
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

void hold_standard_error(HeldStandardError& held) {
    if (held.held >= 0 || !::isatty(STDERR_FILENO)) return;
    // memfd_create is Linux's own; elsewhere an unlinked mkstemp file does the same.
    const int memory = ::memfd_create("held-stderr", MFD_CLOEXEC);
    if (memory < 0) return;
    // Text buffered earlier still goes to the terminal, not into the memory file.
    std::fflush(stderr);
    // Numbers from 3 up keep the copy clear of the standard streams.
    held.saved = ::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 3);
    if (held.saved < 0 || ::dup2(memory, STDERR_FILENO) < 0) {
        if (held.saved >= 0) ::close(held.saved);
        held.saved = -1;
        ::close(memory);
        return;
    }
    // Set last, so a failed attempt leaves release_standard_error with nothing to do.
    held.held = memory;
}

void release_standard_error(HeldStandardError& held) {
    if (held.held < 0) return;
    std::fflush(stderr);
    ::dup2(held.saved, STDERR_FILENO);
    ::close(held.saved);
    held.saved = -1;
    char buffer[4096];
    ::lseek(held.held, 0, SEEK_SET);
    for (ssize_t n; (n = ::read(held.held, buffer, sizeof buffer)) > 0;) write_all(STDERR_FILENO, buffer, n);
    ::close(held.held);
    held.held = -1;
}
