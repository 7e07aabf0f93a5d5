/*
 * Puts a pseudo-terminal in place of standard error and compares what reaches it during a hold and
 * after the release.
 */
#include "screen/held_stderr_posix.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>

namespace {

std::string read_available(int fd) {
    char buffer[256];
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    return n > 0 ? std::string(buffer, static_cast<std::size_t>(n)) : "";
}

TEST(HeldStandardError, LinesWaitWhileTheScreenIsUpAndComeOutInOrderAfterIt) {
    // Non-blocking, so reading during the hold cannot hang when nothing has arrived.
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
    ASSERT_GE(master, 0);
    ::grantpt(master);
    ::unlockpt(master);
    const int terminal = ::open(::ptsname(master), O_RDWR | O_NOCTTY);
    // Kept so that the real standard error is back before the checks report anything.
    const int real_stderr = ::dup(STDERR_FILENO);
    ::dup2(terminal, STDERR_FILENO);

    std::fputs("before\n", stderr);
    HeldStandardError held;
    hold_standard_error(held);
    std::fputs("while the screen is up\n", stderr);
    const std::string during = read_available(master);
    release_standard_error(held);
    std::fputs("after\n", stderr);
    ::usleep(20000);
    const std::string afterwards = read_available(master);

    ::dup2(real_stderr, STDERR_FILENO);
    ::close(real_stderr);
    ::close(terminal);
    ::close(master);
    // The terminal turns each newline into a carriage return and a newline.
    EXPECT_EQ(during, "before\r\n");
    EXPECT_EQ(afterwards, "while the screen is up\r\nafter\r\n");
}

}  // namespace
