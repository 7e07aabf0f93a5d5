#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "desk/launch_page.h"

namespace {

// $XDG_RUNTIME_DIR is this user's alone; without it the temporary folder,
// where mkstemps's mode 0600 keeps the file private.
std::string private_folder() {
    for (const char* name : {"XDG_RUNTIME_DIR", "TMPDIR"}) {
        const char* folder = std::getenv(name);
        struct stat st {};
        if (folder && folder[0] == '/' && ::stat(folder, &st) == 0 && S_ISDIR(st.st_mode)) return folder;
    }
    return "/tmp";
}

}  // namespace

std::FILE* create_private_page_file(std::string& path, std::string& reason) {
    path = private_folder() + "/radiodesk-XXXXXX.html";
    const int fd = ::mkstemps(path.data(), 5);
    if (fd < 0) {
        reason = path + ": " + std::strerror(errno);
        return nullptr;
    }
    std::FILE* file = ::fdopen(fd, "w");
    if (!file) {
        reason = path + ": " + std::strerror(errno);
        ::close(fd);
        ::unlink(path.c_str());
    }
    return file;
}

int fresh_address_signal() { return SIGUSR1; }
