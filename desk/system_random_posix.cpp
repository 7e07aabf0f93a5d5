/*
 * Fills the buffer from getrandom, in as many calls as it takes.
 */
#include <sys/random.h>

#include <cerrno>
#include <cstring>

#include "desk/system_random.h"

bool fill_with_system_random(std::span<std::uint8_t> bytes, std::string& reason) {
    std::size_t filled = 0;
    while (filled < bytes.size()) {
        // Linux's getrandom; macOS and the BSDs have getentropy (256 bytes at a time).
        const ssize_t got = getrandom(bytes.data() + filled, bytes.size() - filled, 0);
        // A signal came before any byte did; filled has not moved, so the same request is made
        // again.
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            reason = std::string("the system's random generator: ") + std::strerror(errno);
            return false;
        }
        filled += static_cast<std::size_t>(got);
    }
    return true;
}
