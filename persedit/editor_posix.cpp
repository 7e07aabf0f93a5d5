#include "persedit/editor.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace {

bool fail(std::string* reason, const std::string& what, int error_number) {
    if (reason) *reason = what + std::strerror(error_number);
    return false;
}

}  // namespace

const char* const EDITOR_CHOICE_WORDS = "$VISUAL, $EDITOR or vi";

bool make_edit_file(const std::string& text, std::string& path, std::string* reason) {
    const char* tmp = std::getenv("TMPDIR");
    path = std::string(tmp && tmp[0] == '/' ? tmp : "/tmp") + "/persedit-XXXXXX.toml";
    const int fd = ::mkstemps(path.data(), 5);  // mode 0600: the personality is the shop's business
    if (fd < 0) return fail(reason, path + ": ", errno);
    for (std::size_t done = 0; done < text.size();) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            const int error_number = errno;
            ::close(fd);
            ::unlink(path.c_str());
            return fail(reason, path + ": ", error_number);
        }
        done += static_cast<std::size_t>(n);
    }
    if (::close(fd) != 0) {
        const int error_number = errno;
        ::unlink(path.c_str());
        return fail(reason, path + ": ", error_number);
    }
    return true;
}

bool run_editor(const std::string& path, std::string* reason) {
    const std::string editor = chosen_editor("vi");
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    struct sigaction old_int {};
    struct sigaction old_quit {};
    ::sigaction(SIGINT, &ignore, &old_int);
    ::sigaction(SIGQUIT, &ignore, &old_quit);
    const pid_t child = ::fork();
    if (child == 0) {
        ::sigaction(SIGINT, &old_int, nullptr);
        ::sigaction(SIGQUIT, &old_quit, nullptr);
        const std::string script = editor + " \"$@\"";
        ::execl("/bin/sh", "sh", "-c", script.c_str(), editor.c_str(), path.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    int status = 0;
    const int fork_error = child < 0 ? errno : 0;
    while (child > 0 && ::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    ::sigaction(SIGINT, &old_int, nullptr);
    ::sigaction(SIGQUIT, &old_quit, nullptr);
    if (child < 0) return fail(reason, "the editor could not be started: ", fork_error);
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return true;
    if (reason) {
        *reason = "the editor '" + editor + "' " +
                  (WIFEXITED(status) ? "ended with status " + std::to_string(WEXITSTATUS(status))
                                     : "was ended by signal " + std::to_string(WTERMSIG(status)));
    }
    return false;
}
