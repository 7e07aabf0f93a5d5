/*
 * Waits for standard input to become readable, then takes one byte from it.
 */
#include "screen/standard_input.h"

#include <unistd.h>

#include <cerrno>

#include "common/signal_wait_posix.h"

std::int16_t read_standard_input_byte(RunCleanups& cleanups) {
    for (;;) {
        pollfd p{STDIN_FILENO, POLLIN, 0};
        wait_for_descriptors(cleanups, &p, 1, nullptr);
        unsigned char c = 0;
        const ssize_t n = ::read(STDIN_FILENO, &c, 1);
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        // The byte is unsigned, so 0xFF gives 255, not -1.
        return n == 1 ? c : -1;
    }
}
