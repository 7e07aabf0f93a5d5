#include "common/file_descriptor_posix.h"

#include <unistd.h>

#include <cerrno>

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

bool is_regular_file(int fd, struct stat& st, FileError* error) {
    st = {};
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) return true;
    set_file_error(error, S_ISDIR(st.st_mode) ? file_error_of_errno(EISDIR) : not_a_regular_file());
    return false;
}

bool read_up_to(int fd, std::size_t max_bytes, std::vector<std::uint8_t>& content, FileError* error) {
    content.resize(max_bytes);
    std::size_t got = 0;
    while (got < max_bytes) {
        const ssize_t n = ::read(fd, content.data() + got, max_bytes - got);
        if (n < 0) {
            if (errno == EINTR) continue;
            content.clear();
            set_file_error(error, file_error_of_errno(errno));
            return false;
        }
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    content.resize(got);
    return true;
}

FileIdentity identity_from(const struct stat& st) {
    return {static_cast<unsigned long long>(st.st_dev), static_cast<unsigned long long>(st.st_ino)};
}
